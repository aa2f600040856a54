#include "logic/IndoorPoliceFixture.h"

#include "game/filesys/FileMem.h"
#include "game/logic/Chars/GenCharLogic.h"
#include "game/world/NamedEntityList.h"

#include <cmath>
#include <string>

namespace {

// CreateGear as a level binds it: a walking Gear of that name at the point.
void MakeGearAt(cAbstractFile* params) {
  char name[128] = {};
  Vector3 p;
  params->ReadString(name, sizeof name);
  params->Read(&p.x, 4);
  params->Read(&p.y, 4);
  params->Read(&p.z, 4);
  new Wearer(name, "Gear", p);
}

// A CreateGear that makes nothing.
void MakeNothing(cAbstractFile*) {}

// A CreateGear that also regroups the officer it was called for, into the
// group he is in: his logic is replaced while the police logic uses it.
void MakeGearAndRegroup(cAbstractFile* params) {
  MakeGearAt(params);
  g_World->FindEntity("Police7")->SetEntityList("PoliceSmall");
}

// A CreatePolice that regroups the Gear it was called for.
void RegroupGear(cAbstractFile*) { g_World->FindEntity("Gear5")->SetEntityList("Gear"); }

// Runs a native with texts and a float, as an action event does.
void CallEvent(NativeRoutine routine, const char* first, const char* second, float time) {
  cPy_Function f;
  f.SetNative(routine);
  f.AddParamString(first);
  f.AddParamString(second);
  f.AddParamFloat(time);
  f.Execute();
}

TEST_F(IndoorPoliceTest, WatchOrdersWaitForTheLastOneAndADeathSendsANeighbourAtOnce) {
  MakePlayer(kFarAway);
  cSentinelLogic* a = MakeSentinel("SentinelA", Vector3{0, 0, 0});
  cSentinelLogic* b = MakeSentinel("SentinelB", Vector3{5000, 0, 0});
  Police().SendSentinelToWatch(Vector3{100, 0, 0});
  EXPECT_EQ(a->GetState(), SENTINEL_GOTO_WATCH);
  EXPECT_TRUE(log.Contains("Sending SentinelA to search the area.\n"));

  // Within SentinelNextGotoTime nobody else is sent.
  Steps(9);
  Police().SendSentinelToWatch(Vector3{5100, 0, 0});
  EXPECT_EQ(b->GetState(), SENTINEL_RELAX);

  // The dead one's neighbour goes at once; the dead one leaves its group.
  Entity* deadA = a->GetParent();
  NamedEntityList* group = world->GetEntityList("Sentinel");
  group->OnDeath.AddParamString("SentinelA");
  group->OnDeath.Execute();
  EXPECT_EQ(b->GetState(), SENTINEL_GOTO_WATCH);
  EXPECT_EQ(group->Count(), 1);
  EXPECT_EQ(deadA->GetEntityListName(), nullptr);

  // A death handler for nobody, or for no walking character, changes nothing.
  MakeShip("Ship");
  for (const char* name : {"Nobody", "Ship"}) {
    group->OnDeath.AddParamString(name);
    group->OnDeath.Execute();
  }
  EXPECT_TRUE(log.Contains("the dead sentinel 'Nobody' is not found"));
  EXPECT_TRUE(log.Contains("the dead sentinel 'Ship' is not a walking character"));
  EXPECT_EQ(group->Count(), 1);

  // A point that is no point sends nobody.
  Police().SendSentinelToWatchNow(Vector3{std::nanf(""), 0, 0});
  EXPECT_TRUE(log.Contains("no sentinel is sent to watch the point"));
}

TEST_F(IndoorPoliceTest, OnlyTheFirstSentinelInGroupOrderDealsWithThePlayer) {
  MakePlayer(Vector3{0, 0, -500});
  // The group lists the last to join first.
  cSentinelLogic* second = MakeSentinel("Second", Vector3{100, 0, 0});
  cSentinelLogic* first = MakeSentinel("First", Vector3{-100, 0, 0});
  AlarmOnAndWanted();
  Steps(1);
  EXPECT_EQ(first->GetState(), SENTINEL_ACUSE);
  EXPECT_EQ(second->GetState(), SENTINEL_RELAX);
  EXPECT_TRUE(Police().sentinelBusy);
  EXPECT_EQ(Police().alarmDemand, 1);
  // The busy sentinel holds every watch order back.
  EXPECT_GT(Police().OrderTimer(), 0);
  Police().SendSentinelToWatch(Vector3{100, 0, 0});
  EXPECT_EQ(second->GetState(), SENTINEL_RELAX);

  // Out of sight the accusation ends after SentinelAcuseTime, searching.
  world->GetPlayer(0)->SetPos(Vector3{0, 0, 500});
  int steps = 0;
  while (first->GetState() == SENTINEL_ACUSE && steps < 20) {
    Steps(1);
    ++steps;
  }
  EXPECT_EQ(first->GetState(), SENTINEL_SEARCH);
  EXPECT_EQ(steps, 7); // 3 s of half-second ticks, ended at the next
}

TEST_F(IndoorPoliceTest, AccusingNeedsTheAlarmAndAFreeSentinel) {
  MakePlayer(kFarAway);
  cSentinelLogic* s = MakeSentinel("Sentry", Vector3{0, 0, 0});
  EXPECT_FALSE(Police().SendSentinelToAccuse(false)) << "alarm off";
  AlarmOnAndWanted();
  EXPECT_TRUE(Police().SendSentinelToAccuse(false));
  EXPECT_EQ(s->GetState(), SENTINEL_ACUSE);
  EXPECT_TRUE(log.Contains("Sending Sentry to acuse the main character.\n"));
  EXPECT_FALSE(Police().SendSentinelToAccuse(false)) << "already accusing";
}

TEST_F(IndoorPoliceTest, NearestGearAttacksUnlessTwoAlreadyDo) {
  WalkChar* target = MakeWearing("Thief", "Human", Vector3{0, 0, 0});
  MakePlayer(kFarAway);
  cGearLogic* near = MakeGear("GearNear", Vector3{500, 0, 0});
  cGearLogic* far = MakeGear("GearFar", Vector3{3000, 0, 0});

  ShowModels(false);
  Police().GearAttack(target, true);
  EXPECT_EQ(near->GetState(), GEAR_RELAX) << "a target nobody saw";

  ShowModels(true);
  Police().GearAttack(target, true);
  EXPECT_EQ(near->GetState(), GEAR_CHASE);
  EXPECT_EQ(near->GetTarget(), target);
  EXPECT_TRUE(log.Contains("cIntPoliceLogic : Gear:'GearNear' Attack 'Thief'\n"));

  // Two Gears attacking: nobody more is sent.
  cGearLogic* third = MakeGear("GearThird", Vector3{-200, 0, 0});
  far->SetState(GEAR_ATTACK, target);
  Steps(1);
  ASSERT_EQ(Police().AttackingGears(), 2);
  Police().GearAttack(target, false);
  EXPECT_EQ(third->GetState(), GEAR_RELAX);
  Police().GearAttack(nullptr, false);
}

// A small officer 300 from the origin, whom the Gear attack may turn.
class FusionTest : public IndoorPoliceTest {
protected:
  WalkChar* MakeOfficer7() {
    WalkChar* officer = MakeWearing("Police7", "Police", Vector3{300, 0, 0});
    officer->SetEntityList("PoliceSmall");
    officer->GetCharAI()->EnableReposition(true, false);
    return officer;
  }
};

// With no Gear in reach (none at all here) the officer nearest to the
// target becomes one.
TEST_F(FusionTest, ANearerOfficerTurnsIntoAGearAndBack) {
  WalkChar* target = MakeWearing("Thief", "Human", Vector3{0, 0, 0});
  MakePlayer(kFarAway);
  WalkChar* officer = MakeOfficer7();
  officer->Sphere().SetRadius(40);

  // Without CreateGear the officer stays as he was.
  Police().GearAttack(target, false);
  EXPECT_TRUE(log.Contains("'Police7' cannot turn into 'Gear7': CreateGear is not bound"));
  EXPECT_FALSE(officer->Invulnerable);

  // A CreateGear that makes no Gear gives him back his collision and arrow.
  gvCreateGear.value.SetNative(MakeNothing);
  const int mask = officer->GetCMask();
  Police().GearAttack(target, false);
  EXPECT_TRUE(log.Contains("CreateGear made no walking character 'Gear7'"));
  EXPECT_FALSE(officer->Invulnerable);
  EXPECT_EQ(officer->GetCMask(), mask);
  EXPECT_EQ(officer->Sphere().GetRadius(), 40);
  EXPECT_TRUE(officer->Arrow().ArrowCanUse);

  gvCreateGear.value.SetNative(MakeGearAt);
  Police().GearAttack(target, false);
  auto* made = static_cast<WalkChar*>(world->FindEntity("Gear7"));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Invulnerable);
  EXPECT_TRUE(officer->Invulnerable);
  EXPECT_EQ(officer->Sphere().GetRadius(), 0);
  EXPECT_FALSE(Police().CanFuse(officer)) << "his Gear exists";

