#include "M3DFixture.h"
#include "SectorFixture.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/collision/FloorHeight.h"
#include "game/engine3d/collision/SectorRef.h"
#include "game/engine3d/util/EngineLog.h"
#include "support/Numbered.h"

#include <algorithm>

namespace {

// The screen rectangle of a portal's corners seen through `viewProj`.
SectorRect Projected(Portal* portal, const Matrix4& viewProj) {
  SectorRect r{{9, 9, 0}, {-9, -9, 0}};
  for (const Vector3& c : portal->corner) {
    float x, y, w;
    viewProj.TransformPointParts(c, &x, &y, nullptr, &w);
    r.Min.Set(std::min(r.Min.x, x / w), std::min(r.Min.y, y / w), 0);
    r.Max.Set(std::max(r.Max.x, x / w), std::max(r.Max.y, y / w), 0);
  }
  return r;
}

void ExpectRectXY(const SectorRect& got, const SectorRect& want) {
  EXPECT_NEAR(got.Min.x, want.Min.x, 1e-4f);
  EXPECT_NEAR(got.Min.y, want.Min.y, 1e-4f);
  EXPECT_NEAR(got.Max.x, want.Max.x, 1e-4f);
  EXPECT_NEAR(got.Max.y, want.Max.y, 1e-4f);
}

} // namespace

// Two rooms side by side, A at x 0..100 and B at x 100..200, joined by a
// door 40 wide and 60 high at z 50.
class TwoRoomsTest : public SectorTest {
protected:
  void SetUp() override {
    SectorTest::SetUp();
    a_ = Room("RoomA", 0, 0, 100, 100);
    b_ = Room("RoomB", 100, 0, 200, 100);
  }
  Portal* DoorAt(const char* name, float z) {
    return obj3D_cast<Portal>(Door(name, {100, 30, z}, 40, 60, a_, b_)->obj3D);
  }
  Nodo3D *a_ = nullptr, *b_ = nullptr;
};

TEST_F(TwoRoomsTest, LookingThroughTheDoorPaintsTheNextRoomInTheDoorsRectangle) {
  Portal* door = DoorAt("Door", 50);
  Finish();
  ASSERT_EQ(GetSectorCount(), 2);
  EXPECT_STREQ(GetSectorName(0), "RoomA");
  EXPECT_EQ(FindSectorByName("RoomB"), 1);
  Matrix4 viewProj;
  Walk(0, View({20, 30, 50}, {100, 30, 50}, &viewProj));
  ASSERT_EQ(num_zonas_pintar, 2);
  EXPECT_EQ(ZonasPintar[0].zona, 0);
  ExpectRectXY(ZonasPintar[0].rect, {{-1, -1, 0}, {1, 1, 1}});
  ExpectRectXY(Painted(1)->rect, Projected(door, viewProj));
  EXPECT_TRUE(SectorVisibleThisFrame(1));

  Walk(0, View({80, 30, 50}, {0, 30, 50}));
  EXPECT_EQ(num_zonas_pintar, 1);
  EXPECT_FALSE(SectorVisibleThisFrame(1));
}

TEST_F(TwoRoomsTest, ARoomSeenThroughTwoDoorsIsPaintedOnceWithBothRectangles) {
  Portal* left = DoorAt("Left", 25);
  Portal* right = DoorAt("Right", 75);
  Finish();
  Matrix4 viewProj;
  Walk(0, View({20, 30, 50}, {100, 30, 50}, &viewProj));
  ASSERT_EQ(num_zonas_pintar, 2);
  const ZonaPintar* b = Painted(1);
  EXPECT_EQ(b->visits, 2);
  const SectorRect l = Projected(left, viewProj), r = Projected(right, viewProj);
  ExpectRectXY(b->rect, {{std::min(l.Min.x, r.Min.x), std::min(l.Min.y, r.Min.y), 0},
                         {std::max(l.Max.x, r.Max.x), std::max(l.Max.y, r.Max.y), 0}});
}

