/*
 * Drives the office characters (functionaries, the workers with a desk of their own, and the boss)
 * through walking, sitting, working and getting up, and checks states, orders, desk ownership and
 * log lines. A test files desks in the shared list, hires a character by putting it into
 * "GenChars", and then steps the logic that membership gave it. Nobody really walks here: the
 * recording agent notes the order, and the test declares the arrival, which the logic sees at its
 * next update. State 1 is the way to the seat and state 2 the work itself. Many settings are
 * globals, so the fixture restores them after each test.
 */
#include "logic/CharActFixture.h"
#include "logic/SeatedDesk.h"

#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/global/Random.h"
#include "game/logic/Chars/BertoLogic.h"
#include "game/logic/Chars/BettyLogic.h"
#include "game/logic/Chars/BossLogic.h"
#include "game/logic/Chars/FunctionaryLogic.h"
#include "game/logic/Chars/HumphreyLogic.h"
#include "game/world/NamedEntityList.h"
#include "world/WorldFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr float kSeatOffset = 100.0f;
// A quarter turn in radians, used both for the yaw of the boss's dummy and for the expected yaw of
// the seats.
constexpr float kHalfPi = 1.5707963f;

// A desk of the test, whose default loop tells how its screen stands.
class Desk : public SeatedDesk {
public:
  // With seated false the desk gets no seat node, which is how a test makes a desk nobody can sit
  // at.
  Desk(const char* name, const Vector3& p, bool seated) : SeatedDesk(name, p, kSeatOffset, seated) {}
  const char* Loop() { return GetActCtrl()->GetDefLoop(); }
};

// The character agent, told by the test when the walk to its goal is over.
class ArrivingAI : public RecordingCharAI {
public:
  using RecordingCharAI::RecordingCharAI;
  // Both parts matter to the tests: the agent is forced to stand still and the arrival is flagged.
  // Nothing changes in the logic until its next Update, so a caller must step once more to see the
  // result.
  void Arrive() {
    ForceState(STATIC_CHAR);
    arrived = true;
  }
};

// Replaces the agent in its constructor, and this is what makes the unchecked cast in Agent()
// valid. Giving a Worker another agent later would break that cast.
class Worker : public Wearer {
public:
  Worker(const char* name, const char* type, const Vector3& p) : Wearer(name, type, p) { SetAI(new ArrivingAI(this)); }
  ArrivingAI* Agent() { return static_cast<ArrivingAI*>(GetCharAI()); }
};

class OfficeTest : public CharActTest {
protected:
  void SetUp() override {
    // Seeded: a refusal with the chance 0 must not draw the one value that accepts.
    savedRandom_ = random_state::value;
    // Runs before the base SetUp, so that draws made while the fixture is built also come from the
    // fixed sequence.
    SeedRandom(66);
    CharActTest::SetUp();
    MakeLoopingClass("DeskActions", {"Loop", "Down", "Up", "LoopUp"});
    // Minimum and maximum are equal, so a draw between them can give one value: 1 second until the
    // clerk goes to sit down and 10 seconds of work. The time limits in the tests are built around
    // these two numbers.
    gvFunctionaryMinTimeToSitDown.value = gvFunctionaryMaxTimeToSitDown.value = 1.0f;
    gvFunctionaryMintimeToStopWorking.value = gvFunctionaryMaxtimeToStopWorking.value = 10.0f;
    // Must exist before anyone is hired: a functionary looks up the list by name as it is hired
    // and logs an error if there is none.
    desks = world->CreateEntityList("DesktopsFunctionary");
    // The characters only step while a walking user exists; this one stands
    // out of everybody's sight.
    world->SetPlayer(new Wearer("User", "Dtritus", Vector3{50000, 0, 50000}));
  }
  // The base goes first, so the characters are torn down while the settings still hold the test's
  // values. The variables are global and outlive the fixture, hence the walk back to their
  // defaults. The random state comes last, so that draws made during the teardown do not leak into
  // other tests.
  void TearDown() override {
    CharActTest::TearDown();
    for (GVarFloat* v : {&gvFunctionaryMinTimeToSitDown, &gvFunctionaryMaxTimeToSitDown,
                         &gvFunctionaryMintimeToStopWorking, &gvFunctionaryMaxtimeToStopWorking, &gvBossWalkingTime,
                         &gvBossWorkingTime, &gvCharProcessReduction})
      v->value = v->def;
    gvBossWorkPlace.value.Assign("");
    gvOnFunctionaryStartsWorking.value.SetFunc("");
    // Called on the class, not on a boss: what it clears is not bound to one object and would
    // otherwise reach the next test.
    cBossLogic::ForgetInterruptedWork();
    SeedRandom(savedRandom_);
  }

