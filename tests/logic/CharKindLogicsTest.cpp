/*
 * Checks how the logic of each character type differs: which class names get which logic, whom it
 * attacks and when it gives up, and what it ignores. Join puts a walker into the generic group,
 * where the factory picks the logic, while Own builds a logic directly, outside every group, with
 * its timers open to the test. The tests then call the reactions or Update themselves and compare
 * state, target and orders. The user, the money and the alarm are shared by the characters of a
 * test, so the order of the changes matters.
 */
#include "logic/LogicFixture.h"

#include "game/logic/Chars/BankDirectorLogic.h"
#include "game/logic/Chars/BankMasterLogic.h"
#include "game/logic/Chars/BishopLogic.h"
#include "game/logic/Chars/CrazyGamblerLogic.h"
#include "game/logic/Chars/DesktopLogic.h"
#include "game/logic/Chars/GenCharGroup.h"
#include "game/logic/Chars/BertoLogic.h"
#include "game/logic/Chars/BettyLogic.h"
#include "game/logic/Chars/BossLogic.h"
#include "game/logic/Chars/FunctionaryLogic.h"
#include "game/logic/Chars/HumphreyLogic.h"
#include "game/logic/Chars/HumanLogic.h"
#include "game/logic/Chars/MaintenanceLogic.h"
#include "game/logic/Chars/MayorLogic.h"
#include "game/logic/Chars/MercenaryLogic.h"
#include "game/logic/Chars/MessengerGame.h"
#include "game/logic/Chars/MessengerLogic.h"
#include "game/logic/Police/PoliceBossLogic.h"
#include "game/logic/Police/PoliceLogic.h"
#include "game/logic/Chars/RustyLogic.h"
#include "game/logic/Chars/SputnikJunkyardLogic.h"

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace {

// A logic of the kind made for a walker outside every group, with the
// special timers at hand.
template <class Kind> struct Probe : Kind {
  using Kind::Kind;
  // A negative timer counts as run out, so the next ChooseAttackTarget makes a new search instead
  // of waiting.
  void ExpireSearch() { this->SpecialTimer = -1; }
  float SearchTimer() const { return this->SpecialTimer; }
  void SetSpecialTime(float t) { this->SpecialTime = t; }
};

class CharKindsTest : public LogicTest {
protected:
  // The owned logics go before the base teardown, since each refers to a walker. The aggressive
  // setting is global and would carry over into later tests if it were not put back.
  void TearDown() override {
    owned_.clear();
    gvBankDirectorAgressive.value = gvBankDirectorAgressive.def;
    LogicTest::TearDown();
  }
  // A walker of the class in the generic group: its logic (null when none).
  cBaseLogic* Join(const char* name, const char* className, const Vector3& p = Vector3{0, 0, 0}) {
    // Joining the group is what gives the walker its logic, chosen by its class name; a refused
    // class leaves it with none.
    Wearer* wearer = new Wearer(name, className, p);
    wearer->SetEntityList("GenChars");
    return GetCharLogic(wearer);
  }
  // The user, a walker standing at `p`.
  Entity* User(const Vector3& p) {
    Entity* user = new Wearer("User", "Dtritus", p);
    world->SetPlayer(user);
    return user;
  }
  // The fixture keeps ownership, so the returned pointer is good until TearDown and must not be
  // deleted by the test.
  template <class Kind> Probe<Kind>* Own(const char* name, const char* className) {
    auto* probe = new Probe<Kind>(new Wearer(name, className));
    owned_.emplace_back(probe);
    return probe;
  }

  std::vector<std::unique_ptr<cBaseLogic>> owned_;
};

// Straight ahead of a walker at the origin with no heading is -z.
const Vector3 kAhead{0, 0, -300};
const Vector3 kBehind{0, 0, 300};

// Most names must match whole and in case: DesktopX, PoliceBossX, Humans and mercenary are
// refused. Mercenary is matched by how the name begins, so MercenaryX gets the same logic.
TEST_F(CharKindsTest, FactoryGivesEachTypeNameItsLogic) {
  const struct {
    const char* className;
    std::type_index made;
  } cases[] = {
      {"Police", typeid(cPoliceLogic)},      {"BankDirector", typeid(cBankDirectorLogic)},
      {"BankMaster", typeid(cBankMasterLogic)},    {"Desktop", typeid(cDesktopLogic)},
      {"Mayor", typeid(cMayorLogic)},              {"Berto", typeid(cBertoLogic)},
      {"Betty", typeid(cBettyLogic)},      {"Bishop", typeid(cBishopLogic)},
      {"Functionary", typeid(cFunctionaryLogic)}, {"Rusty", typeid(cRustyLogic)},
      {"SputnikJunkyard", typeid(cSputnikJunkyardLogic)}, {"Maintenance", typeid(cMaintenanceLogic)},
      {"CrazyGambler", typeid(cCrazyGamblerLogic)}, {"PoliceBoss", typeid(cPoliceBossLogic)},
      {"Messenger", typeid(cMessengerLogic)},      {"Mercenary", typeid(cMercenaryLogic)},
      {"MercenaryX", typeid(cMercenaryLogic)},     {"Boss", typeid(cBossLogic)},
      {"Humphrey", typeid(cHumphreyLogic)},   {"Human", typeid(cHumanLogic)},
  };
  int i = 0;
  for (const auto& c : cases) {
    cBaseLogic* logic = Join(("Char" + std::to_string(i++)).c_str(), c.className);
    ASSERT_NE(logic, nullptr) << c.className;
    EXPECT_EQ(std::type_index(typeid(*logic)), c.made) << c.className;
  }
  for (const char* refused : {"DesktopX", "PoliceBossX", "Humans", "mercenary"})
    EXPECT_EQ(Join(refused, refused), nullptr) << refused;
  EXPECT_TRUE(log.Contains("no kind for the class 'DesktopX'"));
}

TEST_F(CharKindsTest, SettingsStartAtTheirDefaults) {
  const struct {
    const char* name;
    double def;
    const char* text;
  } numbers[] = {
      {"MessengerTubeState", 1, "State of the tube : 0:Empty or 1:filled"},
      {"MessengerDataPackMissionArrow", 2, "Type of indication of the 'Game of the messengers' mission."},
      {"MessengerObjetiveDistance", 300, "Distance to the objetive to drop..."},
      {"MessengerPrepareDistance", 1200, "Distance to the objetive to prepare drop"},
      {"MessengerDropPrice", 500, "The price if a messager drop the tube..."},
      {"MessengerGotoSpeed", 1, "Messenger speed when carry a tube or go for it."},
      {"BankDirectorAgressive", 0, "The bank director becomes more agressive (indoors)"},
      {"PoliceBossMinSpecialActionTime", 12, "PoliceBoss min special action time"},
      {"PoliceBossMaxSpecialActionTime", 24, "PoliceBoss max special action time"},
      {"GetAwayHumanDist", 600, "Get away human dist"},
  };
  for (const auto& n : numbers) {
    const GVar* var = FindGVar(n.name);
    ASSERT_NE(var, nullptr) << n.name;
    // Anything that is not GVK_INT is read as a float, so the table may hold only these two kinds.
    // Its defaults are whole numbers, which a float holds exactly, so the plain comparison below
    // works.
    const double def = var->kind == GVK_INT ? static_cast<const GVarInt*>(var)->def
                                            : static_cast<const GVarFloat*>(var)->def;
    EXPECT_EQ(def, n.def) << n.name;
    EXPECT_STREQ(var->description, n.text);
  }
  EXPECT_STREQ(gvMessengerDataPack.def.Str(), "MessengerDataPack");
  EXPECT_STREQ(gvMessengerDropCallback.description, "Called if a messager drop a datapack");
  EXPECT_STREQ(gvMessengerTakenCallback.description, "Called if a messager takes a datapack");
}

TEST_F(CharKindsTest, SimpleKindsListenAndPatrolTheirOwnWay) {
  const struct {
    const char* className;
    bool listens;
    int firstOrder;
  } cases[] = {{"CrazyGambler", true, PATROL_ZONE_CHAR},
               {"MercenaryOfTheNorth", true, PATROL_ZONE_CHAR},
               {"Desktop", false, PATROL_ZONE_CHAR},
               {"PoliceBoss", true, IN_ROUTE_CHAR},
               {"Messenger", true, IN_ROUTE_CHAR}};
  // The user stands in plain sight of the walkers at the origin, so the null attack targets below
  // are not for want of somebody to see.
  Entity* user = User(kAhead);
  for (const auto& c : cases) {
    auto* logic = static_cast<cGenCharLogic*>(Join(c.className, c.className));
    EXPECT_EQ(logic->CanListen(user), c.listens) << c.className;
    EXPECT_EQ(OrdersOf(logic->GetParent()).at(0), c.firstOrder) << c.className;
    EXPECT_EQ(logic->ChooseAttackTarget(), nullptr) << c.className;
  }
}

TEST_F(CharKindsTest, HumanIgnoresEveryReactionAndOrder) {
  Entity* user = User(kAhead);
  cBaseLogic* human = Join("Human", "Human");
  human->SetIdle(false);
  human->OnAttacked(user);
  human->OnSpecialAttack(user);
  human->OnPointed(user);
  human->OnRobbed(user, 100);
  human->OnPoliceChase(user);
  // The call reports success, yet the state read after the update is still GENCHAR_RELAX and there
  // is no target.
  EXPECT_TRUE(human->SetState(GENCHAR_ATTACK, user));
  Alarm().On = true;
  human->Update(cGenCharGroup::kStep);
  EXPECT_EQ(human->GetState(), GENCHAR_RELAX);
  EXPECT_EQ(human->GetTarget(), nullptr);
  EXPECT_TRUE(OrdersOf(human->GetParent()).empty());
  EXPECT_FALSE(human->CanListen(user));
}

TEST_F(CharKindsTest, PoliceBossOffScreenTriesAgainAfterHalfTheShortestWait) {
  Join("Officer", "Police", kAhead);
  auto* boss = Own<cPoliceBossLogic>("Boss", "PoliceBoss");
  // The search comes up empty even with an officer straight ahead, and the wait becomes half of
  // PoliceBossMinSpecialActionTime: 12 / 2 = 6 s. The second call finds the timer still running
  // and leaves it alone.
  boss->ExpireSearch();
  EXPECT_EQ(boss->ChooseAttackTarget(), nullptr);
  EXPECT_FLOAT_EQ(boss->SearchTimer(), 6.0f);
  EXPECT_EQ(boss->ChooseAttackTarget(), nullptr);
  EXPECT_FLOAT_EQ(boss->SearchTimer(), 6.0f) << "no new search before the wait runs out";
}

TEST_F(CharKindsTest, BankersTakeCharactersInSightBeforeTheUser) {
  // The user at 300 is nearer than Other at 400, and so is Behind, yet Other is taken: characters
  // come before the user, and one at the back is not seen.
  Entity* user = User(kAhead);
  world->Money().money = 100;
  WalkChar* other = Join("Other", "CrazyGambler", Vector3{0, 0, -400})->GetParent();
  Join("Behind", "CrazyGambler", kBehind);
  auto* director = Own<cBankDirectorLogic>("Director", "BankDirector");
  auto* master = Own<cBankMasterLogic>("Master", "BankMaster");
  // Runs the timer out before each choice, as otherwise a banker would still be waiting from the
  // one before. It is generic because the two probes are different types.
  auto choose = [](auto* banker) {
    banker->ExpireSearch();
    return banker->ChooseAttackTarget();
  };
  EXPECT_EQ(choose(director), other);
  EXPECT_FLOAT_EQ(director->SearchTimer(), 3.0f) << "half of GenCharMinSpecialActionTime";
  EXPECT_EQ(choose(master), other);
  // Out of the group, Other is no longer a candidate though it still stands in sight, and the
  // choice falls to the user.
  other->SetEntityList("");
  EXPECT_EQ(choose(director), user);
  EXPECT_EQ(choose(master), user);
  world->Money().money = 0;
  EXPECT_EQ(choose(director), nullptr) << "an empty counter";

  // Made aggressive, the director asks the user first and again after 1 s.
  gvBankDirectorAgressive.value = 1;
  other->SetEntityList("GenChars");
  world->Money().money = 1;
  EXPECT_EQ(choose(director), user);
  EXPECT_FLOAT_EQ(director->SearchTimer(), 1.0f);
  EXPECT_EQ(choose(master), other) << "the master is never aggressive";
  // Other is back in the group and in sight, but without a user the aggressive director picks
  // nobody.
  world->SetPlayer(nullptr);
  EXPECT_EQ(choose(director), nullptr) << "no user";
}

TEST_F(CharKindsTest, BankAttackEndsOnAPoorVictimOutOfSightOrLate) {
  Entity* user = User(kAhead);
  auto* master = Own<cBankMasterLogic>("Master", "BankMaster");
  auto* near = static_cast<WalkChar*>(Join("Near", "CrazyGambler", Vector3{0, 0, -200})->GetParent());
  auto* away = static_cast<WalkChar*>(Join("Away", "CrazyGambler", kBehind)->GetParent());
  // Each limit is tried on both sides: a victim with 26 is still worth the attack and one with 25
  // is not; 15 s is still in time and 15.1 s is too late. Away has 100 and fails only by standing
  // behind the master, and no victim at all also ends the attack.
  const struct {
    Entity* victim;
    int money;
    float specialTime;
    bool done;
  } cases[] = {{near, 26, 0, false}, {near, 25, 0, true},  {away, 100, 0, true},
               {near, 100, 15, false}, {near, 100, 15.1f, true}, {user, 26, 0, false},
               {user, 25, 0, true},   {nullptr, 0, 0, true}};
  for (const auto& c : cases) {
    master->SetIdle(false);
    master->SetState(GENCHAR_ATTACK, c.victim);
    // Set after the state, so that the check sees the time of this case.
    master->SetSpecialTime(c.specialTime);
    // A walker carries its own money while the user's is kept by the world, so the amount goes to
    // both and the row counts for either kind of victim.
    near->Money = away->Money = c.money;
    world->Money().money = c.money;
    EXPECT_EQ(master->IsAttackDone(), c.done) << (c.victim ? c.victim->GetName() : "none") << " " << c.money;
  }
}

TEST_F(CharKindsTest, BankMasterAnswersEveryRobberyTheDirectorOnlyWhenNoticed) {
  Entity* user = User(kAhead);
  auto* thief = Join("Thief", "CrazyGambler", kBehind)->GetParent();
  auto* master = Own<cBankMasterLogic>("Master", "BankMaster");
  // Idle, the master lets the thief go but still answers the user. Awake, it turns on the thief as
  // well, though he stands behind it, the amount is 0 and it already has the user as target.
  master->SetIdle(true);
  master->OnRobbed(thief, 0);
  EXPECT_EQ(master->GetState(), GENCHAR_RELAX) << "an idle master minds only the user";
  master->OnRobbed(user, 0);
  EXPECT_EQ(master->GetState(), GENCHAR_ATTACK);
  EXPECT_EQ(master->GetTarget(), user);
  master->SetIdle(false);
  master->OnRobbed(thief, 0);
  EXPECT_EQ(master->GetTarget(), thief);

  auto* director = Own<cBankDirectorLogic>("Director", "BankDirector");
  director->SetIdle(false);
  director->OnRobbed(user, 0);
  EXPECT_EQ(director->GetState(), GENCHAR_RELAX) << "nothing taken, nothing noticed";
}

TEST_F(CharKindsTest, BankersAndMessengersKeepCalmInTheAlarm) {
  // Keeps the user far from the walkers, which stand at the origin, so that the alarm is what they
  // react to.
  User(Vector3{50000, 0, 50000});
  Alarm().On = true;
  for (const char* kind : {"BankDirector", "BankMaster", "Messenger", "CrazyGambler"}) {
    cBaseLogic* logic = Join(kind, kind);
    logic->SetIdle(false);
    logic->Update(cGenCharGroup::kStep);
    // One comparison covers both outcomes: CrazyGambler must be in GENCHAR_ALERT after a single
    // step, and the other three must not.
    EXPECT_EQ(logic->GetState() == GENCHAR_ALERT, std::string(kind) == "CrazyGambler") << kind;
  }
}

} // namespace