  // The end of the Fusion frees the Gear and removes the officer.
  CallEvent(cIntPoliceLogic::Police2GearEnd, "Police7", "", 1.0f);
  EXPECT_FALSE(made->Invulnerable);
  EXPECT_FALSE(officer->Delete()) << "already queued for deletion";

  CallEvent(cIntPoliceLogic::Police2GearEnd, "Police9", "x", 1.0f);
  EXPECT_TRUE(log.Contains("ERROR!:Police2GearEnd('Police9','x',1.000000):\n\tEntity Not found!\n"));
  CallEvent(cIntPoliceLogic::Police2GearEnd, "Thief", "", 0);
  EXPECT_TRUE(log.Contains("no walking officer with its Gear ''"));
  EXPECT_TRUE(target->Delete()) << "kept";
}

TEST_F(FusionTest, CallbacksThatRegroupTheActingCharacterReplaceItsLogicSafely) {
  WalkChar* target = MakeWearing("Thief", "Human", Vector3{0, 0, 0});
  MakePlayer(kFarAway);
  WalkChar* officer = MakeOfficer7();
  cBaseLogic* before = GetCharLogic(officer);
  gvCreateGear.value.SetNative(MakeGearAndRegroup);
  Police().GearAttack(target, false);
  ASSERT_NE(world->FindEntity("Gear7"), nullptr);
  EXPECT_NE(GetCharLogic(officer), before);

  cGearLogic* gear = MakeGear("Gear5", Vector3{100, 0, 0});
  gvCreatePolice.value.SetNative(RegroupGear);
  gvGear2PoliceAlways.value = 1;
  gear->ResetOrigin(gear->GetParent());
  EXPECT_NE(GetCharLogic(world->FindEntity("Gear5")), static_cast<cBaseLogic*>(gear));
  Steps(2);
}

