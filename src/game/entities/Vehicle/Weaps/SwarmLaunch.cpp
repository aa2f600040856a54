// The Swarm's settings, its ship callbacks, the launch and the missile's
// creation and set-up (also run by network clients).
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileWeapons.h"
#include "game/entities/Vehicle/Weaps/Swarm.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/global/Log.h"
#include "game/world/NetSession.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

using namespace weapon_callbacks;
using namespace missile_weapons;

GVarFloat gvSwarmLifeTime("SwarmLifeTime", 0, 4.5f, "The maximun lifetime that have the swarm");
GVarFloat gvSwarmDeathTime("SwarmDeathTime", 0, 0.5f, "The time for bee death that have the swarm");
GVarInt gvSwarmArmor("SwarmArmor", 0, 2, "The default armor for one swarm missile");
GVarString gvSwarmMissileFile("SwarmMissileFile", 0, "Models/Weapons/Swarm/Swarm.M3D", "Default Model for Swarm Missile");
GVarFloat gvSwarmNormSpeed("SwarmNormSpeed", 0, 20000.0f, "The Formal Speed that have the swarm");
GVarFloat gvSwarmFastSpeed("SwarmFastSpeed", 0, 40000.0f, "The Fast Speed that have the swarm");
GVarFloat gvSwarmBeesSpeed("SwarmBeesSpeed", 0, 20000.0f, "The Internal Bees Speed that have the swarm");
GVarFloat gvSwarmUpTopSpeed("SwarmUpTopSpeed", 0, 4000.0f, "The Up Speed (Vehicle) that have the swarm");
// Turn speeds are kept in degrees and converted to radians where they are given to the missile.
GVarFloat gvSwarmTurnSpeed("SwarmTurnSpeed", 0, 60.0f, "The Turn Speed that have the swarm");
GVarFloat gvSwarmTurnSpeedUPG("SwarmTurnSpeedUPG", 0, 100.0f, "The Turn Speed that have the swarm with Upgrade");
GVarFloat gvSwarmHitForce("SwarmHitForce", 0, 200.0f, "The Hit Force Energy that have the swarm");
GVarFloat gvSwarmRange("SwarmRange", 0, 60000.0f, "The maximun range that have the swarm");
GVarFloat gvSwarmRangeUPG("SwarmRangeUPG", 0, 120000.0f, "The maximun range that have the swarm");
GVarFloat gvSwarmTimeDelay("SwarmTimeDelay", 0, 1.5f, "Time in seconds between the mis. shoots");
GVarInt gvSwarmDamage("SwarmDamage", 0, 4, "Damage per mis.");
GVarFloat gvSwarmDistLimit("SwarmDistLimit", 0, 40000.0f, "Distance limit shoots");
GVarFloat gvSwarmMinRadius("SwarmMinRadius", 0, 250.0f, "The Minimun Radius that have the swarm");
GVarFloat gvSwarmBeeRadius("SwarmBeeRadius", 0, 24.0f, "The Radius add per Bee that have the swarm");
GVarInt gvSwarmAmmoCost1("SwarmAmmoCost1", 0, 7, " Swarm Ammo Cost 1 ");
GVarInt gvSwarmAmmoCost2("SwarmAmmoCost2", 0, 13, " Swarm Ammo Cost 2 ");
GVarInt gvSwarmAmmoCost3("SwarmAmmoCost3", 0, 18, " Swarm Ammo Cost 3 ");
GVarInt gvSwarmAmmoCost4("SwarmAmmoCost4", 0, 22, " Swarm Ammo Cost 4 ");
// With the defaults, all four mounts together carry 7 + 6 + 5 + 4 = 22 bees, just enough for the
// first size step in SwarmExplosionScale.
GVarInt gvSwarmNumber1("SwarmNumber1", 0, 7, " Swarm Number 1 ");
GVarInt gvSwarmNumber2("SwarmNumber2", 0, 6, " Swarm Number 2 ");
GVarInt gvSwarmNumber3("SwarmNumber3", 0, 5, " Swarm Number 3 ");
GVarInt gvSwarmNumber4("SwarmNumber4", 0, 4, " Swarm Number 4 ");
GVarString gvSwarmEngineSound("SwarmEngineSound", 0, "SwarmEngine", "Swarm Engine sound name");
GVarFloat gvSwarmEngineSoundVol("SwarmEngineSoundVol", 0, 0.75f, "Swarm Engine sound volume");
GVarFloat gvSwarmEngineSoundAttIni("SwarmEngineSoundAttIni", 0, 0.0f, "Swarm Engine sound attenuation ini");
GVarFloat gvSwarmEngineSoundAttEnd("SwarmEngineSoundAttEnd", 0, 0.0f, "Swarm Engine sound attenuation end");
GVarFloat gvSwarmEngineSoundDoppler("SwarmEngineSoundDoppler", 0, 1.0f, "Swarm Engine sound doppler");
GVarString gvSwarmBeeSound("SwarmBeeSound", 0, "SwarmBang", "Swarm Bee Death sound name");
GVarFloat gvSwarmBeeSoundVol("SwarmBeeSoundVol", 0, 0.5f, "Swarm Bee Death sound volume");
GVarFloat gvSwarmBeeSoundAttIni("SwarmBeeSoundAttIni", 0, 0.0f, "Swarm Bee sound attenuation ini");
GVarFloat gvSwarmBeeSoundAttEnd("SwarmBeeSoundAttEnd", 0, 0.0f, "Swarm Bee sound attenuation end");
GVarString gvSwarmHitSound("SwarmHitSound", 0, "SwarmBoom", "Swarm Hit sound name");
GVarFloat gvSwarmHitSoundVol("SwarmHitSoundVol", 0, 1.0f, "Swarm Hit sound volume");
GVarFloat gvSwarmHitSoundAttIni("SwarmHitSoundAttIni", 0, 0.0f, "Swarm Hit sound attenuation ini");
GVarFloat gvSwarmHitSoundAttEnd("SwarmHitSoundAttEnd", 0, 0.0f, "Swarm Hit sound attenuation end");

