// The desktop's jumps and landing dust, and the mayor's talk with its
// listeners and sleepers.
#include "character/KindFixture.h"

#include "game/entities/Char/Type/Desktop.h"
#include "game/entities/Char/Type/Mayor.h"
#include "game/logic/Chars/MayorLogic.h"
#include "game/world/FX/Generic/ParticleHolder.h"

#include <cmath>
#include <cstdlib>

namespace {

// A counter that was never written reads as 0, so the tests can compare right after
// SaveVarDelPrefix has removed the "Stats." variables.
int JumpStat(const char* name) {
  const char* v = SaveVarGet(name);
  return v ? std::atoi(v) : 0;
}

// A desktop whose landing speed is set by hand.
class LandingDesktop : public WalkChar {
public:
  using WalkChar::WalkChar;
  // Sets fallVelocity directly, so a landing can be tested without simulating a drop. Negative
  // values point down: the hard landings below use -2000, the soft one -10.
  void Land(float vertical) { fallVelocity = Vector3{0, vertical, 0}; }
};

class DesktopMayorTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    // A fatal assertion in the base only leaves the base's own SetUp, so without this check the
    // classes would be added to a world that may not be ready.
    if (HasFatalFailure()) return;
    Class("Desktop", {"Relax*", "Back*", "StrLeft*", "StrRight*", "ActUpF", "ActUpB", "ActUpL", "ActUpR", "ActMoreF",
                      "ActMoreB", "Fall*", "FallInit", "FallEnd"});
    Class("Mayor", {"Relax*", "Action*", "ActionEnd"});
    // These four classes differ from "Deaf" below only in having MayorListen and the Action pair.
    // The absence of MayorListen is what marks a character the mayor's talk does not reach.
    for (const char* name : {"CrazyGambler", "Sentinel", "Police", "Nurse"})
      Class(name, {"Relax*", "MayorListen*", "Dazed*", "Action*", "ActionEnd"});
    Class("Deaf", {"Relax*", "Dazed*"});
    g_World->Money().money = 0;
  }
  void TearDown() override {
    // Has to come before the base TearDown, which deletes g_World and sets it to null.
    g_World->Alarm().On = false;
    KindTest::TearDown();
  }
  // The desktop in its first jump, `slide` seconds into it, high above the
  // origin.
  WalkChar* Jumping(float slide, const char* jump = "ActUpL") {
    WalkChar* d = Walker("D", "Desktop");
    // Walkers stand at y 95, so 300 leaves room for one at the origin right under the desktop. The
    // sideways 50 and downward 200 given below let a test tell which part of the motion a second
    // jump replaces.
    d->SetPos(Vector3{0, 300, 0});
    d->SetFalling(true);
    d->GetActCtrl()->SetAction(jump, true, 0);
    d->SlidingAndFallingTime = slide;
    d->SetVel(Vector3{50, -200, 0});
    return d;
  }
  static Vector3 Velocity(WalkChar* w) {
    Vector3 v;
    w->GetVel(v);
    return v;
  }
};

TEST_F(DesktopMayorTest, FirstJumpLeansWithTheStick) {
  const struct {
    const char* walking;
    float walk;
    const char* jump;
  } cases[] = {{"Relax", 0, "ActUpF"}, {"StrLeft", 0, "ActUpL"}, {"Back", 0, "ActUpB"}, {"Relax", 1, "ActUpF"}};
  for (const auto& c : cases) {
    WalkChar* d = Walker("D", "Desktop");
    d->GetActCtrl()->SetAction(c.walking, true, 0);
    d->Control().Walk = c.walk;
    Call("DesktopActionPress", {"D"});
    EXPECT_STREQ(Body(d), c.jump);
    EXPECT_TRUE(d->IsFalling());
    const Vector3 v = Velocity(d);
    // With the stick released the lean is 0 and the jump goes straight up at 1000. With Walk 1 it
    // is 0.25 rad, which gives about 969 up and 247 towards -Z, so the speed stays 1000 and only
    // its direction changes.
    const float lean = 0.25f * c.walk;
    EXPECT_NEAR(v.y, 1000 * std::cos(lean), 0.5f) << c.jump;
    EXPECT_NEAR(v.z, -1000 * std::sin(lean), 0.5f) << "forward is -Z";
    EXPECT_NEAR(v.x, 0, 0.5f);
    // The next case makes another "D". The zero-length update after the deletion lets the world
    // process it without advancing time.
    d->Delete();
    g_World->Update(0);
  }
}