  // Pass inList false for a desk that belongs to one named worker; it is then found by its name
  // and stays out of the shared list.
  Desk* AddDesk(const char* name, const Vector3& p, bool inList = true, bool seated = true) {
    Desk* desk = new Desk(name, p, seated);
    desk->SetActCtrl("DeskActions");
    if (inList) desk->SetEntityList("DesktopsFunctionary");
    return desk;
  }
  template <class Logic = cFunctionaryLogic>
  Logic* Hire(const char* name, const char* kind = "Functionary", const Vector3& p = Vector3{0, 0, 0}) {
    // Joining "GenChars" is what creates the logic, so the membership has to come before
    // GetCharLogic. The cast is unchecked: the template argument must fit the kind, as in
    // Hire<cBossLogic>("Boss", "Boss").
    Worker* worker = new Worker(name, kind, p);
    worker->SetEntityList("GenChars");
    return static_cast<Logic*>(GetCharLogic(worker));
  }
  // Valid only for characters made by Hire, since it casts the parent to Worker without a check.
  static Worker* WorkerOf(cBaseLogic* logic) { return static_cast<Worker*>(logic->GetParent()); }
  // Group steps until the state changes or the limit passes; the state.
  static int StepUntilLeaves(cBaseLogic* logic, float seconds) {
    // Remembers the state at the call, so a result equal to it means that the time ran out, and a
    // different one that the state changed in time. Only this one logic is stepped; the world does
    // not advance. The limit can be overrun by up to one step.
    const int state = logic->GetState();
    for (float t = 0; t < seconds && logic->GetState() == state; t += cGenCharGroup::kStep) logic->Update(cGenCharGroup::kStep);
    return logic->GetState();
  }
  // Hires a functionary at the origin with a desk 100 away and walks it to
  // the seat; it sits down unless the seat is taken.
  cFunctionaryLogic* WorkerAtDesk(Desk*& desk) {
    // The desk goes back through the reference, because the caller needs it as well as the logic.
    desk = AddDesk("Desk", Vector3{0, 0, 100});
    cFunctionaryLogic* logic = Hire("Clerk");
    // The functionary takes the nearest free desk in this call; without it there would be no seat
    // to walk to.
    logic->ResetOrigin(logic->GetParent());
    // The wait is 1 second, so 2 are enough for it to set out. An EXPECT is used because a
    // function that returns a value cannot use ASSERT.
    EXPECT_EQ(StepUntilLeaves(logic, 2.0f), GENCHAR_SPECIAL_BEHAVIOUR_1);
    WorkerOf(logic)->Agent()->Arrive();
    // One step lets the logic notice the arrival. With a free seat it starts the work here, and
    // the start-of-work callback runs inside this call.
    logic->Update(cGenCharGroup::kStep);
    return logic;
  }

  NamedEntityList* desks = nullptr;

private:
  unsigned savedRandom_ = 0;
};

TEST_F(OfficeTest, FunctionaryWithoutADeskNeverGoesToWork) {
  cFunctionaryLogic* logic = Hire("Clerk");
  // Both idle states are run for 60 seconds, far beyond the 1 second wait. The loop ends in
  // GENCHAR_STAY, which is why the refused order below must leave the clerk in that state.
  for (int state : {GENCHAR_RELAX, GENCHAR_STAY}) {
    logic->SetState(state, nullptr);
    EXPECT_EQ(StepUntilLeaves(logic, 60.0f), state);
  }
  // Nor does a script's order send it.
  logic->SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
  EXPECT_EQ(logic->GetState(), GENCHAR_STAY);
  EXPECT_TRUE(log.Contains("'Clerk' has no desk to go to"));
}