TEST_F(TwoRoomsTest, ADoorAtTheCameraKeepsTheWholeViewAndADoorBehindItIsSkipped) {
  DoorAt("Door", 50);
  Finish();
  // Closer than the near distance x 10 to the door: no narrowing.
  Walk(0, View({95, 30, 50}, {100, 30, 90}));
  ASSERT_NE(Painted(1), nullptr);
  ExpectRectXY(Painted(1)->rect, {{-1, -1, 0}, {1, 1, 1}});
  // From room B, standing 50 behind the door's plane as room A sees it.
  Walk(0, View({150, 30, 50}, {100, 30, 50}));
  EXPECT_EQ(Painted(1), nullptr);
  ScopedGVar<GVarInt, int> noNormal(gvR_PortalNorm, 0);
  Walk(0, View({150, 30, 50}, {100, 30, 50}));
  EXPECT_NE(Painted(1), nullptr);
}

TEST_F(TwoRoomsTest, AnEndSectorOpensOnlyIntoEndSectors) {
  b_->Nombre.Set("RoomB(+end_sector)");
  Nodo3D* c = Room("RoomC", 200, 0, 300, 100);
  DoorAt("Door", 50);
  Door("Back", {200, 30, 50}, 40, 60, b_, c);
  Finish();
  EXPECT_EQ(num_end_zonas, 1);
  Walk(1, View({120, 30, 50}, {300, 30, 50}));
  EXPECT_EQ(Painted(2), nullptr);
  ScopedGVar<GVarInt, int> ends(gvR_PortalEnd, 0);
  Walk(1, View({120, 30, 50}, {300, 30, 50}));
  EXPECT_NE(Painted(2), nullptr);
}

TEST_F(TwoRoomsTest, SegmentsAndPointsFindTheirSectorThroughTheDoor) {
  DoorAt("Door", 50);
  Finish();
  struct Case {
    Vector3 from, to;
    bool frontOnly;
    int sector;
  } cases[] = {
      {{50, 30, 50}, {150, 30, 50}, false, 1},  // through the door
      {{50, 30, 10}, {150, 30, 10}, false, 0},  // through the wall beside it
      {{50, 30, 50}, {50, 30, 90}, false, 0},   // within the room
      {{50, 30, 50}, {50, 30, 50}, false, 0},   // no move
      {{150, 30, 50}, {50, 30, 50}, true, 0},   // back from the far side
  };
  for (const Case& c : cases)
    EXPECT_EQ(WorldSectorTrace(0, &c.from, &c.to, c.frontOnly), c.sector) << c.from.x << " " << c.to.x << " " << c.to.z;
  const Vector3 back{150, 30, 50}, ahead{50, 30, 50};
  EXPECT_EQ(WorldSectorTrace(0, &back, &ahead, false), 1);

  // A point over room B's floor is in B, visible while the walk reaches B.
  const Vector3 inB{150, 10, 40};
  int sector = -5;
  Walk(0, View({20, 30, 50}, {100, 30, 50}));
  EXPECT_TRUE(GetSectorOfPoint(&inB, &sector));
  EXPECT_EQ(sector, 1);
  Walk(0, View({80, 30, 50}, {0, 30, 50}));
  EXPECT_FALSE(GetSectorOfPoint(&inB, &sector));
  // No floor below: visible, sector untouched.
  const Vector3 outside{500, 10, 40};
  sector = -5;
  EXPECT_TRUE(GetSectorOfPoint(&outside, &sector));
  EXPECT_EQ(sector, -5);
}