TEST_F(DesktopMayorTest, SecondJumpOverAHeadPays) {
  // A policeman below pays 10 and raises both the general and the police counter, a nurse pays 5
  // and raises only the general one, and with nobody below the second jump still happens but earns
  // nothing.
  const struct {
    const char* below;
    int money, jumps, police;
  } cases[] = {{"Police", 10, 1, 1}, {"Nurse", 5, 1, 0}, {nullptr, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.below ? c.below : "nobody");
    g_World->Money().money = 0;
    // Counters and money are reset for each case, so the expected values are per jump and not
    // running totals.
    SaveVarDelPrefix("Stats.");
    WalkChar* under = c.below ? Walker("Under", c.below) : nullptr;
    // At 0.2 s the desktop is still within its slide time, so the press doubles the jump. The last
    // part of the test uses 0.6 s, which is past it.
    WalkChar* d = Jumping(0.2f);
    Call("DesktopActionPress", {"D"});
    EXPECT_STREQ(Body(d), "ActMoreF");
    // The angle is -pi/3, a displayed turn of 60 degrees. A new first jump leaves it at 0, as the
    // end of the test checks.
    EXPECT_NEAR(d->DisplAng, -1.0471976f, 1e-6f);
    EXPECT_NEAR(Velocity(d).x, 50, 1e-3f) << "the horizontal motion stays";
    // The fall of -200 is replaced by 1000, not added to it; a sum would give 800.
    EXPECT_NEAR(Velocity(d).y, 1000, 1e-3f);
    EXPECT_EQ(g_World->Money().money, c.money);
    EXPECT_EQ(JumpStat("Stats.Jump"), c.jumps);
    EXPECT_EQ(JumpStat("Stats.Jump.Police"), c.police);
    // Only an "ActUp" jump can be doubled.
    Call("DesktopActionPress", {"D"});
    EXPECT_EQ(g_World->Money().money, c.money);
    d->Delete();
    if (under) under->Delete();
    g_World->Update(0);
  }
  // Past the slide time a press starts a new first jump.
  WalkChar* d = Jumping(0.6f, "ActUpF");
  Call("DesktopActionPress", {"D"});
  EXPECT_STREQ(Body(d), "ActUpF");
  EXPECT_EQ(d->DisplAng, 0);
}

TEST_F(DesktopMayorTest, HardLandingInSightRaisesARingOfDust) {
  ObjPool* pool = Pool(gvFXDesktopFallEndFile.Str(), 1, 4);
  Drive(gvFXDesktopFallEndFile.Str());
  // The first case is a hard landing 500 units from the eye and shows the ring. The second lands
  // too softly, and the third is as hard as the first but about 20500 units away, so neither may
  // take an effect from the pool.
  const struct {
    float landing, eyeZ;
    int particles;
  } cases[] = {{-2000, 0, 65}, {-10, 0, 0}, {-2000, 20000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.landing);
    g_World->SetPlayerCamPos(0, Vector3{0, 95, c.eyeZ});
    auto* d = new LandingDesktop("Lander", 0, 95, -500);
    d->SetActCtrl("Desktop");
    d->Land(c.landing);
    // The 0 has to be written out: Call leaves the number out only when it is negative, as its
    // default is.
    Call("FXDesktopFallEnd", {d->GetName(), "land"}, 0);
    PoolObject* dust = pool->FirstActive();
    ASSERT_EQ(dust != nullptr, c.particles > 0);
    if (dust) {
      EXPECT_EQ(dynamic_cast<cFXParticles&>(*dust->effect).particles.GetActiveCount(), c.particles);
    }
    // Setting the life to 0 lets the next frame retire the effect, so each case starts with an
    // empty pool. The limit of four rounds keeps a stuck effect from hanging the test; the
    // assertion after the loop reports it instead.
    for (int i = 0; i < 4 && pool->FirstActive(); ++i) {
      pool->FirstActive()->life = 0;
      Frame(0.05f);
    }
    ASSERT_EQ(ActiveCount(pool), 0);
    d->Delete();
    g_World->Update(0);
  }
}

