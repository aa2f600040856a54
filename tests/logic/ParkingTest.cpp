#include "logic/LogicFixture.h"

namespace {

using ParkingTest = LogicTest;

TEST_F(ParkingTest, FindsTheShipInTheNearestOrFarthestZone) {
  cParkingZones& parking = Logic().Parking();
  Vector3 zone{1, 2, 3};
  EXPECT_EQ(parking.FindParked(true, Vector3{0, 0, 0}, zone, false), nullptr);

  parking.AddZone(true, Vector3{1000, 0, 0}, "Near");
  parking.AddZone(true, Vector3{50000, 0, 0}, "Far");
  MakeShip("NearShip", Vector3{1000, 0, 0});
  MakeShip("FarShip", Vector3{50000, 0, 0});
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

} // namespace
