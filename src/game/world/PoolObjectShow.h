#pragma once
#include "game/engine3d/model/Modelo.h"
#include "game/world/ObjPool.h"

// Shows a pooled object where its motion takes it `t` after its last step:
// PoolObject::Move.
inline void ShowPoolObject(PoolObject& object, float t) {
  CModelo* shown = object.model.Model;
  if (!shown) return;
  Vector3 d;
  shown->position.Add(object.pos, d.Scale(object.vel, t));
  shown->rotation.Add(object.ang, d.Scale(object.angVel, t));
}
