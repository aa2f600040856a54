#include "logic/CharActFixture.h"
#include "logic/ListeningLogic.h"

#include "game/logic/CharView.h"
#include "game/logic/Chars/GenCharGroup.h"
#include "game/logic/Logic.h"
#include "game/logic/Police/SentinelLogic.h"
#include "game/world/NamedEntityList.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The least kind: each state it takes becomes a patrol order.
class PatrolLogic : public ListeningLogic {
public:
  using ListeningLogic::ListeningLogic;
  bool SetState(int state, Entity* target) override {
    if (!cBaseLogic::SetState(state, target)) return false;
    GetParent()->GetCharAI()->SetState(PATROL_ZONE_CHAR, 0.f, 0.f, 0.f, 100.0, 1.0, 1);
    return true;
  }
};

// A kind that notes the name of each character it steps, then runs what the
// test gives it (standing for a script callback of the step).
class SteppingLogic : public PatrolLogic {
public:
  using PatrolLogic::PatrolLogic;
  static std::vector<std::string> steps;
  static std::function<void(const std::string&)> onStep;
  void Update(float) override {
    const std::string name = GetParent()->GetName();
    steps.push_back(name);
    if (onStep) onStep(name);
  }
};
std::vector<std::string> SteppingLogic::steps;
std::function<void(const std::string&)> SteppingLogic::onStep;

// A walking character that answers its view pitch and its look axis, and
// touches the entity it is told to.
class Feeler : public WalkChar {
public:
  explicit Feeler(const char* name) : WalkChar(name, 0, 0, 0) { SetAI(new cAIChar(this, nullptr)); }
  const char* GetActiveClassName() override { return "Human"; }
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override {
    if (std::strcmp(name, "ViewAng") != 0 || set) return WalkChar::GetSetVector(name, x, y, z, set);
    *x = pitchDegrees;
    *y = *z = 0;
    return true;
  }
  bool GetSetFloat(const char* name, double* value, bool set) override {
    if (std::strcmp(name, "InCtrl_VRot") != 0) return WalkChar::GetSetFloat(name, value, set);
    if (set) lookAxis = *value;
    else *value = lookAxis;
    return true;
  }
  void Touch(const char* name) { CollideEntity.SetByName(name); }
  double pitchDegrees = 0;
  double lookAxis = 99;
};

using CharLogicTest = LogicTest;

TEST_F(CharLogicTest, SameStateAndTargetOnAnActiveLogicChangeNothing) {
  WalkChar* walker = MakeWalker("Walker");
  Car* ship = MakeShip("Ship");
  PatrolLogic logic(walker);
  EXPECT_TRUE(logic.IsIdle());
  EXPECT_TRUE(logic.SetState(2, ship));
  EXPECT_FALSE(logic.SetState(2, ship));
  EXPECT_EQ(OrdersOf(walker), std::vector<int>{PATROL_ZONE_CHAR});
  EXPECT_TRUE(logic.SetState(2, nullptr));

  // Idle, the same call wakes it and orders again; always locked, it stays
  // idle.
  logic.SetIdle(true);
  EXPECT_EQ(walker->GetCharAI()->GetState(), STATIC_CHAR);
  EXPECT_TRUE(logic.SetState(2, nullptr));
  int on = 1;
  EXPECT_TRUE(logic.GetSetInt("AlwaysLock", &on, true));
  EXPECT_FALSE(logic.SetState(3, nullptr));
  EXPECT_TRUE(logic.IsIdle());
}

