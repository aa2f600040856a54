// The world's effect pools, found by name, newest first.
#include "game/engine3d/model/M3DCache.h"
#include "game/global/Check.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <cstring>

ObjPool* World::FindObjPool(const char* name) const {
  for (ObjPool* pool = pools_; pool; pool = pool->nextPool)
    if (std::strcmp(pool->GetName(), name) == 0) return pool;
  return nullptr;
}

ObjPool* World::GetObjPool(const char* name) {
  CheckText(name != nullptr, "ident");
  if (ObjPool* pool = FindObjPool(name)) return pool;
  auto* pool = new ObjPool;
  pool->SetName(name);
  pool->nextPool = pools_;
  pools_ = pool;
  return pool;
}

bool World::RemoveObjPool(const char* name) {
  if (!name) return false;
  for (ObjPool** link = &pools_; *link; link = &(*link)->nextPool) {
    ObjPool* pool = *link;
    if (std::strcmp(pool->GetName(), name) != 0) continue;
    *link = pool->nextPool;
    // A passing handle keeps the cached model until the objects are gone,
    // then lets it go with its animation and detail scenes.
    CEngModel cached;
    if (M3DOrCacheExists(name)) cached.Load(name);
    delete pool;
    if (cached.HasModel()) cached.ReleaseModel(true);
    return true;
  }
  return false;
}

void World::DeleteObjPools() {
  while (ObjPool* pool = pools_) {
    pools_ = pool->nextPool;
    delete pool;
  }
}

void World::ShowObjPools(float x, float y) const {
  for (const ObjPool* pool = pools_; pool; pool = pool->nextPool) pool->DrawDebug(x, y, &y);
}
