// Traffic lanes and accelerators on the sample map: two rooms of 1000 x 1000
// side by side along x, walls 300 high; the wall at x = 1000 has a doorway
// over z = 425 .. 575 up to y = 200.
#include "game/ai/AI.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/world/Mundo.h"
#include "game/entities/Obj.h"
#include "game/entities/Vehicle/VehicleNetState.h"
#include "game/entities/Vehicle/VehicleTraffic.h"
#include "game/filesys/Packs.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/WorldGVars.h"
#include "support/NetRole.h"
#include "support/TempDir.h"
#include "vehicle/ShipFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A ship that can be given an AI object.
class TestShip : public Car {
public:
  using Car::Car;
  void GiveAI() { SetAI(new cAI(this)); }
};

class TrafficTest : public ShipTest {
protected:
  // OLVEX_SAMPLE_DATA must be set, since a std::string cannot be built from a null pointer. The
  // map is loaded before the base fixture and the ship are set up, so the ship starts with walls
  // to collide with.
  void SetUp() override {
    const std::string levels = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Levels";
    std::filesystem::copy(levels, dir_.File("Levels"), std::filesystem::copy_options::recursive);
    OpenPackFile("Data", "", 0);
    gMundo = new CMundo;
    gMundo->LoadFloor("Levels/Menu/Map/Map3D.m3d", Vector3{1, 1, 1});
    ShipTest::SetUp();
    ship = new TestShip("Lane", 0, 0, 0);
  }
  // Undoes SetUp in reverse: the base fixture goes first while the map still exists, then the map,
  // then the packs. Clearing gMundo keeps a dangling pointer from reaching the next test.
  void TearDown() override {
    ShipTest::TearDown();
    delete gMundo;
    gMundo = nullptr;
    ClosePacks();
  }
  // A lane along x at the height of the wall above the doorway.
  void OnLane(float laneZ) {
    // A height of 250 lies above the doorway's top at 200 and below the wall's at 300, so a ship
    // crossing x = 1000 meets solid wall even at z = 500.
    VehicleTraffic& t = ship->Traffic();
    t.SetActive(true);
    t.Begin = Vector3{0, 250, laneZ};
    t.End = Vector3{2000, 250, laneZ};
  }

  ScopedTempDir dir_;
  TestShip* ship = nullptr;
};

// The step is scaled by 5600 / speed, but never stretched. At 11200 half of the 100 units are
// covered, ending at x = 250; at 5600 and at 100 the whole step is kept. MoveSphere answers true
// when it shortened the step.
TEST_F(TrafficTest, ALaneCutsTheStepToItsSpeed) {
  OnLane(500);
  VehicleTraffic& t = ship->Traffic();
  const Vector3 from{200, 250, 500}, to{300, 250, 500};
  struct Case {
    float speed;
    float reachedX;
    bool cut;
  } cases[] = {{11200, 250, true}, {5600, 300, false}, {100, 300, false}};
  for (const Case& c : cases) {
    Vector3 out;
    EXPECT_EQ(t.MoveSphere(from, to, 90, out, c.speed, nullptr), c.cut) << c.speed;
    EXPECT_FLOAT_EQ(out.x, c.reachedX) << c.speed;
    EXPECT_TRUE(t.LastMoveInCapsule());
  }
}

// The same step through the wall at x = 1000 is tried off the lane, on it, beside it and with
// collision ignored. The speed of 0 keeps the lane's speed limit out of the result.
TEST_F(TrafficTest, InsideItsCapsuleAShipPassesWallsOutsideItSlides) {
  const Vector3 from{900, 250, 500}, to{1100, 250, 500};
  Vector3 out;
  VehicleTraffic& t = ship->Traffic();
  EXPECT_TRUE(t.MoveSphere(from, to, 50, out, 0, nullptr)) << "off the lane: the wall stops the ship";
  EXPECT_LT(out.x, 1000);

  OnLane(500);
  EXPECT_FALSE(t.MoveSphere(from, to, 50, out, 0, nullptr));
  EXPECT_FLOAT_EQ(out.x, 1100) << "through the wall inside the capsule";

  // The capsule test allows for the ship's own radius. The lane lies 50 (radius) plus the
  // capsule's width plus 10 away from the ship, so the sphere misses the capsule by 10.
  OnLane(500 + 50 + gvNTrafficCapsule.value + 10);
  EXPECT_TRUE(t.MoveSphere(from, to, 50, out, 0, nullptr));
  EXPECT_LT(out.x, 1000) << "one step outside the capsule the map counts again";
  EXPECT_FALSE(t.LastMoveInCapsule());

  t.SetIgnoreCollision(true);
  EXPECT_FALSE(t.MoveSphere(from, to, 50, out, 0, nullptr));
  EXPECT_FLOAT_EQ(out.x, 1100) << "ignoring collision skips every test";
}