TEST_F(OfficeTest, FunctionaryWithoutADeskListLogsAndStaysUnemployed) {
  // The existing list's name is a prefix of the one asked for, so a lookup that compared only the
  // beginning would wrongly succeed.
  world->CreateEntityList("Elsewhere");
  gvDesktopsFunctionaryListName.value.Assign("Elsewhere2");
  cFunctionaryLogic* logic = Hire("Clerk");
  // The name is needed only while the clerk is hired, and it is put back at once because TearDown
  // does not reset it.
  gvDesktopsFunctionaryListName.value.Assign(gvDesktopsFunctionaryListName.def.Str());
  EXPECT_TRUE(log.Contains("there is no desk list 'Elsewhere2'"));
  int one = 1;
  // The last argument picks the direction of a GetSet call: true writes the value, false reads it.
  // This write asks for a desk again, and the clerk still gets none.
  logic->GetParent()->GetSetInt("LLogicWorkArea", &one, true);
  EXPECT_EQ(logic->GetDesk(), nullptr);
  EXPECT_EQ(StepUntilLeaves(logic, 30.0f), GENCHAR_RELAX);
}

TEST_F(OfficeTest, FunctionarySitsAtTheSeatWorksAndGetsUp) {
  gvOnFunctionaryStartsWorking.value.SetNative(RecordText);
  Desk* desk = nullptr;
  cFunctionaryLogic* logic = WorkerAtDesk(desk);
  EXPECT_TRUE(log.Contains("The functionary Clerk is working at Desk"));
  EXPECT_EQ(desks->Count(), 0) << "a taken desk leaves the list";
  EXPECT_EQ(OrdersOf(logic->GetParent()).back(), GO_TO_CHAR) << "it walked to the seat";

  EXPECT_EQ(logic->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_2);
  EXPECT_EQ(Recorded().texts, std::vector<std::string>{"Clerk"});
  ObjMove& move = logic->GetParent()->Move();
  EXPECT_TRUE(move.IsMoving());
  // The move slides the clerk onto the seat, so its target is the seat and not the position of the
  // desk.
  EXPECT_EQ(move.MovePos.z, desk->Seat().z);
  EXPECT_STREQ(desk->Loop(), "LoopUp");

  // No camera is near: the work time runs at its own pace.
  EXPECT_EQ(StepUntilLeaves(logic, 9.5f), GENCHAR_SPECIAL_BEHAVIOUR_2);
  // The two limits enclose the 10 seconds of work: still working after 9.5, done by 10.5.
  EXPECT_EQ(StepUntilLeaves(logic, 1.0f), GENCHAR_RELAX);
  EXPECT_FALSE(move.IsMoving());
  EXPECT_STREQ(desk->Loop(), "Loop");
  // A new wait has been set, so the clerk will go back to the desk it kept.
  EXPECT_GT(logic->GetTimeToSitDown(), 0.0f);
  EXPECT_EQ(logic->GetDesk(), desk) << "the desk stays its own between works";
}

// Bound to the start of the work, a script regroups the clerk (into the
// group it is in): the logic that runs the callback is replaced under it,
// and ends, giving back its desk, only once no logic runs.
void RegroupClerk(cAbstractFile*) { g_World->FindEntity("Clerk")->SetEntityList("GenChars"); }

TEST_F(OfficeTest, AClerkRegroupedByItsStartOfWorkIsNotFreedUnderItsLogic) {
  gvOnFunctionaryStartsWorking.value.SetNative(RegroupClerk);
  Desk* desk = nullptr;
  // After this call the pointer serves only for comparing addresses. The callback ran inside the
  // last step of WorkerAtDesk, so the clerk already has another logic, and the old one ends in the
  // world update below.
  cFunctionaryLogic* old = WorkerAtDesk(desk);
  Entity* clerk = world->FindEntity("Clerk");
  cBaseLogic* now = GetCharLogic(clerk);
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, static_cast<cBaseLogic*>(old)) << "the clerk has a logic of its new membership";
  EXPECT_EQ(desks->Count(), 0) << "the replaced logic holds the desk while it may run";
  world->Update(0.1f);
  EXPECT_EQ(desks->Count(), 1) << "it ended at the next update and gave the desk back";
  // The new logic must still step normally after the old one has gone.
  for (int i = 0; i < 10; ++i) now->Update(cGenCharGroup::kStep);
}

