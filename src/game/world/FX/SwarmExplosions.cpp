// The swarm explosions as plain pooled objects; their particles come with
// the explosion effects of their own.
#include "game/world/FX/SwarmExplosions.h"

#include "game/global/Check.h"
#include "game/world/FX/FXShared.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

GVarString gvSwarmExplosionFile("SwarmExplosionFile", 0, "Models/Weapons/Swarm/Explosion.M3D",
                                "Default Model for Swarm Explosion");
GVarString gvSwarmBeeExplosionFile("SwarmBeeExplosionFile", 0, "Models/Weapons/Swarm/BeeExplosion.M3D",
                                   "Default Model for Swarm Bee Explosion");

namespace {

// Takes an object from the pool registered under the model's file name, which must exist, and
// overwrites its whole motion state before Activate hands it back to the pool.
void StartExplosion(const char* poolName, const Vector3& point, const Vector3& velocity, float life) {
  ObjPool* pool = g_World->GetObjPool(poolName);
  PoolObject* object = pool->NewObject();
  object->pos = point;
  object->vel = velocity;
  object->ang.Set(0, 0, 0);
  object->angVel.Set(0, 0, 0);
  object->life = life;
  pool->Activate(object);
}

} // namespace

// Size only scales the visibility test here, so size 2 tests with 3000. The object lives for twice
// the given time: 0.5 s gives a life of 1 s.
void StartSwarmBeeExplosion(const Vector3& point, const Vector3& velocity, float size, float time, int passes) {
  // Size and passes shape the particles, which come with the full effect.
  CheckText(size >= 0.01f, "size>=0.01f");
  CheckText(time >= 0.01f, "time>=0.01f");
  CheckText(passes >= 1, "nperpass>=1");
  // Tested before the pool is touched, so an unseen explosion takes no object from it.
  if (!FXIsVisible(point, 1500 * size, 250000, nullptr, true)) return;
  StartExplosion(gvSwarmBeeExplosionFile.Str(), point, velocity, 2 * time);
}

// Unlike the bee explosion, this one has no visibility test. The scale is only checked, and the
// last vector is ignored.
void StartSwarmExplosion(const Vector3& point, const Vector3& velocity, float scale, float time, const Vector3&) {
  CheckText(scale >= 0.01f, "scale>=0.01f");
  CheckText(time >= 0.01f, "time>=0.01f");
  StartExplosion(gvSwarmExplosionFile.Str(), point, velocity, 2 * time);
}