namespace {

constexpr int kSwarmLaunchSlot = 9;
// Bees added by mounts A, B, C, D.
GVarInt* const kMountBees[cWeaponManager::kMounts] = {&gvSwarmNumber1, &gvSwarmNumber2, &gvSwarmNumber3,
                                                      &gvSwarmNumber4};

// Never below 1, so a zero armor setting still gives the missile life. SwarmBeesKilled divides by
// the same corrected number, which keeps life and damage on one scale.
int SwarmArmorPoints() { return Divisor(gvSwarmArmor.value, "SwarmArmor"); }

// The launch sound and the fire clock, when the ship has a whole missile.
void SwarmShotPrep(Car* ship) {
  // An amount such as 0.9 is not a whole missile and gives neither sound nor clock change. No ammo
  // is spent here, since the client callback runs this too.
  if (ship->Weapons().GetAmmo(gvSwarmIDAmmo.value) < 1) return;
  StartShipSlot(ship, kSwarmLaunchSlot);
  ship->Weapons().FireStamp = -gvSwarmTimeDelay.value;
}

// Press, release and end differ only in the cannon status they set. A message that yields no ship
// is ignored.
void SwarmCannon(cAbstractFile* params, const char* native, int status) {
  if (Car* ship = CallbackReader(params, native).Ship()) ship->Cannon().status = status;
}

void SwarmPress(cAbstractFile* params) { SwarmCannon(params, "SwarmPress", VehicleCannon::Keep); }
void SwarmRelease(cAbstractFile* params) { SwarmCannon(params, "SwarmRelease", VehicleCannon::Select); }
void SwarmOnEnd(cAbstractFile* params) { SwarmCannon(params, "SwarmOnEnd", VehicleCannon::Off); }

void SwarmOnStart(cAbstractFile* params) {
  Car* ship = CallbackReader(params, "SwarmOnStart").Ship();
  if (!ship) return;
  VehicleCannon& cannon = ship->Cannon();
  cannon.status = VehicleCannon::Select;
  cannon.DistLimit = 40000.0f;
  // The angle is in radians and equals 24 degrees.
  cannon.SetAngLimit(0.41887903f);
}

void SwarmFire(cAbstractFile* params) {
  if (Car* ship = CallbackReader(params, "SwarmFire").Ship()) SwarmLaunch(ship);
}

// Plays the sound and sets the clock but makes no missile; a client's copy is built through
// SwarmCreate and SwarmSetUp.
void SwarmClientFire(cAbstractFile* params) {
  if (Car* ship = CallbackReader(params, "SwarmClientFire").Ship()) SwarmShotPrep(ship);
}

void SwarmCreate(cAbstractFile* params) {
  char name[kNameSize];
  CallbackReader in(params, "SwarmCreate");
  in.Name(name);
  // The two points are read in separate statements because C++ does not fix the order in which
  // call arguments are evaluated. Reading them inside the call could swap position and angles.
  const Vector3 p = in.Point();
  const Vector3 a = in.Point();
  if (in.Complete()) CreateSwarmMissile(name, p, a);
}

void SwarmSetUp(cAbstractFile* params) {
  char name[kNameSize];
  CallbackReader in(params, "SwarmSetUp");
  in.Name(name);
  if (in.Complete()) SetUpSwarmMissile(name);
}

NativeCallback g_swarmLaunchCallbacks[] = {
    {"SwarmPress", SwarmPress},     {"SwarmRelease", SwarmRelease}, {"SwarmOnStart", SwarmOnStart},
    {"SwarmOnEnd", SwarmOnEnd},     {"SwarmFire", SwarmFire},       {"SwarmClientFire", SwarmClientFire},
    {"SwarmCreate", SwarmCreate},   {"SwarmSetUp", SwarmSetUp},
};

void SwarmFromShip(Missile* missile, Car* ship) {
  // Keeps the missile ahead of a fast ship. With the defaults the limit is 20000 - 4000 = 16000: a
  // ship at 18000 launches at 22000, and one at 16000 or less keeps the normal 20000.
  if (ship->Speed > gvSwarmNormSpeed.value - gvSwarmUpTopSpeed.value)
    missile->SetSpeed(ship->Speed + gvSwarmUpTopSpeed.value);
  cWeaponManager& weapons = ship->Weapons();
  DebrisTemplate& staged = Debris();
  for (int i = 0; i < cWeaponManager::kMounts; ++i) {
    if (!weapons.TestWeaponFlag(gvSwarmIDWeap.value, i)) continue;
    // The template must be filled before AddBees, so that each mount's bees get that mount's
    // position along with the ship's angles and velocity. The result can be ignored because the
    // ship's centre is written when the mount is not found.
    MountWorldPosition(ship, gvSwarmIDAmmo.value, i, staged.pos);
    ship->GetCenterAng(staged.ang);
    ship->GetVel(staged.vel);
    missile->AddBees(kMountBees[i]->value);
  }
  const int level = weapons.GetUpgrade(gvSwarmIDWeap.value);
  if (level == 0) return;
  // Level 3 replaces any speed taken from the ship with the fast speed and turns at 60 * 1.2 = 72
  // degrees by default. Level 4 keeps the speed and turns at 100. Other levels change no handling
  // but still pay upgrade time below.
  if (level == 3) {
    missile->SetSpeed(gvSwarmFastSpeed.value);
    missile->SetTurnSpeed(gvSwarmTurnSpeed.value * 1.2f * static_cast<float>(kDegToRad));
    missile->SetVariant(1);
  } else if (level == 4) {
    missile->SetTurnSpeed(gvSwarmTurnSpeedUPG.value * static_cast<float>(kDegToRad));
    missile->SetVariant(2);
  }
  // The cost is 2 per bee, so this has to follow the mount loop; 13 bees spend 26.
  SpendUpgradeTime(ship, gvSwarmIDWeap.value, 2.0f * static_cast<float>(missile->GetSwarmNumber()));
}

} // namespace