TEST_F(OfficeTest, UnseenWorkNearACameraRunsFiveTimesFaster) {
  Entity* cam = world->CreateEntity("Camera", 0, 0, 500, "Cam");
  ASSERT_NE(cam, nullptr);
  ASSERT_EQ(world->SetCam(0, "Camera"), 0);
  Desk* desk = nullptr;
  cFunctionaryLogic* logic = WorkerAtDesk(desk);
  ASSERT_EQ(logic->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_2);
  // Ten seconds of work at five times the pace take 2 seconds, so 2.2 are enough; at the normal
  // pace the clerk would still be working.
  EXPECT_EQ(StepUntilLeaves(logic, 2.2f), GENCHAR_RELAX);

  // Out of CharProcessReduction the camera counts for nothing.
  gvCharProcessReduction.value = 100.0f;
  // Sends the clerk straight to its desk, without waiting for the time to sit down.
  logic->SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
  WorkerOf(logic)->Agent()->Arrive();
  logic->Update(cGenCharGroup::kStep);
  ASSERT_EQ(logic->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_2);
  // At the faster pace the work would be over after 2 seconds, so still working after 5 shows that
  // the camera no longer counts.
  EXPECT_EQ(StepUntilLeaves(logic, 5.0f), GENCHAR_SPECIAL_BEHAVIOUR_2);
}

TEST_F(OfficeTest, FunctionaryWaitsWhileTheSeatIsTaken) {
  Desk* desk = AddDesk("Desk", Vector3{0, 0, 100});
  // A body on the seat before the clerk comes. WorkerAtDesk is not used here because the sitter
  // has to be placed between adding the desk and arriving at it.
  Ball sitter("Sitter", desk->Seat(), 30, CMASK_WALKER);
  cFunctionaryLogic* logic = Hire("Clerk");
  logic->ResetOrigin(logic->GetParent());
  ASSERT_EQ(StepUntilLeaves(logic, 2.0f), GENCHAR_SPECIAL_BEHAVIOUR_1);
  WorkerOf(logic)->Agent()->Arrive();
  EXPECT_EQ(StepUntilLeaves(logic, 5.0f), GENCHAR_SPECIAL_BEHAVIOUR_1);
  sitter.MoveTo(Vector3{5000, 0, 5000});
  // No second Arrive is needed: the clerk has stood waiting, looks at the seat again and sits down
  // once it is free.
  EXPECT_EQ(StepUntilLeaves(logic, 1.0f), GENCHAR_SPECIAL_BEHAVIOUR_2);
}

TEST_F(OfficeTest, EachFunctionaryTakesTheNearestFreeDeskWithinReach) {
  // All clerks start at the origin, so the desks are 100, 400 and 2000 away. The first takes Near,
  // which leaves the list; the second gets Next; for the third only Far remains, and that is out
  // of reach.
  AddDesk("Near", Vector3{0, 0, 100});
  AddDesk("Next", Vector3{0, 0, 400});
  AddDesk("Far", Vector3{0, 0, 2000});
  const char* expected[] = {"Near", "Next", nullptr};
  const char* names[] = {"Clerk1", "Clerk2", "Clerk3"};
  for (int i = 0; i < 3; ++i) {
    cFunctionaryLogic* logic = Hire(names[i]);
    logic->ResetOrigin(logic->GetParent());
    Entity* desk = logic->GetDesk();
    // The comparison accepts two null pointers as equal, so the clerk without a desk needs no case
    // of its own.
    EXPECT_STREQ(desk ? desk->GetName() : nullptr, expected[i]) << names[i];
  }
  EXPECT_TRUE(log.Contains("The functionary Clerk3 unemployed"));
  EXPECT_EQ(desks->Count(), 1);
  // Without a limit the far desk is taken; a release returns it.
  cFunctionaryLogic* last = static_cast<cFunctionaryLogic*>(GetCharLogic(world->FindEntity("Clerk3")));
  int on = 1, off = 0;
  last->GetParent()->GetSetInt("LLogicWorkArea", &on, true);
  EXPECT_STREQ(last->GetDesk()->GetName(), "Far");
  last->GetParent()->GetSetInt("LLogicWorkArea", &off, true);
  EXPECT_EQ(desks->Count(), 1);
  EXPECT_EQ(last->GetDesk(), nullptr);
}