TEST_F(IndoorPoliceTest, CounterpartNamesSwapThePrefix) {
  const struct {
    const char* name;
    bool officer;
    const char* counterpart; // "" none
  } cases[] = {{"Police7", true, "Gear7"},     {"PoliceHall_2", true, "GearHall_2"}, {"Police", true, ""},
               {"Pol", true, ""},              {"Gear3", false, "Police3"},          {"Gear", false, ""},
               {"XXXXab", false, "Policeab"}};
  for (const auto& c : cases) {
    char out[cIntPoliceLogic::kCounterpartNameSize];
    const bool made = c.officer ? cIntPoliceLogic::GearNameOf(c.name, out, sizeof out)
                                : cIntPoliceLogic::PoliceNameOf(c.name, out, sizeof out);
    EXPECT_EQ(made, *c.counterpart != 0) << c.name;
    EXPECT_STREQ(out, c.counterpart) << c.name;
  }
}

TEST_F(IndoorPoliceTest, BelligerenceStagesFightsOnlyAboveOneAndWithTheAlarmOff) {
  MakePlayer(kFarAway);
  cGearLogic* a = MakeGear("GearA", Vector3{0, 0, 0});
  cGearLogic* b = MakeGear("GearB", Vector3{500, 0, 0});
  const struct {
    int belligerence;
    bool alarm;
    bool fights;
  } cases[] = {{0, false, false}, {1, false, false}, {100, true, false}, {100, false, true}};
  for (const auto& c : cases) {
    gvPoliceLogicBelligerant.value = c.belligerence;
    Alarm().On = c.alarm;
    for (int step = 0; step < 40; ++step) {
      a->ApplyDefaultState();
      b->ApplyDefaultState();
      Steps(1);
      ASSERT_EQ(a->GetState() == GEAR_ATTACK, c.fights) << c.belligerence << " step " << step;
      if (c.fights) {
        EXPECT_EQ(a->GetTarget(), b->GetParent());
      }
    }
  }
}

} // namespace