// Other ships are skipped only if the lane is active, the global switch is on and no AI outside
// the traffic state flies the ship. Each check breaks one of these conditions.
TEST_F(TrafficTest, LaneTrafficSkipsOtherShipsOnlyWhenAllowed) {
  VehicleTraffic& t = ship->Traffic();
  EXPECT_TRUE(t.AllowsEntityCollision()) << "off the lane";
  OnLane(500);
  EXPECT_FALSE(t.AllowsEntityCollision());
  const int skip = gvUseTrafficCollisionSkip.value;
  gvUseTrafficCollisionSkip = 0;
  EXPECT_TRUE(t.AllowsEntityCollision());
  // The switch has to be back on here, or the AI check below would pass because of the switch
  // instead of the AI.
  gvUseTrafficCollisionSkip = skip;
  ship->GiveAI();
  EXPECT_TRUE(t.AllowsEntityCollision()) << "an AI that drives no traffic state";
}

// Type names match without regard to case and read back in their own spelling. An unknown name is
// refused and the former type stays; a nonzero Traf_Active is stored as 1.
TEST_F(TrafficTest, TrafAttributes) {
  const char* type = "heavy";
  EXPECT_TRUE(ship->GetSetString("Traf_Type", &type, true));
  EXPECT_TRUE(ship->GetSetString("Traf_Type", &type, false));
  EXPECT_STREQ(type, "Heavy");
  type = "Huge";
  EXPECT_FALSE(ship->GetSetString("Traf_Type", &type, true));
  EXPECT_EQ(ship->Traffic().Type, VehicleTraffic::kHeavy);
  SetInt(ship, "Traf_Active", 5);
  EXPECT_EQ(Int(ship, "Traf_Active"), 1);
  SetFloat(ship, "Traf_Speed", 7000);
  EXPECT_FLOAT_EQ(Float(ship, "Traf_Speed"), 7000);
  double x = 1, y = 2, z = 3;
  EXPECT_TRUE(ship->GetSetVector("Traf_End", &x, &y, &z, true));
  EXPECT_FLOAT_EQ(ship->Traffic().End.z, 3);
}

class AcceleratorTest : public TrafficTest {
protected:
  void SetUp() override {
    TrafficTest::SetUp();
    pad = g_World->CreateEntity("Pad", 500, 100, 500, "Obj");
  }
  // The pad's forward axis is +z.
  Vector3 Enter(const Vector3& velocity, float acc, float str) {
    // Lane traffic is not flung, so the lane is switched off before each entry. The script
    // function takes the pad's name first, then the ship's.
    ship->Traffic().SetActive(false);
    ship->SetVel(velocity);
    ship->Control().Acc = acc;
    ship->Control().Str = str;
    cPy_Function call;
    EXPECT_TRUE(call.SetFunc("!AcceleratorOnEnter"));
    call.AddParamString("Pad");
    call.AddParamString(ship->GetName());
    call.Execute();
    Vector3 v;
    ship->GetVel(v);
    return v;
  }
  Entity* pad = nullptr;
};

// The sign of the old speed along the pad's axis picks the direction, and a ship at rest goes
// toward -z. A strafe of -0.6 is enough whatever its sign, while 0.4 of both thrust and strafe
// leaves the speed at 100.
TEST_F(AcceleratorTest, FlingsAThrustingShipAlongTheAxisItWasGoing) {
  struct Case {
    Vector3 velocity;
    float acc, str;
    float flungZ;
  } cases[] = {
      {{0, 0, 100}, 1, 0, 28000},     {{0, 0, -100}, 0, -0.6f, -28000}, {{0, 0, 0}, 1, 0, -28000},
      {{0, 0, 100}, 0.4f, 0.4f, 100}, // no thrust, no strafe: no fling
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Enter(c.velocity, c.acc, c.str).z, c.flungZ) << c.acc << " " << c.str;

  // The call is written out here because Enter would switch the lane off.
  ship->Traffic().SetActive(true);
  ship->SetVel(Vector3{0, 0, 100});
  cPy_Function call;
  call.SetFunc("!AcceleratorOnEnter");
  call.AddParamString("Pad");
  call.AddParamString("Lane");
  call.Execute();
  Vector3 v;
  ship->GetVel(v);
  EXPECT_FLOAT_EQ(v.z, 100) << "lane traffic is not flung";
}

TEST_F(AcceleratorTest, TheClientFlyingAFlungShipTakesItsNewVelocity) {
  ScopedNetRole role(kNetServer);
  // The net state is asked for before the fling, so that there is one to carry the mark.
  ship->GetNetState();
  Enter(Vector3{0, 0, 100}, 1, 0);
  // Nothing is written to the network after the fling, so the mark still stands at its starting
  // value.
  EXPECT_EQ(ship->GetUserNetState()->forceVelMark, VehicleNetState::kForceWrites);
}

// At skill 0 an AI ship gets 0.8 of the usual speed: 28000 * 0.8 = 22400. The entry speed of -1
// only sets the direction.
TEST_F(AcceleratorTest, EasyAIShipsAreFlungSlower) {
  ship->GiveAI();
  const int skill = gvGameSkill.value;
  gvGameSkill = 0;
  EXPECT_FLOAT_EQ(Enter(Vector3{0, 0, -1}, 1, 0).z, -22400);
  gvGameSkill = 1;
  EXPECT_FLOAT_EQ(Enter(Vector3{0, 0, -1}, 1, 0).z, -28000);
  gvGameSkill = skill;
}

} // namespace