TEST_F(OfficeTest, RefusedTalkAtWorkEscapesWithTheClockRacingThenRelaxes) {
  Desk* desk = nullptr;
  cFunctionaryLogic* logic = WorkerAtDesk(desk);
  Entity* user = world->GetPlayer(0);
  double never = 0;
  // A chance of 0 makes the refusal certain, given the seed chosen in SetUp.
  logic->GetParent()->GetSetFloat("LLogicProbTalkWhenWorking", &never, true);
  ASSERT_EQ(logic->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_2);

  // The question has an effect: a refusal at once ends the work, stops the slide and sends the
  // clerk into the escape, with the user as its target. Asking twice is therefore not the same as
  // asking once.
  EXPECT_FALSE(logic->AllowsArrowUse());
  EXPECT_EQ(logic->GetState(), GENCHAR_ESCAPE);
  EXPECT_EQ(logic->GetTarget(), user);
  EXPECT_TRUE(logic->IsEscaping());
  EXPECT_FALSE(logic->GetParent()->Move().IsMoving());
  EXPECT_STREQ(desk->Loop(), "Loop");
  cTimer& clock = logic->GetParent()->Clock();
  EXPECT_EQ(clock.GetTargetSpeed(), 4.0f);
  // Three updates of half a second each carry the escape through its phases: target speed 4, then
  // 0.5, then 4 again, and after 1.5 seconds it is over.
  logic->Update(0.5f);
  EXPECT_EQ(clock.GetTargetSpeed(), 0.5f) << "the clock crawls after half a second";
  logic->Update(0.5f);
  EXPECT_EQ(clock.GetTargetSpeed(), 4.0f);
  logic->Update(0.5f);
  EXPECT_EQ(logic->GetState(), GENCHAR_RELAX) << "not back to work";
  EXPECT_FALSE(logic->IsEscaping());
  // The speed itself must be back at 1 and not only its target, or the clerk would go on for a
  // while at the pace of the escape.
  EXPECT_EQ(clock.GetSpeed(), 1.0f);
  EXPECT_EQ(clock.GetTargetSpeed(), 1.0f);

  // A user who wears a functionary is always heard.
  Wearer* colleague = new Wearer("Colleague", "Functionary", Vector3{50000, 0, 50000});
  world->SetPlayer(colleague);
  double never2 = 0;
  // The clerk is relaxed now, so the chance for walking is the one set to 0. The talk is accepted
  // all the same, and the state does not change.
  logic->GetParent()->GetSetFloat("LLogicProbTalkWhenWalking", &never2, true);
  EXPECT_TRUE(logic->AllowsArrowUse());
  EXPECT_EQ(logic->GetState(), GENCHAR_RELAX);
}

TEST_F(OfficeTest, KeepWorkingHoldsTheWorkAndItsEndReleasesTheDesk) {
  Desk* desk = nullptr;
  cFunctionaryLogic* logic = WorkerAtDesk(desk);
  Entity* clerk = logic->GetParent();
  int on = 1, off = 0;
  clerk->GetSetInt("LLogicKeepWorking", &on, true);
  // Taken after the switch is on. The remaining time has to stay exactly the same through 30
  // seconds, three times the normal length of the work.
  const float left = logic->GetTimeToStopWorking();
  EXPECT_EQ(StepUntilLeaves(logic, 30.0f), GENCHAR_SPECIAL_BEHAVIOUR_2);
  EXPECT_EQ(logic->GetTimeToStopWorking(), left);
  // Switching it off does more than resume the countdown: the clerk loses the desk, which goes
  // back into the list.
  clerk->GetSetInt("LLogicKeepWorking", &off, true);
  EXPECT_EQ(logic->GetDesk(), nullptr);
  EXPECT_EQ(desks->Count(), 1);
}

