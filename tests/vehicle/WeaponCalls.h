#pragma once
#include "game/pyinterface/PyFunction.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Runs a weapon's native callback with the ship's name, then the point and
// target of a hit replay (with its number) when a target is given.
inline void RunWeaponCallback(const char* callback, const char* ship, std::initializer_list<float> point = {},
                              const char* targetName = nullptr, int hit = 0) {
  cPy_Function f;
  ASSERT_TRUE(f.SetFunc(callback));
  f.AddParamString(ship);
  for (float v : point) f.AddParamFloat(v);
  if (targetName) {
    f.AddParamString(targetName);
    f.AddParamInt(hit);
  }
  f.Execute();
}

// The active objects of the pool of that name.
inline int ActiveInPool(const char* poolName) {
  ObjPool* pool = g_World->FindObjPool(poolName);
  int n = 0;
  for (PoolObject* o = pool ? pool->FirstActive() : nullptr; o; o = o->next) ++n;
  return n;
}
