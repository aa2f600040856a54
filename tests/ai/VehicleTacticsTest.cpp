// A ship agent's tactics, with a fixed seed: the hook at the map, flight
// from damage (straight, or after a hook manoeuvre), the trip to a life
// item and the race hook at a rival ahead.
#include "ai/TrafficFixture.h"
#include "game/entities/Game/Item.h"
#include "game/logic/Manager/LogicManager.h"

namespace {

class TacticsTest : public TrafficAITest {
protected:
  void SetUp() override {
    TrafficAITest::SetUp();
    target = MakeShip("Target", Vector3{0, 0, -6000});
    agent = Agent("Fighter", VehicleTraffic::kMedium);
  }
  // An ASSERT in a helper leaves just the helper, so the calling test goes on after a failure
  // here. On success the agent has its target and is in the chase that the tests start from.
  void Fight() {
    ASSERT_TRUE(agent->ForceState(FIGHTING, Objective(target)));
    ASSERT_EQ(agent->GetInternalState(), CHASE_SHOOTING);
  }
  // Puts an entity into the world and a life record with the same name into the item list; the
  // agent reports its choice by that name.
  item* LifeItem(const char* name, const Vector3& p) {
    auto* pickUp = static_cast<item*>(g_World->CreateEntity(name, p.x, p.y, p.z, "item"));
    InfItemRecord r;
    r.name = HeapString(name);
    g_World->Logic().Items().AddLife(r);
    return pickUp;
  }
  Car* target = nullptr;
  TrafficAgent* agent = nullptr;
};

TEST_F(TacticsTest, TheMapHookFiresOnlyWithItsChanceLevel) {
  // A wall 3000 ahead of a ship that accelerates, its steer point far.
  map.solids.push_back({Vector3{-50000, -50000, 16900}, Vector3{50000, 50000, 17000}});
  agent->GetShip()->SetPos(Vector3{0, 0, 20000});
  agent->GetShip()->Control().Acc = 1;
  for (int level : {0, 10}) {
    agent->GetVehicleBehaviour()->FACTOR_HOOK_MAP = level;
    bool hooked = false;
    // Chance decides each try, so level 10 gets up to 50 of them; at level 0 all 50 have to fail.
    for (int i = 0; i < 50 && !hooked; ++i)
      hooked = agent->HookMapControl(cAIVehicleShootControl::SHOOT_NONE, cAIVehicleShootControl::CM_NONE);
    EXPECT_EQ(hooked, level == 10) << level;
    if (hooked) {
      // The ship is at z = 20000 and the wall at lower z, so the hook has to land on the nearer
      // face at 17000.
      EXPECT_NEAR(agent->GetShip()->Weapons().GetTargetPoint()->z, 17000, 1.0f);
    }
  }
}

TEST_F(TacticsTest, HeavyDamageSendsTheShipAwayStraightOrAfterAHook) {
  // The first round ends in GET_AWAY; Fight forces the agent back into the chase for the second.
  for (int percent : {0, 100}) {
    agent->OwnLaser();
    VehicleBehaviour& b = *agent->GetVehicleBehaviour();
    b.USE_PERC_HOOK_GET_AWAY = percent;
    b.FACTOR_DAMAGE_GET_AWAY = 0.1f;
    // Read before the fight, since the manoeuvre sets CONTROL_AIM to 10 and has to give this value
    // back.
    const int aim = agent->GetControlBehaviour()->CONTROL_AIM;
    Fight();
    agent->GetShip()->Life -= 50;
    agent->ItemsFighting();
    if (percent == 0) {
      EXPECT_EQ(agent->GetCurrentState(), GET_AWAY);
      continue;
    }
    ASSERT_EQ(agent->GetCurrentState(), FIGHTING_HOOK);
    EXPECT_EQ(agent->GetHookPurpose(), 1);
    EXPECT_EQ(agent->GetControlBehaviour()->CONTROL_AIM, 10);
    // Hook time is added by hand, so the next tick finds the manoeuvre over and goes on to the
    // flight it was made for.
    agent->AddHookTime(1.1f);
    agent->TickFightingHook();
    EXPECT_EQ(agent->GetCurrentState(), GET_AWAY);
    EXPECT_EQ(agent->GetControlBehaviour()->CONTROL_AIM, aim) << "the aim comes back";
    EXPECT_EQ(agent->GetHookPurpose(), 0);
    agent->GetShip()->Life += 50;
  }
}

TEST_F(TacticsTest, AHurtFighterFetchesTheNearestLifeItemAndComesBack) {
  item* near = LifeItem("LifeNear", Vector3{3000, 0, 0});
  LifeItem("LifeFar", Vector3{30000, 0, 0});
  agent->GetVehicleBehaviour()->FACTOR_DAMAGE_ITEM_LIFE = 0.9f;
  Car* ship = agent->GetShip();
  // Full life lets the fight begin as a plain chase; the drop to half further down is what sends
  // the ship to the item.
  ship->Life = ship->MaxLife;
  Fight();
  EXPECT_EQ(agent->GetNearestItemLife(), near);
  ship->Life = ship->MaxLife / 2;
  agent->ItemsFighting();
  ASSERT_EQ(agent->GetInternalState(), FINISHING_LINE_LIFE);
  EXPECT_EQ(agent->GetLifeItemName(), "LifeNear");
  // Taken by another ship: the trip turns to the next item, looked up anew.
  near->rTime = 5;
  agent->ItemsFighting();
  EXPECT_EQ(agent->GetLifeItemName(), "LifeFar");
  EXPECT_EQ(agent->GetInternalState(), FINISHING_LINE_LIFE);
  // Taken by the ship itself: back to the chase.
  static_cast<item*>(g_World->FindEntity("LifeFar"))->rTime = 5;
  // Both items are taken now and the ship is whole, so the trip ends and the chase goes on.
  ship->Life = ship->MaxLife;
  agent->ItemsFighting();
  EXPECT_EQ(agent->GetInternalState(), CHASE_SHOOTING);
  EXPECT_FALSE(agent->IsSeekingLife());
  EXPECT_EQ(agent->GetNearestItemLife(), nullptr) << "no item is available";
}

TEST_F(TacticsTest, ARacerHooksTheFirstRivalAheadAndGivesUpAfterFifteenSeconds) {
  Car* behind = MakeShip("Behind", Vector3{0, 0, 4000});
  Car* ahead = MakeShip("Ahead", Vector3{500, 0, -4000});
  Car* second = MakeShip("Second", Vector3{-500, 0, -5000});
  // The list also holds the ship itself and the rival behind it, which the choice has to pass
  // over. The race point lies at lower z, so ahead means a smaller z.
  for (Entity* e : {static_cast<Entity*>(behind), static_cast<Entity*>(agent->GetShip()),
                    static_cast<Entity*>(ahead), static_cast<Entity*>(second)})
    group->AddEnemy(e);
  agent->GetVehicleBehaviour()->CONTROL_HOOK_RACE = 10;
  ASSERT_TRUE(agent->ForceState(RACE, Point(Vector3{0, 0, -100000}, 2000)));
  agent->GetShip()->Control().Acc = 1;
  agent->SetStep(0.25f);
  agent->FrameRace();
  EXPECT_EQ(agent->GetObjective(), ahead);
  EXPECT_EQ(agent->GetInternalState(), CHASE_SHOOTING);
  // Fifteen seconds are added at once instead of stepped; the next frame drops the rival and
  // steers for the race point again.
  agent->AddHookTime(15.0f);
  agent->FrameRace();
  EXPECT_EQ(agent->GetObjective(), nullptr);
  EXPECT_EQ(agent->GetInternalState(), FINISHING_LINE);
  EXPECT_NEAR(agent->GetControl()->GetObjective().z, -100000, 1.0f) << "back on the race point";
}

} // namespace