TEST_F(OfficeTest, FunctionaryAttributesRejectBadValues) {
  AddDesk("Desk", Vector3{0, 0, 100});
  cFunctionaryLogic* logic = Hire("Clerk");
  Entity* clerk = logic->GetParent();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row holds an attribute, a bad value and the value that must remain. A bad value is
  // dropped, not clamped: -0.1 leaves the chance at 0.35 and does not turn it into 0. The two
  // times keep the 1 and 10 seconds of SetUp.
  const struct {
    const char* name;
    double value;
    double kept;
  } cases[] = {
      {"LLogicProbTalkWhenWorking", 1.5, 1.0},  {"LLogicProbTalkWhenWalking", -0.1, 0.35},
      {"LLogicProbTalkWhenPlaying", nan, 0.0},  {"LLogicTimeToSitDown", nan, 1.0},
      {"LLogicTimeToStopWorking", INFINITY, 10.0}, {"LLogicGoToWorkSpeed", nan, gvGenCharRelaxSpeed.value},
  };
  for (const auto& c : cases) {
    double value = c.value;
    // The write answers true even when it refuses the value, so a caller learns of the refusal
    // only from the log or by reading back.
    EXPECT_TRUE(clerk->GetSetFloat(c.name, &value, true)) << c.name;
    // Reads into the same variable, replacing the bad value by the one the clerk holds.
    EXPECT_TRUE(clerk->GetSetFloat(c.name, &value, false));
    EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.kept)) << c.name;
  }
  EXPECT_TRUE(log.Contains("it must lie in [0, 1]"));

  // Switches turn on with 1 only; a robbery is then ignored.
  for (const char* name : {"LLogicFastEscape", "LLogicStopInRelax", "LLogicIgnoreBankerAttack"}) {
    int two = 2, one = 1, read = -1;
    clerk->GetSetInt(name, &two, true);
    clerk->GetSetInt(name, &read, false);
    EXPECT_EQ(read, 0) << name;
    clerk->GetSetInt(name, &one, true);
  }
  // The last switch of the loop is still on, so the robbery leaves the clerk relaxed.
  logic->OnRobbed(world->GetPlayer(0), 1000.0f);
  EXPECT_EQ(logic->GetState(), GENCHAR_RELAX);

  // A forced desk must be a free desk of the list, named exactly.
  const std::string longName(300, 'D');
  // One name differs from the real desk only in its case, one does not exist, and one is 300
  // characters long; none of them may assign a desk.
  for (const char* name : {"desk", "Nobody", longName.c_str()}) {
    clerk->GetSetString("LLogicForcedDesktopAssigned", &name, true);
    EXPECT_EQ(logic->GetDesk(), nullptr) << name;
  }
  EXPECT_TRUE(log.Contains("finds no free desk named 'Nobody'"));
  // Reading without a desk leaves the caller's pointer as it was, so a script has to set it
  // beforehand.
  const char* untouched = "before";
  clerk->GetSetString("LLogicForcedDesktopAssigned", &untouched, false);
  EXPECT_STREQ(untouched, "before");
  const char* name = "Desk";
  clerk->GetSetString("LLogicForcedDesktopAssigned", &name, true);
  EXPECT_STREQ(logic->GetDesk()->GetName(), "Desk");
  clerk->GetSetString("LLogicForcedDesktopAssigned", &untouched, false);
  EXPECT_STREQ(untouched, "Desk");
}

