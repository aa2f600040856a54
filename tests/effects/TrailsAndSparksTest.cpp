// Sparks, the path trail and the generic particle holder.
#include "effects/EffectFixture.h"
#include "game/engine3d/fx/Trails.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Generic/PathTrail.h"
#include "game/world/FX/Generic/Sparks.h"

namespace {

constexpr const char* kSparks = "Models/Weapons/Devastator/Sparks.M3D";

class TrailsAndSparksTest : public EffectTest {};

// The spark asset drives one pooled effect through two bursts: the first checks the slot limit,
// movement and release, the second the delay, the fade and the return of a slot.
TEST_F(TrailsAndSparksTest, SparksFillAtMostThirtyTwoSlotsAndWaitOutTheirDelays) {
  ObjPool* pool = Pool(kSparks, 4);
  Drive(kSparks);
  auto* fx = StartPooled<cFXSparks>(kSparks, 1.0f, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  SparkBurst burst;
  burst.count = 40;
  burst.direction = Vector3{0, 0, 1};
  // Equal ends leave the speed and life ranges no spread, so results can be worked out by hand: at
  // 1000 units a second, one frame of 0.02 moves a spark 20 units along z.
  burst.speedMin = burst.speedMax = 1000;
  burst.lifeMin = burst.lifeMax = 0.5f;
  burst.fadeLifeMin = burst.fadeLifeMax = 0.2f;
  burst.sprite = 2;
  fx->AddSparks(burst);
  EXPECT_EQ(fx->ActiveCount(), 32) << "8 dropped";
  Frame(0.02f);
  EXPECT_NEAR(fx->GetSpark(0).pos.z, 20, 0.01f);
  EXPECT_EQ(fx->Trail(0).GetTransparency(), 0) << "opaque while life > fade life";
  unsigned color = 0;
  EXPECT_TRUE(fx->particles.GetParticle(0, nullptr, nullptr, nullptr, &color, nullptr));
  EXPECT_EQ(color >> 24, 0u);
  // Release empties the slots and stops their trails at once, yet the same effect takes the next
  // burst, whose single spark lands in slot 0 again.
  fx->Release(pool->FirstActive());
  EXPECT_EQ(fx->ActiveCount(), 0);
  EXPECT_FALSE(fx->Trail(0).IsActive());

  burst.count = 1;
  burst.delayMin = burst.delayMax = 0.1f;
  burst.sprite = -1;
  fx->AddSparks(burst);
  // Four frames make 0.08 seconds, short of the 0.1 delay. The three that follow reach 0.14, so by
  // then the spark must have moved.
  for (int i = 0; i < 4; ++i) Frame(0.02f);
  EXPECT_EQ(fx->GetSpark(0).pos.z, 0) << "still waiting";
  EXPECT_FALSE(fx->Trail(0).IsActive());
  for (int i = 0; i < 3; ++i) Frame(0.02f);
  EXPECT_GT(fx->GetSpark(0).pos.z, 0) << "flying after its delay";
  // Fading once the life falls under the fade life, gone when it ends.
  while (fx->GetSpark(0).life > 0.1f) Frame(0.02f);
  // At most 0.1 seconds of life remain, half the 0.2 fade life, so the fade is well under way.
  // Eight more frames add 0.16 and outlast it.
  EXPECT_GT(fx->Trail(0).GetTransparency(), 100);
  for (int i = 0; i < 8; ++i) Frame(0.02f);
  EXPECT_EQ(fx->ActiveCount(), 0) << "the slot is free again";
}

TEST_F(TrailsAndSparksTest, PathTrailLaysAPointEveryTwoHundredUnits) {
  constexpr const char* kPath = "Models/Weapons/Devastator/Shoot.M3D";
  ObjPool* pool = Pool(kPath, 2);
  Drive(kPath);
  PoolObject* object = nullptr;
  auto* fx = StartPooled<cFXPathTrail>(kPath, 0.3f, [](PoolObject& o) { o.vel = Vector3{0, 0, 1000}; }, &object);
  ASSERT_NE(fx, nullptr);
  const CTrailSys& t = *fx->trail.trailsys;
  Frame(0.01f);
  EXPECT_EQ(t.count, 1) << "the first point, not recorded";
  Frame(0.01f);
  EXPECT_EQ(t.count, 1) << "the head follows";
  EXPECT_NEAR(t.PointBack(0).z, 20, 0.01f);
  while (object->pos.z + object->vel.z * pool->Pending() < 205) Frame(0.01f);
  EXPECT_EQ(t.count, 2) << "beyond 200 units from the origin";
  // At 10 units a frame the loop ends near z = 210, the first step past 205, which the tolerance
  // of 6 admits.
  EXPECT_NEAR(fx->lastPoint.z, 205, 6);
  // Dead: hidden, one more step while the trail shortens, then reset.
  while (!fx->dying && ActiveCount(pool) > 0) Frame(0.01f);
  // The loop above also ends when the pool empties, so this confirms that the dying state was
  // reached.
  EXPECT_TRUE(fx->dying);
  EXPECT_FALSE(object->model.IsEnabled());
  while (ActiveCount(pool) > 0) Frame(0.01f);
  EXPECT_FALSE(fx->trail.IsActive());
}

TEST_F(TrailsAndSparksTest, ParticleHolderFollowsItsObjectUntilTold) {
  constexpr const char* kHit = "Models/Weapons/Laser/Hit.M3D";
  Pool(kHit, 1);
  Drive(kHit);
  PoolObject* object = nullptr;
  auto* fx = StartPooled<cFXParticles>(kHit, 1, [](PoolObject& o) { o.pos = Vector3{100, 0, 0}; }, &object);
  ASSERT_NE(fx, nullptr);
  EXPECT_GT(fx->particles.GetNParticles(), 0);
  Frame(0.01f);
  Vector3 at;
  object->model.GetPos(at);
  EXPECT_EQ(at.x, 100);
  fx->follow = false;
  // Were the model still following, the next frame would carry it from 100 to 300.
  object->pos.x = 300;
  Frame(0.01f);
  object->model.GetPos(at);
  EXPECT_EQ(at.x, 100) << "the model stays where it was put";
}

} // namespace