Missile* CreateSwarmMissile(const char* name, const Vector3& position, const Vector3& angles) {
  Entity* e = g_World ? g_World->CreateEntity(name, position.x, position.y, position.z, "Missile") : nullptr;
  // CreateEntity returns a general Entity, so its type is confirmed before the cast.
  Missile* missile = e && e->IsType("Missile") ? static_cast<Missile*>(e) : nullptr;
  if (!missile) {
    LogError("ERROR: the swarm missile '%s' was not made\n", name);
    return nullptr;
  }
  missile->SetHiddenSwarm(false);
  // The missile's main model is hidden and the swarm shown, so players see the bees.
  missile->SetHideMain(true);
  missile->SetAng(angles);
  missile->SetSwarmSpeed(gvSwarmBeesSpeed.value);
  missile->SetLifeTime(gvSwarmLifeTime.value);
  missile->OnBeeDeathCallback().SetFunc("!SwarmBeeDeathHandler");
  // This default handler only shows the explosion. SwarmLaunch replaces it with the one that also
  // deals damage, so a copy made through SwarmCreate alone does none on a hit.
  missile->OnHitCallback().SetFunc("!SwarmHit");
  missile->SetNetRes("Swarm");
  return missile;
}

// The parent must be set before this runs, because the bees, the ship's speed and the upgrade are
// all taken from it. Without a parent ship the missile gets no bees from mounts.
void SetUpSwarmMissile(const char* name) {
  Missile* missile = MissileNamed(name, "SetUpSwarmMissile");
  if (!missile) return;
  missile->SetModel(gvSwarmMissileFile.Str(), 1, 1, 1, 0);
  // These radii are provisional, in place while bees are added, and are replaced below once their
  // number is known.
  missile->SetSwarmRadius(200);
  missile->SetSwarmTopRadius(500);
  missile->SetSwarmRadiusGrow(2000);
  missile->SetSpeed(gvSwarmNormSpeed.value);
  missile->SetTurnSpeed(gvSwarmTurnSpeed.value * static_cast<float>(kDegToRad));
  missile->SetPersistent(false);
  // This must follow the normal speed and turn speed, which it may override; the other way round,
  // the upgrades would be lost.
  if (Car* ship = ShipOrNull(missile->GetParent())) SwarmFromShip(missile, ship);
  missile->SetSwarmCount(missile->GetSwarmCount());
  const int bees = missile->GetSwarmNumber();
  // The death time is shared among the bees, so 0.5 over 10 bees is 0.05 each. The test avoids
  // dividing by zero for an empty swarm.
  if (bees > 0) missile->SetSwarmDeathTime(gvSwarmDeathTime.value / static_cast<float>(bees));
  missile->SetMass(3000);
  missile->SetFallOutAtmosphere(true);
  // With the defaults, 13 bees give 13 * 24 + 250 = 562. The swarm starts at a quarter of that,
  // 140.5, and may grow to the full value.
  const float r = static_cast<float>(bees) * gvSwarmBeeRadius.value + gvSwarmMinRadius.value;
  missile->SetSwarmRadius(r * 0.25f);
  missile->SetSwarmTopRadius(r);
  SndInterface& sounds = missile->GetSndInterface();
  sounds.SetCount(1);
  // The engine's settings are applied only if the sound was obtained; otherwise the missile is
  // still fully set up.
  if (EntitySound* engine = sounds.SetSound(0, gvSwarmEngineSound.Str())) {
    engine->vols[0] = gvSwarmEngineSoundVol.value;
    engine->sound.params.attenIni = gvSwarmEngineSoundAttIni.value;
    engine->sound.params.attenEnd = gvSwarmEngineSoundAttEnd.value;
    engine->sound.params.doppler = gvSwarmEngineSoundDoppler.value;
    engine->sound.params.loop = true;
  }
}

