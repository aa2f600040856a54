#pragma once
#include "game/engine3d/model/Modelo.h"
#include "game/world/ObjPool.h"

// Shows a pooled object's model where a motion of those vectors takes it `t`
// after its last step. Inline for loops over many objects (a swarm's bees)
// that hold an object's vectors in registers: a call would send every value
// the loop keeps there through memory.
inline void ShowPoolModel(CModelo* shown, const Vector3& pos, const Vector3& vel, const Vector3& ang,
                          const Vector3& angVel, float t) {
  if (!shown) return;
  Vector3 d;
  shown->position.Add(pos, d.Scale(vel, t));
  shown->rotation.Add(ang, d.Scale(angVel, t));
}

// PoolObject::Move.
inline void ShowPoolObject(PoolObject& object, float t) {
  ShowPoolModel(object.model.Model, object.pos, object.vel, object.ang, object.angVel, t);
}