TEST_F(OfficeTest, DeskWithoutASeatIsLeftAndNotReturned) {
  AddDesk("Broken", Vector3{0, 0, 100}, true, false);
  cFunctionaryLogic* logic = Hire("Clerk");
  logic->ResetOrigin(logic->GetParent());
  ASSERT_NE(logic->GetDesk(), nullptr);
  // The missing seat shows only when the clerk sets out. It drops the desk and relaxes, and since
  // the desk stays out of the list, no other functionary can pick it up.
  EXPECT_EQ(StepUntilLeaves(logic, 2.0f), GENCHAR_RELAX);
  EXPECT_EQ(logic->GetDesk(), nullptr);
  EXPECT_EQ(desks->Count(), 0);
  EXPECT_TRUE(log.Contains("'Broken' has no seat node \"DC_Sit\""));
}

TEST_F(OfficeTest, OwnDeskWorkersTakeOnlyTheirOwnDeskOnce) {
  AddDesk("BettyDesktop", Vector3{0, 0, 100}, false);
  AddDesk("HumphreyDesktop", Vector3{0, 0, 300}, false);
  cOwnDeskWorkerLogic* berto = Hire<cOwnDeskWorkerLogic>("Berto_Default", "Berto");
  cOwnDeskWorkerLogic* betty = Hire<cOwnDeskWorkerLogic>("Betty_Default", "Betty");
  cOwnDeskWorkerLogic* otherBetty = Hire<cOwnDeskWorkerLogic>("Betty_2", "Betty");
  cOwnDeskWorkerLogic* humphrey = Hire<cOwnDeskWorkerLogic>("Humphrey_Default", "Humphrey");
  // The search happens in the first update. Betty_Default steps before Betty_2, and Berto finds
  // nothing because his desk does not exist yet.
  for (cOwnDeskWorkerLogic* logic : {berto, betty, otherBetty, humphrey}) logic->Update(cGenCharGroup::kStep);
  EXPECT_EQ(berto->GetDesk(), nullptr);
  EXPECT_EQ(otherBetty->GetDesk(), nullptr);
  EXPECT_STREQ(betty->GetDesk()->GetName(), "BettyDesktop");
  EXPECT_STREQ(humphrey->GetDesk()->GetName(), "HumphreyDesktop");
  // The way to face at the seat depends on the kind of worker: a quarter turn for Betty, none for
  // Humphrey and a quarter turn the other way for Berto.
  EXPECT_FLOAT_EQ(betty->GetSeatAngles().y, kHalfPi);
  EXPECT_FLOAT_EQ(humphrey->GetSeatAngles().y, 0.0f);

  // Berto's desk arriving later is not looked for again.
  Desk* bertoDesk = AddDesk("BertoDesktop", Vector3{0, 0, 500}, false);
  berto->Update(cGenCharGroup::kStep);
  EXPECT_EQ(berto->GetDesk(), nullptr);
  int on = 1;
  // Setting the work area starts a new search, the way to a desk that came after the first update.
  berto->GetParent()->GetSetInt("LLogicWorkArea", &on, true);
  EXPECT_EQ(berto->GetDesk(), bertoDesk);
  EXPECT_FLOAT_EQ(berto->GetSeatAngles().y, -kHalfPi);

  // Repositioning leaves desk and state; talking is always welcome.
  const int state = betty->GetState();
  betty->ResetOrigin(betty->GetParent());
  EXPECT_STREQ(betty->GetDesk()->GetName(), "BettyDesktop");
  EXPECT_EQ(betty->GetState(), state);
  EXPECT_TRUE(betty->AllowsArrowUse());
  // An escape leaves the clock alone.
  betty->SetState(GENCHAR_ESCAPE, nullptr);
  // Unlike a functionary's escape, which sets the target speed to 4.
  EXPECT_EQ(betty->GetParent()->Clock().GetTargetSpeed(), 1.0f);
  // The own desk is no member of the shared list, even after a release.
  int off = 0;
  betty->GetParent()->GetSetInt("LLogicWorkArea", &off, true);
  EXPECT_EQ(desks->Count(), 0);
}