TEST_F(CharLogicTest, AttributesAndTheRadiusRefreshOnlyAPatrolThatChanged) {
  WalkChar* walker = MakeWalker("Walker", Vector3{10, 20, 30});
  MakeShip("Ship");
  PatrolLogic logic(walker);
  double x, y, z;
  ASSERT_TRUE(logic.GetSetVector("Origin", &x, &y, &z, false));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(z, 30);
  const char* target = "Ship";
  ASSERT_TRUE(logic.GetSetString("Target", &target, true));
  EXPECT_EQ(logic.GetTarget(), world->FindEntity("Ship"));
  const size_t orders = OrdersOf(walker).size();
  double radius = gvDefActionRadius.value;
  logic.GetSetFloat("ActionRadius", &radius, true);
  EXPECT_EQ(OrdersOf(walker).size(), orders);
  radius = 10;
  logic.GetSetFloat("ActionRadius", &radius, true);
  EXPECT_EQ(OrdersOf(walker).size(), orders + 1);
  int state = 7;
  logic.GetSetInt("State", &state, true);
  EXPECT_EQ(logic.GetState(), 7);
  EXPECT_EQ(OrdersOf(walker).size(), orders + 1);
  target = "";
  logic.GetSetString("Target", &target, true);
  EXPECT_EQ(logic.GetTarget(), nullptr);
  EXPECT_FALSE(logic.GetSetInt("Unknown", &state, false));
}

TEST_F(CharLogicTest, CharLogicIsFoundOnlyOnWalkers) {
  EXPECT_EQ(GetCharLogic(nullptr), nullptr);
  EXPECT_EQ(GetCharLogic(MakeShip("Ship")), nullptr);
  WalkChar* walker = MakeWalker("Walker");
  EXPECT_EQ(GetCharLogic(walker), nullptr);
  // A walker that holds a logic of another kind has no character logic.
  world->CreateEntityList("Plain")->SetLocalLogicCreator([](Entity*) { return new cLogic; });
  ASSERT_TRUE(walker->SetEntityList("Plain"));
  ASSERT_NE(walker->GetLocalLogic(), nullptr);
  EXPECT_EQ(GetCharLogic(walker), nullptr);
}

// A group step steps each member once, the newest first, and only members:
// whoever left the group or was deleted before is skipped, and members a
// step regroups are met where they stand then (the walk ends when both the
// stepping member and the next one have left).
TEST_F(CharLogicTest, GroupStepMeetsEachMemberOnceWhateverItsStepsRegroup) {
  using Steps = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void()> before;
    std::function<void(const std::string&)> onStep;
    Steps steps;
  };
  const auto regroup = [this](const char* name, const char* group) {
    world->FindEntity(name)->SetEntityList(group);
  };
  const Case cases[] = {
      {"as they joined", {}, {}, {"E", "D", "C", "B", "A"}},
      {"left and deleted before",
       [&] {
         regroup("B", "");
         world->FindEntity("D")->Delete();
         world->Update(0);
       },
       {},
       {"E", "C", "A"}},
      {"the next one leaves", {}, [&](const std::string& n) { if (n == "D") regroup("C", ""); },
       {"E", "D", "B", "A"}},
      {"the stepping one leaves and one joins", {},
       [&](const std::string& n) {
         if (n != "D") return;
         regroup("D", "");
         regroup("Late", "Steppers");
       },
       {"E", "D", "C", "B", "A"}},
      {"one stepped already goes to another group and back", {},
       [&](const std::string& n) {
         if (n != "C") return;
         regroup("E", "Plain");
         regroup("E", "Steppers");
       },
       {"E", "D", "C", "B", "A"}},
      {"the stepping one and the next leave", {},
       [&](const std::string& n) {
         if (n != "C") return;
         regroup("C", "");
         regroup("B", "");
       },
       {"E", "D", "C"}},
  };
  world->CreateEntityList("Steppers")->SetLocalLogicCreator(
      [](Entity* e) -> cLogic* { return new SteppingLogic(static_cast<WalkChar*>(e)); });
  world->CreateEntityList("Plain");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"A", "B", "C", "D", "E"}) ASSERT_TRUE(MakeWalker(name)->SetEntityList("Steppers"));
    MakeWalker("Late");
    if (c.before) c.before();
    SteppingLogic::steps.clear();
    SteppingLogic::onStep = c.onStep;
    UpdateMemberLogics(world->GetEntityList("Steppers"), 0.1f);
    SteppingLogic::onStep = nullptr;
    EXPECT_EQ(SteppingLogic::steps, c.steps);
    for (const char* name : {"A", "B", "C", "D", "E", "Late"})
      if (Entity* e = world->FindEntity(name)) e->Delete();
    world->Update(0);
  }
}