TEST_F(TwoRoomsTest, BrokenPortalsAreReportedAndJoinNothing) {
  Door("Door", {100, 30, 50}, 40, 60, a_, b_);
  Door("OneSided", {100, 30, 20}, 20, 60, a_, nullptr);
  Door("NoSides", {100, 30, 80}, 20, 60, nullptr, nullptr);
  obj3D_cast<Portal>(Door("Flat", {100, 30, 90}, 0, 60, a_, b_)->obj3D);
  Finish();
  EXPECT_EQ(GetSectorCount(), 2);
  EXPECT_EQ(LogLines::Count("WARN: Portal: 1  (OneSided)  Side1: 'RoomA'  Side2: '(null)'"), 1);
  Walk(0, View({20, 30, 50}, {100, 30, 50}));
  EXPECT_NE(Painted(1), nullptr);
  EXPECT_EQ(LogLines::Count("ERROR: Portal Flat has no plane"), 1);
  const Vector3 from{50, 30, 20}, to{150, 30, 20}, flatFrom{50, 30, 90}, flatTo{150, 30, 90};
  EXPECT_EQ(WorldSectorTrace(0, &from, &to, false), 0);
  EXPECT_EQ(WorldSectorTrace(0, &flatFrom, &flatTo, false), 0);
}

TEST_F(TwoRoomsTest, ACameraOutsideEverySectorKeepsItsSectorUntilItCrossesAPortal) {
  DoorAt("Door", 50);
  Finish();
  UpdateCameraSector({50, 30, 40});
  EXPECT_EQ(gCameraSector.sector, 0);
  EXPECT_TRUE(gCameraSector.fromFloor);
  // Above the floor's grid but beyond the rooms, then back through the door
  // from outside: the trace from the last position decides.
  UpdateCameraSector({50, 30, 140});
  EXPECT_EQ(gCameraSector.sector, 0);
  EXPECT_FALSE(gCameraSector.fromFloor);
  EXPECT_EQ(gCameraSector.errorFrames, 1);
  UpdateCameraSector({50, 30, 50});
  UpdateCameraSector({150, 30, 50});
  EXPECT_EQ(gCameraSector.sector, 1);
}

TEST_F(SectorTest, SectorsBeyondTheLimitAreLeftOutWithAMessage) {
  std::vector<Nodo3D*> rooms;
  for (int i = 0; i <= MAX_ZONAS; ++i) rooms.push_back(AddNode(scene_.get(), Numbered("R", i).c_str()));
  for (int i = 0; i < MAX_ZONAS; ++i)
    Door(Numbered("D", i).c_str(), {100.0f * (i + 1), 30, 50}, 40, 60, rooms[i], rooms[i + 1]);
  BuildSectors(scene_.get());
  EXPECT_EQ(GetSectorCount(), MAX_ZONAS);
  EXPECT_EQ(LogLines::Count("ERROR: More than 128 sectors: sector R128 is left out"), 1);
  // The whole chain seen at once from one end stays within the walk.
  Walk(0, View({20, 30, 50}, {100000, 30, 50}));
  EXPECT_GT(num_zonas_pintar, 1);
}

TEST(PortalTest, GeometryOfTheRectangle) {
  SceneRef scene;
  auto* portal = new Portal;
  Nodo3D* n = AddNode(scene.get(), "P", nullptr, portal);
  portal->SetNode(n);
  portal->Ancho = 4;
  portal->Alto = 2;
  n->world.SetIdentity(); // lying flat at the origin: x -2..2, z -1..1, normal -y or +y
  ASSERT_TRUE(portal->CalcPlane());
  const float up = portal->plane.b;
  EXPECT_NEAR(std::fabs(up), 1, 1e-6f);
  // Beside the rectangle the distance is to its nearest edge.
  EXPECT_NEAR(portal->DistanceTo({5, 4, 0}), 5, 1e-5f);
  EXPECT_NEAR(portal->DistanceTo({1, -3, 0}), 3, 1e-5f);
  // A segment ending on the plane crosses only from the negative side.
  const Vector3 above{0, up, 0}, below{0, -up, 0}, on{0, 0, 0};
  EXPECT_FALSE(portal->SegmentCrosses(above, on, nullptr));
  Vector3 hit;
  EXPECT_TRUE(portal->SegmentCrosses(below, on, &hit));
  EXPECT_FALSE(portal->SegmentCrosses({3, 1, 0}, {3, -1, 0}, nullptr));
}

