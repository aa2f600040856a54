#pragma once
// The world of the network benchmarks: a wide collision grid and a weapon
// table of seven weapons over three ammo kinds, as the ships' records read
// them. It becomes the current world; the caller deletes it.
#include "game/world/World.h"

inline World* MakeNetBenchWorld() {
  auto* w = new World();
  g_World = w;
  w->Grid().Init(Vector3{-100000, -10000, -100000}, Vector3{100000, 10000, 100000}, Vector3{10000, 10000, 10000});
  WeaponTables& t = w->Weapons();
  t.InitWeap(7);
  t.InitAmmo(3);
  for (int i = 0; i < 7; ++i) t.Weap(i)->iAmmo = i % 3;
  return w;
}