// A viewer sees a point within the distance (the limit included) and within
// half of each field around its heading. A walker looking down, whether asked
// as an object or as any entity, and an entity without a heading of its own
// (looking level) each see their own points.
TEST_F(CharLogicTest, PointsInViewOfTheHeading) {
  WalkChar* walker = MakeWalker("Looker");
  walker->SetViewAng(Vector3{1.0f, 0, 0});
  Entity* camera = world->CreateEntity("Camera0", 0, 0, 0, "Cam");
  ASSERT_NE(camera, nullptr);
  const struct {
    Vector3 point;
    bool byWalker, byCamera;
  } cases[] = {{{0, 0, -500}, false, true},   {{0, 0, -800}, false, true},   {{0, 600, -500}, true, false},
               {{0, 640, -480}, true, false}, {{0, 600, -700}, false, false}, {{0, 0, 500}, false, false},
               {{300, 0, -500}, false, true}, {{600, 0, -300}, false, false}};
  constexpr float kField = kPi / 2;
  for (const auto& c : cases) {
    const Vector3& p = c.point;
    EXPECT_EQ(IsPointInView(walker, p, 800, kField, kField, false), c.byWalker) << p.x << " " << p.y << " " << p.z;
    EXPECT_EQ(IsPointInView(static_cast<Entity*>(walker), p, 800, kField, kField, false), c.byWalker)
        << p.x << " " << p.y << " " << p.z;
    EXPECT_EQ(IsPointInView(camera, p, 800, kField, kField, false), c.byCamera) << p.x << " " << p.y << " " << p.z;
  }
}

// Pushing against something for more than 10 s with the alarm off calls the
// police on it, or on the pusher when it pushes a Gear or one shown on radar:
// the sentinel goes to attack that one.
TEST_F(CharLogicTest, LongContactCallsThePoliceOnTheObstacle) {
  const struct {
    const char* touching;
    bool alarm;
    const char* spared;
    const char* victim; // null: no call
  } cases[] = {
      {"Other", false, "", "Other"},      {"Gear1", false, "", "Pusher"}, {"Marked", false, "", "Pusher"},
      {"Player", false, "", nullptr},     {"Other", true, "", nullptr},   {"Nobody", false, "", nullptr},
      {"Other", false, "Human", nullptr},
  };
  (new Wearer("Other", "Human"))->SetEntityList("GenChars");
  new Wearer("Gear1", "Gear");
  Wearer* marked = new Wearer("Marked", "Human");
  marked->SetEntityList("GenChars");
  marked->RadarShow = 1;
  world->SetPlayer(new Wearer("Player", "Dtritus"));
  Feeler* pusher = new Feeler("Pusher");
  pusher->SetEntityList("GenChars");
  Wearer* watcher = new Wearer("Watcher", "Sentinel", Vector3{0, 0, 3000});
  watcher->SetEntityList("Sentinel");
  auto* sentinel = static_cast<cSentinelLogic*>(GetCharLogic(watcher));
  world->CreateEntity("Camera0", 0, 0, 0, "Cam");
  ASSERT_EQ(world->SetCam(0, "Camera0"), 0);
  for (const auto& c : cases) {
    PatrolLogic logic(pusher);
    pusher->Touch(c.touching);
    Alarm().On = c.alarm;
    gvNotCleanableByGear.value.Assign(c.spared);
    sentinel->ApplyDefaultState();
    for (int second = 0; second < 10; ++second) logic.Update(1.0f);
    EXPECT_EQ(sentinel->GetState(), SENTINEL_RELAX) << c.touching;
    logic.Update(1.0f);
    Entity* victim = c.victim ? world->FindEntity(c.victim) : nullptr;
    EXPECT_EQ(sentinel->GetState(), victim ? SENTINEL_ATTACK_NPC : SENTINEL_RELAX) << c.touching << " " << c.alarm;
    EXPECT_EQ(sentinel->GetTarget(), victim) << c.touching << " " << c.alarm << " " << c.spared;
  }
  gvNotCleanableByGear.value.Assign("");
}

