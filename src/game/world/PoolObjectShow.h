#pragma once
#include "game/engine3d/model/Modelo.h"
#include "game/world/ObjPool.h"

// What PoolObject::Move shows, written inline for a loop over many objects
// (a swarm's bees): across a call every value the loop keeps in registers
// would go through memory.
inline void ShowPoolObject(PoolObject& object, float t) {
  CModelo* shown = object.model.Model;
  if (!shown) return;
  Vector3 d;
  shown->position.Add(object.pos, d.Scale(object.vel, t));
  shown->rotation.Add(object.ang, d.Scale(object.angVel, t));
}