// Fires one missile and pays for it with one ammo per bee. The order matters: parent and target
// come before the set-up, the set-up before the trim to the ammo left, and the trim before the
// final life and the payment. Ammo is taken last, so a failed creation costs none.
void SwarmLaunch(Car* ship) {
  SwarmShotPrep(ship);
  const float amount = ship->Weapons().GetAmmo(gvSwarmIDAmmo.value);
  // The negated form also turns away a NaN amount.
  if (!(amount >= 1)) return;
  char name[kNameSize];
  NewNetEntityName(name, kNameSize);
  Vector3 p, a;
  ship->GetPos(p);
  ship->GetAng(a);
  Missile* missile = CreateSwarmMissile(name, p, a);
  if (!missile) return;
  ship->Control().SetRumble(1.0f, 0.3f);
  ship->Control().SetRumble2(0.5f, 0.5f);
  missile->OnHitCallback().SetFunc("!SwarmServerHit");
  const char* onDeath = "!SwarmDeathHandler";
  const char* onDamage = "!SwarmDamageHandler";
  missile->GetSetString("OnDeath", &onDeath, true);
  missile->GetSetString("OnDamage", &onDamage, true);
  // A provisional life from the first mount's number, 7 * 2 = 14 by default, stands until the real
  // bee count is known.
  SetMissileLife(missile, gvSwarmNumber1.value * SwarmArmorPoints());
  missile->Sphere().SetRadius(50);
  missile->SetParent(ship->GetName());
  missile->SetTarget(ship->Cannon().target.GetName());
  SetUpSwarmMissile(missile->GetName());
  const int n = static_cast<int>(amount);
  // A ship short of ammo launches a smaller swarm: 10 ammo with mounts for 13 bees gives 10. This
  // also keeps the amount written back below from going negative.
  if (n < missile->GetSwarmNumber()) missile->SetSwarmCount(n);
  missile->Sphere().SetRadius(missile->GetSwarmTopRadius() * 0.5f);
  // Life is counted again after the trim, so 10 bees with armor 2 get 20.
  SetMissileLife(missile, missile->GetSwarmNumber() * SwarmArmorPoints());
  // Slightly shorter than the lifetime CreateSwarmMissile gave, 4.3 instead of 4.5 by default, so
  // this missile expires before a copy that keeps the full time.
  missile->SetLifeTime(gvSwarmLifeTime.value - 0.2f);
  // Any fraction is dropped along with the bees' cost: 20.7 ammo and 13 bees leave 7.
  ship->Weapons().SetAmmo(gvSwarmIDAmmo.value, static_cast<float>(n - missile->GetSwarmNumber()));
}