TEST_F(DesktopMayorTest, WithTheAlarmOnAPlayersMayorPutsEveryoneToSleep) {
  g_World->Alarm().On = true;
  WalkChar* m = Walker("M", "Mayor");
  m->SetUserIndex(0);
  WalkChar* a = Walker("A", "CrazyGambler", 0, -300);
  WalkChar* b = Walker("B", "Police", 300, 0);
  WalkChar* deaf = Walker("C", "Deaf", 0, 300);
  for (WalkChar* w : {a, b, deaf}) WithLogic(w);
  Call("MayorEndAction", {"M", "talk"}, 1.0f);
  EXPECT_STREQ(Body(a), "Dazed");
  EXPECT_STREQ(Body(b), "Dazed");
  EXPECT_STREQ(Body(deaf), "Relax") << "no MayorListen in its class";
  // Two of the three characters in reach fall asleep; the deaf one is neither dazed nor counted.
  EXPECT_EQ(JumpStat("Stats.Mayor"), 2);
  Call("MayorEndAction", {"M", "talk"}, 1.0f);
  EXPECT_EQ(JumpStat("Stats.Mayor"), 2) << "once per character not already dazed";
  // Control().action was not set here, so the end of the talk moves the mayor on to ActionEnd. The
  // next test holds the button and gets the opposite.
  EXPECT_STREQ(Body(m), "ActionEnd");
}

TEST_F(DesktopMayorTest, ListenerStaysWhileTheMayorTalksNearby) {
  WalkChar* m = Walker("M", "Mayor");
  m->SetUserIndex(0);
  WithLogic(m);
  WalkChar* r = Walker("R", "CrazyGambler", 0, -300);
  WithLogic(r);
  m->Control().action = true; // still talking
  Call("MayorEndAction", {"M", "talk"}, 1.0f);
  ASSERT_STREQ(Body(r), "MayorListen");
  EXPECT_EQ(r->GetSelectedEntity(), m);
  EXPECT_TRUE(GetCharLogic(r)->IsIdle());
  // The mayor records its listener in its own logic, which is why this test gives the mayor a
  // logic too. The cast is null for a logic of another kind, the case
  // ForeignMayorLogicAndDeafListenersAreLogged covers.
  auto* own = dynamic_cast<cMayorLogic*>(GetCharLogic(m));
  ASSERT_NE(own, nullptr);
  EXPECT_STREQ(own->GetListenerName(), "R");
  EXPECT_STREQ(Body(m), "Relax") << "the button is held: no ActionEnd";

  // The callback left the mayor in Relax, so its talking action is set by hand before the listener
  // checks on it.
  m->GetActCtrl()->SetAction("Action", true, 0);
  Call("ListeningMayor", {"R", "listen"}, 0.5f);
  EXPECT_STREQ(Body(r), "MayorListen") << "the mayor talks nearby";
  // Reached again while listening, it falls asleep.
  Call("MayorEndAction", {"M", "talk"}, 1.0f);
  EXPECT_STREQ(Body(r), "Dazed");

  // The listener was just put to sleep, so it is set listening again by hand. At 3000 units
  // instead of 300 the mayor no longer holds it, and both the action and the selection must go.
  r->GetActCtrl()->SetAction("MayorListen", true, 0);
  m->SetPos(Vector3{0, 95, 3000});
  Call("ListeningMayor", {"R", "listen"}, 0.5f);
  EXPECT_STREQ(Body(r), "Relax") << "a far mayor releases";
  EXPECT_EQ(r->GetSelectedEntity(), nullptr);
}

TEST_F(DesktopMayorTest, ForeignMayorLogicAndDeafListenersAreLogged) {
  WalkChar* m = Walker("M", "Police"); // talking with a policeman's logic
  m->SetUserIndex(0);
  WithLogic(m);
  WalkChar* r = Walker("R", "CrazyGambler", 0, -300);
  WithLogic(r);
  Call("MayorEndAction", {"M", "talk"}, 1.0f);
  EXPECT_STREQ(Body(r), "MayorListen") << "the listener still listens";
  EXPECT_TRUE(log.Contains("is no mayor's"));

  WalkChar* deaf = Walker("D", "Deaf", 300, 0);
  WithLogic(deaf);
  // A character without MayorListen would not get a mayor selected by listening, so the test
  // selects one itself to show that the failed call still clears it.
  deaf->SelectEntity(m);
  Call("ListeningMayor", {"D", "listen"}, 0.5f);
  EXPECT_TRUE(log.Contains("ListeningMayor: 'D'"));
  EXPECT_EQ(deaf->GetSelectedEntity(), nullptr) << "released";
}

} // namespace
