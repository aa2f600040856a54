#pragma once
// The world of the network benchmarks: a wide collision grid and a weapon
// table of seven weapons over three ammo kinds, as the ships' records read
// them (it becomes the current world; the caller deletes it), and the plain
// copy of a ship of it that the plain records work on.
#include "PlainRecords.h"

#include "game/entities/Vehicle/Car.h"
#include "game/entities/WeaponHitQueue.h"
#include "game/world/World.h"

#include <cstdlib>
#include <cstring>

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

// A plain ship with the weapons, table and state of a ship of the world.
inline plain::Ship PlainShipOf(Car& c) {
  plain::Ship p;
  const cWeaponManager& w = c.Weapons();
  const WeaponTables& t = g_World->Weapons();
  const VehicleControl& k = c.Control();
  p.trigger1 = k.trigger1, p.trigger2 = k.trigger2, p.fireToggle = k.fireToggle, p.acc = k.Acc, p.strafe = k.Str;
  p.active = c.IsActive(), p.boostDeact = c.BoostDeact, p.stopTimer = c.StopTimer, p.motorDCnt = c.MotorDCnt;
  p.emiCounter = c.EMICounter, p.fireRemain = c.FireRemainTime, p.fireDelay = c.FireDelayTime;
  p.boostWait = c.BoostWait;
  p.nWeapons = w.NumWeapons(), p.acWeap = w.GetAcWeap(), p.life = c.Life;
  p.offline = IsSingleOfflineGame();
  for (int a = 0; a < plain::Ship::kAmmo; ++a) p.ammo[a] = w.GetAmmo(a);
  for (int i = 0; i < p.nWeapons; ++i) {
    p.minAmmo[i] = t.Weap(i)->MinAmmo;
    p.ammoOf[i] = t.Weap(i)->iAmmo;
    p.owned[i] = w.GetWeaponFlags(i) != 0;
    p.upgrade[i] = w.GetUpgrade(i);
    p.upgradeTime[i] = w.GetUpgradeTime(i);
    for (int level = 1; level <= plain::Ship::kLevels; ++level) p.levelAllowed[i][level] = t.Weap(i)->Upgrd[level];
  }
  p.attackerMark = c.HitQueue().GetAttackerMark();
  // The number after the first three characters of the attacker's name (the
  // ship's own while none hurt it).
  const Entity* attacker = c.HitQueue().GetAttacker();
  const char* name = attacker ? attacker->GetName() : c.GetName();
  p.attackerId = std::strlen(name) > 3 ? static_cast<uint16_t>(std::atoi(name + 3)) : 0;
  p.resetAfter = gvWeapHitClientResetTime.value;
  p.resetTime = -2 * p.resetAfter;
  return p;
}