using CharEffectTest = CharActTest;

// A Flashed action locks and idles the logic with its AI static; its end
// resumes the state, unless the logic is always locked.
TEST_F(CharEffectTest, FlashedCharacterStopsUntilTheFlashEnds) {
  for (bool always : {false, true}) {
    WalkChar* walker = MakeWearing(always ? "Always" : "Walker", "Kind");
    PatrolLogic logic(walker);
    logic.SetState(1, nullptr);
    int on = always ? 1 : 0;
    logic.GetSetInt("AlwaysLock", &on, true);
    walker->GetActCtrl()->SetAction("FlashedByLight", true, 1.0f);
    logic.Update(0.1f);
    int locked = 0;
    logic.GetSetInt("Lock", &locked, false);
    EXPECT_EQ(locked, 1);
    EXPECT_TRUE(logic.IsIdle());
    EXPECT_EQ(walker->GetCharAI()->GetState(), STATIC_CHAR);

    RunActions(walker, 2 * kOneShot);
    ASSERT_TRUE(walker->GetActCtrl()->IsPlaying("Relax"));
    logic.Update(0.1f);
    logic.GetSetInt("Lock", &locked, false);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(logic.IsIdle(), always);
    EXPECT_EQ(walker->GetCharAI()->GetState(), always ? STATIC_CHAR : PATROL_ZONE_CHAR);
  }
}

// The effect actions lock the character by how their names begin; names
// that only begin like them leave it free. Only Dazed dazes: after the awake
// time the character wakes with DazedEnd.
TEST_F(CharEffectTest, EffectActionsLockByHowTheirNamesBegin) {
  const struct {
    const char* action;
    bool locks, dazes;
  } cases[] = {{"CrazyDance", true, false}, {"Crazy", true, false},     {"FlashedByLight", true, false},
               {"DazedLoop", true, true},   {"Crazed", false, false},   {"Flash", false, false},
               {"Daze", false, false},      {"Dance", false, false},    {"Relax", false, false}};
  MakeLoopingClass("Effects", {"Relax", "CrazyDance", "Crazy", "FlashedByLight", "DazedLoop", "Crazed", "Flash", "Daze",
                               "Dance", "DazedEnd"});
  for (const auto& c : cases) {
    WalkChar* walker = MakeWearing(c.action, "Effects");
    PatrolLogic logic(walker);
    ASSERT_TRUE(walker->GetActCtrl()->SetAction(c.action, true, 1.0f)) << c.action;
    EXPECT_EQ(logic.CheckEffect(), c.locks) << c.action;
    logic.Update(gvLogicAwakeTime.value + 1.0f);
    EXPECT_EQ(walker->GetActCtrl()->IsPlaying("DazedEnd"), c.dazes) << c.action;
  }
}

// An idle character playing Relax turns its view back to the level; an
// active one is left to its AI.
TEST_F(CharEffectTest, IdleRelaxingCharacterLevelsItsGaze) {
  MakeClass("Kind");
  Feeler* walker = new Feeler("Looker");
  walker->SetActCtrl("Kind");
  PatrolLogic logic(walker);
  const struct {
    double pitchDegrees;
    double axis;
  } cases[] = {{30, -0.2 * 30 * M_PI / 180}, {-20, 0.2 * 20 * M_PI / 180}, {5, 0}};
  for (const auto& c : cases) {
    walker->pitchDegrees = c.pitchDegrees;
    logic.Update(0.1f);
    EXPECT_NEAR(walker->lookAxis, c.axis, 1e-5) << c.pitchDegrees;
  }
  logic.SetState(1, nullptr);
  walker->lookAxis = 99;
  walker->pitchDegrees = 30;
  logic.Update(0.1f);
  EXPECT_EQ(walker->lookAxis, 99);
}

} // namespace