// Adds the map that holds the boss's work place, since his place is a dummy of the map and not a
// desk.
class BossTest : public OfficeTest {
protected:
  void SetUp() override {
    // The map and its dummy come before the base SetUp, and the boss finds his place as soon as he
    // is hired. TearDown runs the other way round, so the map outlasts the characters.
    gMundo = new CMundo;
    gMundo->AddDummy(WorldDummy::FromValues("BossDesk", Vector3{0, 0, 1000}, Vector3{0, kHalfPi, 0}));
    OfficeTest::SetUp();
    // Set after the base SetUp, and reset to the defaults by the base TearDown.
    gvBossWalkingTime.value = 1.0f;
    gvBossWorkingTime.value = 2.0f;
  }
  void TearDown() override {
    OfficeTest::TearDown();
    delete gMundo;
    gMundo = nullptr;
  }
  // Walks the boss to his place once his walking time is over.
  static void WalkToWork(cBossLogic* boss) {
    // Half a second more than the walking time. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(StepUntilLeaves(boss, 1.5f), GENCHAR_SPECIAL_BEHAVIOUR_1);
    EXPECT_EQ(OrdersOf(boss->GetParent()).back(), GO_TO_CHAR);
    // No step follows, so the caller decides what the boss finds when he notices that he has
    // arrived.
    WorkerOf(boss)->Agent()->Arrive();
  }
};

TEST_F(BossTest, BossWithoutAWorkPlaceOnlyWalks) {
  gvBossWorkPlace.value.Assign("NoSuchDummy*");
  cBossLogic* boss = Hire<cBossLogic>("Boss", "Boss");
  EXPECT_FALSE(boss->HasWorkPlace());
  EXPECT_TRUE(log.Contains("no work place dummy matches 'NoSuchDummy*'"));
  EXPECT_EQ(StepUntilLeaves(boss, 10.0f), GENCHAR_RELAX);
}

TEST_F(BossTest, BossWaitsForHisPlaceWorksAndWalksAgain) {
  // The name is a pattern: "Boss*" matches the dummy "BossDesk".
  gvBossWorkPlace.value.Assign("Boss*");
  cBossLogic* boss = Hire<cBossLogic>("Boss", "Boss");
  ASSERT_TRUE(boss->HasWorkPlace());
  Ball visitor("Visitor", boss->GetWorkPlace(), 30, CMASK_WALKER);
  WalkToWork(boss);
  EXPECT_EQ(StepUntilLeaves(boss, 3.0f), GENCHAR_SPECIAL_BEHAVIOUR_1) << "the place is taken";
  // While he waits he is already turned to the yaw of the dummy.
  EXPECT_FLOAT_EQ(boss->GetParent()->Move().MoveAng.y, kHalfPi);
  visitor.MoveTo(Vector3{5000, 0, 5000});
  EXPECT_EQ(StepUntilLeaves(boss, 1.0f), GENCHAR_SPECIAL_BEHAVIOUR_2);
  EXPECT_TRUE(boss->GetParent()->Move().IsMoving());
  EXPECT_EQ(StepUntilLeaves(boss, 2.2f), GENCHAR_RELAX);
}

TEST_F(BossTest, IdleAtWorkSlidesBackAndALockEndsTheWork) {
  gvBossWorkPlace.value.Assign("BossDesk");
  cBossLogic* boss = Hire<cBossLogic>("Boss", "Boss");
  WalkToWork(boss);
  boss->Update(cGenCharGroup::kStep);
  ASSERT_EQ(boss->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_2);
  ObjMove& move = boss->GetParent()->Move();

  // Being idle stops the slide but not the work, so the state stays the same and the next step
  // after waking starts the slide again.
  boss->SetIdle(true);
  boss->Update(cGenCharGroup::kStep);
  EXPECT_FALSE(move.IsMoving()) << "an idle boss is stopped";
  boss->SetIdle(false);
  boss->Update(cGenCharGroup::kStep);
  EXPECT_TRUE(move.IsMoving()) << "and slid back when he wakes";
  EXPECT_EQ(boss->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_2);

  // Ends the work at once, without another update, and stops the slide along with it.
  boss->CancelSpecial(true);
  EXPECT_EQ(boss->GetState(), GENCHAR_RELAX);
  EXPECT_FALSE(move.IsMoving());
}

} // namespace