TEST(PortalTest, NearlyUprightPortalsAreReported) {
  LogLines log;
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  ScopedGVar<GVarInt, int> engineDebug(gvEngineDebugLevel, 1);
  for (float degrees : {90.0f, 90.05f}) {
    SceneRef scene;
    auto* portal = new Portal;
    Nodo3D* n = AddNode(scene.get(), degrees == 90 ? "Upright" : "Tilted", nullptr, portal);
    portal->SetNode(n);
    n->world.SetRotationX(degrees * 0.017453292f);
    ASSERT_TRUE(portal->CalcPlane());
  }
  EXPECT_EQ(LogLines::Count("unaligned vertical portal: Tilted"), 1);
  EXPECT_EQ(LogLines::Count("unaligned vertical portal: Upright"), 0);
}

class SampleMapSectorsTest : public M3DTest {
protected:
  void TearDown() override {
    DeleteSectors();
    M3DTest::TearDown();
  }
};

TEST_F(SampleMapSectorsTest, TheSampleMapIsCutIntoTwoRoomsAndAHallSeenThroughTheirDoors) {
  CopySample("Levels");
  ScopedGVar<GVarInt, int> notices(gvDebug, 3);
  Suelo* floor = nullptr;
  for (int load = 0; load < 2; ++load) {
    // One floor's collision is alive at a time.
    if (floor) floor->alturas.Release();
    CEscena* scene = ReadFile("Levels/Menu/Map/Map3D.m3d");
    ASSERT_NE(scene, nullptr) << error_;
    BuildSectors(scene);
    ASSERT_EQ(GetSectorCount(), 3);
    EXPECT_STREQ(GetSectorName(0), "SectorA");
    EXPECT_STREQ(GetSectorName(1), "SectorB");
    EXPECT_STREQ(GetSectorName(2), "FlightHall(+no_lightmap)");
    float none = -1;
    EXPECT_FALSE(GetSectorHeights(0, &none, &none)) << "no box before the floor";
    LogLines log;
    ASSERT_TRUE(scene->convertir_a_suelo());
    floor = static_cast<Suelo*>(scene->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO)->obj3D);
    // The first load writes the collision file, the second reads it.
    EXPECT_EQ(LogLines::Count("Collision data loaded"), load);
    // The sectors' boxes come with the floor's collision, built or read. The
    // rooms are open to the sky: their tops are their walls'; the hall's is
    // its roof.
    const float tops[] = {300, 300, 6000};
    for (int sector = 0; sector < 3; ++sector) {
      float bottom = -1, top = -1;
      EXPECT_TRUE(GetSectorHeights(sector, &bottom, &top)) << sector;
      EXPECT_LT(bottom, top) << sector;
      EXPECT_FLOAT_EQ(top, tops[sector]) << sector;
    }
    EXPECT_FALSE(GetSectorHeights(-1, &none, &none));
    EXPECT_FALSE(GetSectorHeights(3, &none, &none));
  }
  ++gRenderFramework.frameNumber;
  CalcVisibleSectorsFrom(0, SectorTest::View({500, 100, 500}, {1000, 100, 500}));
  EXPECT_EQ(num_zonas_pintar, 2);
  const Vector3 from{500, 100, 500}, to{1500, 100, 500};
  EXPECT_EQ(WorldSectorTrace(0, &from, &to, false), 1);
  // From the second room through its front door into the hall; not through
  // the wall beside the door.
  const Vector3 hall{1500, 100, -5000}, besideTheDoor{1150, 100, 500}, behindTheWall{1150, 100, -5000};
  EXPECT_EQ(WorldSectorTrace(1, &to, &hall, false), 2);
  EXPECT_EQ(WorldSectorTrace(1, &besideTheDoor, &behindTheWall, false), 1);
  floor->alturas.Release();
}
