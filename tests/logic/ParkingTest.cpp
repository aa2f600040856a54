/*
 * Tests the parking zones, which find the ship standing in a zone and report occupied free ones,
 * and PutOnFloor, which sets characters and ships down on the map's floor. The floor tests load a
 * real sample level through the pack files.
 */
#include "logic/LogicFixture.h"

#include "game/engine3d/world/Mundo.h"
#include "game/filesys/Packs.h"
#include "game/logic/ParkingZones.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using ParkingTest = LogicTest;

TEST_F(ParkingTest, FindsTheShipInTheNearestOrFarthestZone) {
  cParkingZones& parking = Logic().Parking();
  Vector3 zone{1, 2, 3};
  // Without zones the search returns null.
  EXPECT_EQ(parking.FindParked(true, Vector3{0, 0, 0}, zone, false), nullptr);

  parking.AddZone(true, Vector3{1000, 0, 0}, "Near");
  parking.AddZone(true, Vector3{50000, 0, 0}, "Far");
  MakeShip("NearShip", Vector3{1000, 0, 0});
  MakeShip("FarShip", Vector3{50000, 0, 0});
  // The first argument matches the flag given to AddZone, and the last one picks the farthest zone
  // instead of the nearest. The position of the chosen zone comes back through the third argument.
  const char* name = parking.FindParked(true, Vector3{0, 0, 0}, zone, false);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "NearShip");
  EXPECT_FLOAT_EQ(zone.x, 1000);
  EXPECT_STREQ(parking.FindParked(true, Vector3{0, 0, 0}, zone, true), "FarShip");
  EXPECT_FLOAT_EQ(zone.x, 50000);
}

TEST_F(ParkingTest, AFreeZoneOutOfSightReportsTheShipStandingInIt) {
  gvOnParkingOccupied.value.SetNative(RecordCall);
  cParkingZones& parking = Logic().Parking();
  parking.AddZone(false, Vector3{1000, 0, 0}, "Close");
  parking.AddZone(false, Vector3{100000, 0, 0}, "Away");
  MakeShip("InClose", Vector3{1000, 0, 0});
  MakeShip("InAway", Vector3{100000, 0, 0});
  WalkChar* walker = MakeWalker("Walker");
  world->SetPlayer(walker);
  // On foot each look examines two free zones: the close one is never told.
  Logic().Update(0.01f);
  EXPECT_EQ(Recorded().calls, 1);
  world->SetPlayer(nullptr);
}

// The sample map's floor: two rooms from x 0 to 2000 and z 0 to 1000 whose
// floor lies at height 0.
class FloorTest : public LogicTest {
protected:
  void SetUp() override {
    const std::string levels = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Levels";
    // The level is copied into a temporary directory, so the test works on files of its own.
    std::filesystem::copy(levels, dir_.File("Levels"), std::filesystem::copy_options::recursive);
    OpenPackFile("Data", "", 0);
    gMundo = new CMundo;
    // The floor has to be loaded before the base SetUp. TearDown undoes the steps in reverse and
    // closes the packs last.
    gMundo->LoadFloor("Levels/Menu/Map/Map3D.m3d", Vector3{1, 1, 1});
    LogicTest::SetUp();
  }
  void TearDown() override {
    LogicTest::TearDown();
    delete gMundo;
    gMundo = nullptr;
    ClosePacks();
  }

private:
  ScopedTempDir dir_;
};

TEST_F(FloorTest, CharactersAndShipsDropOntoTheFloorBelowThem) {
  WalkChar* walker = MakeWalker("Walker", Vector3{500, 200, 200});
  walker->FloorDist = 128;
  EXPECT_FALSE(PutOnFloor(walker)) << "the answer is always false";
  // A character ends FloorDist above the floor: 0 + 128. A ship ends its own radius above it.
  EXPECT_NEAR(walker->GetPosition().y, 128, 0.05);
  EXPECT_EQ(walker->GetPosition().x, 500);

  Car* ship = MakeShip("Ship", Vector3{1500, 250, 500});
  ship->SetAng(Vector3{0.3f, 1.0f, 0.2f});
  PutOnFloor(ship);
  EXPECT_NEAR(ship->GetPosition().y, ship->GetRadius(), 0.05);
  Vector3 angles;
  ship->GetAng(angles);
  // The drop levels the ship: pitch and roll become 0, while the yaw stays at 1.
  EXPECT_EQ(angles.x, 0);
  EXPECT_FLOAT_EQ(angles.y, 1.0f);
  EXPECT_EQ(angles.z, 0);

  // Over no floor the character stays in the air.
  WalkChar* lost = MakeWalker("Lost", Vector3{5000, 200, 200});
  PutOnFloor(lost);
  EXPECT_EQ(lost->GetPosition().y, 200);
  EXPECT_TRUE(log.Contains("Lost was created in an invalid position"));
}

} // namespace
