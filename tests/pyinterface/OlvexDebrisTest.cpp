/*
 * Follows a debris pool through its life as a script drives it: SetDebrisSys makes it,
 * SetDebrisValue stages the start values, DropDebris takes an idle object and gives it those
 * values, and a count of 0 removes the pool. The staged values belong to no single pool and stay
 * until they are overwritten.
 */
#include "game/world/ObjPool.h"
#include "pyinterface/ScriptFixture.h"

#include <cmath>

namespace {

using OlvexDebris = ScriptFixture;

TEST_F(OlvexDebris, PoolsAreSetUpDroppedIntoAndRemovedByScript) {
  Run("Olvex.SetDebrisSys('Models/Test/Bits.M3D', 3, 500.0, 0.5, 2.0, 100.0, 1, 0)");
  ObjPool* pool = g_World->FindObjPool("Models/Test/Bits.M3D");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->IdleCount(), 3);
  // The distance is kept squared: 500 becomes 250000.
  EXPECT_FLOAT_EQ(pool->cullDistSq, 250000);
  EXPECT_FLOAT_EQ(pool->friction, 0.5f);
  EXPECT_FLOAT_EQ(pool->scale, 2.0f);
  EXPECT_FLOAT_EQ(pool->gravity, 100);
  EXPECT_TRUE(pool->collide);

  // Staged values: angles in degrees become radians; a camera near keeps the
  // dropped object alive.
  g_World->CreateEntity("View", 0, 0, 0, "Cam");
  g_World->SetCam(0, "View");
  Run("Olvex.SetDebrisValue(0, 10, 20, 30)");
  Run("Olvex.SetDebrisValue(1, 90, 0, 0)");
  Run("Olvex.SetDebrisValue(2, 1, 2, 3)");
  Run("Olvex.SetDebrisValue(3, 0, 180, 0)");
  // Slots 0 to 3 hold position, angles, velocity and angular velocity; 4 is the first one outside
  // and only logs a warning.
  Run("Olvex.SetDebrisValue(4, 0, 0, 0)");
  EXPECT_TRUE(log.Contains("WARNING SetDebrisValue: 4 not found"));
  Run("Olvex.DropDebris('Models/Test/Bits.M3D', 2.5)");
  PoolObject* o = pool->FirstActive();
  ASSERT_NE(o, nullptr);
  EXPECT_FLOAT_EQ(o->pos.y, 20);
  EXPECT_NEAR(o->ang.x, M_PI / 2, 1e-6);
  EXPECT_FLOAT_EQ(o->vel.z, 3);
  EXPECT_NEAR(o->angVel.y, M_PI, 1e-6);
  EXPECT_FLOAT_EQ(o->life, 2.5f);

  Run("Olvex.DropDebris('Models/Test/Fresh.M3D', 1.0)");
  EXPECT_NE(g_World->FindObjPool("Models/Test/Fresh.M3D"), nullptr) << "made with its defaults";
  // The pool and its objects are gone after this call, so pool and o must not be used any more.
  Run("Olvex.SetDebrisSys('Models/Test/Bits.M3D', 0)");
  EXPECT_EQ(g_World->FindObjPool("Models/Test/Bits.M3D"), nullptr);
  // The staged values live on for the whole run: back to zero for the next.
  for (int which = 0; which < 4; ++which) Run("Olvex.SetDebrisValue(" + std::to_string(which) + ", 0, 0, 0)");
}

} // namespace
