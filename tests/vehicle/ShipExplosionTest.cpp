#include "game/world/FX/Ships/ShipExplosion.h"
#include "game/world/WorldGVars.h"
#include "vehicle/GunFixture.h"

namespace {

// The blast on the sample map, seen from anywhere (split screen).
class ShipExplosionTest : public GunTest {
protected:
  bool WithMap() const override { return true; }
  void SetUp() override {
    GunTest::SetUp();
    g_World->GetObjPool(gvFXShipExplosionFile.Str())->Preallocate(1, 1);
  }
  // Where the blast's holder was placed (within sqrt(3) of the blast).
  Vector3 Blast(const Vector3& at, float scale, bool collision) {
    StartShipExplosion(at, Vector3{0, 0, 0}, scale, 1, 0, collision);
    PoolObject* o = g_World->GetObjPool(gvFXShipExplosionFile.Str())->FirstActive();
    return o ? o->pos : Vector3{1e9f, 1e9f, 1e9f};
  }
  ScopedGVar<GVarInt, int> split_{gvSplitScreen, 1};
};

TEST_F(ShipExplosionTest, ACollisionBlastRisesOffTheFloorBelowIt) {
  struct Case {
    float height;
    bool collision;
    float y;
  } cases[] = {
      {400, true, 1900},   // the hall's floor 400 below: 750 x 2 up
      {400, false, 400},   // no collision test
      {3000, true, 3000},  // nothing within 1000 on any axis
  };
  for (const Case& c : cases) {
    const Vector3 p = Blast(Vector3{1500, c.height, -15000}, 2, c.collision);
    EXPECT_NEAR(p.y, c.y, 2) << c.height << " " << c.collision;
  }
}

} // namespace
