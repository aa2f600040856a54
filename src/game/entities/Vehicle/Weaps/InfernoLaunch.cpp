// The Inferno's settings, its ship callbacks, the launch and the missile's
// creation and set-up (also run by network clients).
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Inferno.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileWeapons.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/global/Log.h"
#include "game/world/FX/Weapons/InfernoMissileFX.h"
#include "game/world/NetSession.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

using namespace weapon_callbacks;
using namespace missile_weapons;

// Carries an Inferno shot from the ship's trigger to a swarm in flight. The press, start, release
// and end callbacks prepare the cannon, while InfernoLaunch makes the shot: it checks the ammo,
// creates the missile, ties it to ship and target, has it set up by name and then charges for the
// bees. Creation and set-up are separate steps because InfernoCreate and InfernoSetUp also run
// them one by one from a stream. The parent must be set between the two, since the set-up takes
// speed, bees and variant from the parent ship.
GVarFloat gvInfernoLifeTime("InfernoLifeTime", 0, 6.5f, "The maximun lifetime that have the inferno");
GVarInt gvInfernoArmor("InfernoArmor", 0, 4, "The default armor for one inferno missile");
GVarString gvInfernoMissileFile("InfernoMissileFile", 0, "Models/Weapons/Inferno/Inferno.M3D",
                                "Default Model for Inferno Missile");
GVarString gvInfernoExplosionFile("InfernoExplosionFile", 0, "Models/Weapons/Inferno/Explosion.M3D",
                                  "Default Model for Inferno Explosion");
GVarFloat gvInfernoNormSpeed("InfernoNormSpeed", 0, 12000.0f, "The Formal Speed that have the inferno");
GVarFloat gvInfernoFastSpeed("InfernoFastSpeed", 0, 16000.0f, "The Fast Speed that have the inferno");
GVarFloat gvInfernoBeesSpeed("InfernoBeesSpeed", 0, 2000.0f, "The Internal Bees Speed that have the inferno");
GVarFloat gvInfernoUpTopSpeed("InfernoUpTopSpeed", 0, 4000.0f, "The Up Speed (Vehicle) that have the inferno");
GVarFloat gvInfernoTurnSpeed("InfernoTurnSpeed", 0, 20.0f, "The Turn Speed that have the inferno");
GVarFloat gvInfernoTimeDelay("InfernoTimeDelay", 0, 3.0f, "Time in seconds between the inferno shoots");
GVarFloat gvInfernoHitForce("InfernoHitForce", 0, 75000.0f, "The Hit Force Energy that have the inferno");
GVarFloat gvInfernoDistLimit("InfernoDistLimit", 0, 40000.0f, "Distance limit shoots");
GVarInt gvInfernoAmmoCost("InfernoAmmoCost", 0, 125, "Ammo per inferno bee");
GVarString gvInfernoEngineSound("InfernoEngineSound", 0, "InfernoEngine", "Inferno Engine sound name");
GVarFloat gvInfernoEngineSoundVol("InfernoEngineSoundVol", 0, 0.75f, "Inferno Engine sound volume");
GVarFloat gvInfernoEngineSoundAttIni("InfernoEngineSoundAttIni", 0, 5000.0f, "Inferno Engine sound attenuation ini");
GVarFloat gvInfernoEngineSoundAttEnd("InfernoEngineSoundAttEnd", 0, 45000.0f, "Inferno Engine sound attenuation end");
GVarFloat gvInfernoEngineSoundDoppler("InfernoEngineSoundDoppler", 0, 1.0f, "Inferno Engine sound doppler");

namespace {

constexpr int kInfernoLaunchSlot = 21;
constexpr int kHydrogenLevel = 11, kNapalmLevel = 12;
constexpr float kUpgradeTimePerBee = 51;

int InfernoCostPerBee() { return Divisor(gvInfernoAmmoCost.value, "InfernoAmmoCost"); }
int InfernoArmorPoints() { return Divisor(gvInfernoArmor.value, "InfernoArmor"); }

void InfernoStartShot(Car* ship) {
  // Below the price of one bee neither the sound nor the delay starts: at the default cost 124
  // ammo is refused and 125 passes. InfernoLaunch repeats the test because this method reports
  // nothing back.
  if (ship->Weapons().GetAmmo(gvInfernoIDAmmo.value) < static_cast<float>(InfernoCostPerBee())) return;
  StartShipSlot(ship, kInfernoLaunchSlot);
  ship->Weapons().FireStamp = -gvInfernoTimeDelay.value;
}

void InfernoCannon(cAbstractFile* params, const char* native, int status) {
  if (Car* ship = CallbackReader(params, native).Ship()) ship->Cannon().status = status;
}

void InfernoPress(cAbstractFile* params) { InfernoCannon(params, "InfernoPress", VehicleCannon::Keep); }
void InfernoRelease(cAbstractFile* params) { InfernoCannon(params, "InfernoRelease", VehicleCannon::Select); }
void InfernoOnEnd(cAbstractFile* params) { InfernoCannon(params, "InfernoOnEnd", VehicleCannon::Off); }

// Besides the Select status, which InfernoRelease sets too, the start writes the cannon's limits.
// The laser writes the same fields with its own values, so they have to be set again here.
void InfernoOnStart(cAbstractFile* params) {
  Car* ship = CallbackReader(params, "InfernoOnStart").Ship();
  if (!ship) return;
  VehicleCannon& cannon = ship->Cannon();
  cannon.status = VehicleCannon::Select;
  cannon.DistLimit = gvInfernoDistLimit.value;
  cannon.SetAngLimit(0.13962634f);
}

void InfernoFire(cAbstractFile* params) {
  if (Car* ship = CallbackReader(params, "InfernoFire").Ship()) InfernoLaunch(ship);
}

void InfernoClientFire(cAbstractFile* params) {
  if (Car* ship = CallbackReader(params, "InfernoClientFire").Ship()) InfernoStartShot(ship);
}

void InfernoCreate(cAbstractFile* params) {
  char name[kNameSize];
  CallbackReader in(params, "InfernoCreate");
  in.Name(name);
  // The points are read in statements of their own because the stream holds position before
  // angles, and C++ does not fix the order in which function arguments are evaluated.
  const Vector3 p = in.Point();
  const Vector3 a = in.Point();
  if (in.Complete()) CreateInfernoMissile(name, p, a);
}

void InfernoSetUp(cAbstractFile* params) {
  char name[kNameSize];
  CallbackReader in(params, "InfernoSetUp");
  in.Name(name);
  if (in.Complete()) SetUpInfernoMissile(name);
}

// Slows a missile faster than the cruise speed towards it, every step.
void InfernoOnObjSlot(cAbstractFile* params) {
  char name[kNameSize];
  CallbackReader in(params, "InfernoOnObjSlot");
  in.Name(name);
  if (!in.Complete()) return;
  Missile* missile = MissileNamed(name, "InfernoOnObjSlot");
  if (!missile) return;
  const float cruise = gvInfernoNormSpeed.value, speed = missile->GetSpeed();
  // Each call keeps nine tenths of the excess: with a cruise speed of 12000, 16000 becomes 15600
  // and then 15240. A missile at or below the cruise speed is left alone.
  if (speed > cruise) missile->SetSpeed(cruise + (speed - cruise) * 0.9f);
}

NativeCallback g_infernoLaunchCallbacks[] = {
    {"InfernoPress", InfernoPress},       {"InfernoRelease", InfernoRelease}, {"InfernoOnStart", InfernoOnStart},
    {"InfernoOnEnd", InfernoOnEnd},       {"InfernoFire", InfernoFire},       {"InfernoClientFire", InfernoClientFire},
    {"InfernoCreate", InfernoCreate},     {"InfernoSetUp", InfernoSetUp},     {"InfernoOnObjSlot", InfernoOnObjSlot},
};

void InfernoFromShip(Missile* missile, Car* ship) {
  // With the defaults the threshold is 12000 - 4000 = 8000. A ship at 9000 launches at 13000; one
  // at 8000 or less keeps the 12000 that SetUpInfernoMissile has just set.
  if (ship->Speed > gvInfernoNormSpeed.value - gvInfernoUpTopSpeed.value)
    missile->SetSpeed(ship->Speed + gvInfernoUpTopSpeed.value);
  cWeaponManager& weapons = ship->Weapons();
  ObjPool* pool = g_World->GetObjPool(gvInfernoMissileFile.Str());
  for (int i = 0; i < cWeaponManager::kMounts; ++i) {
    if (!weapons.TestWeaponFlag(gvInfernoIDWeap.value, i)) continue;
    // Every mount carrying the weapon adds one bee, and its position is written to Debris().pos
    // first; keep the two calls in this order.
    MountWorldPosition(ship, gvInfernoIDAmmo.value, i, Debris().pos);
    missile->AddBees(1);
    if (i != 0 || !missile->FirstBee()) continue;
    if (auto* motor = EffectAs<cFXInfernoMissile>(missile->FirstBee(), pool)) motor->EnableFlare(true);
  }
  const int level = weapons.GetUpgrade(gvInfernoIDWeap.value);
  // Levels 11 and 12 become variants 1 and 2 and cost upgrade time. Another level is passed on
  // unchanged as the variant, and the method returns before the charge.
  if (level != kHydrogenLevel && level != kNapalmLevel) {
    missile->SetVariant(level);
    return;
  }
  missile->SetVariant(level - 10);
  // Four bees cost 4 * 51 = 204. The number is read after the loop has added the bees and before
  // InfernoLaunch trims the swarm to the ammo.
  SpendUpgradeTime(ship, gvInfernoIDWeap.value, kUpgradeTimePerBee * static_cast<float>(missile->GetSwarmNumber()));
}

} // namespace

Missile* CreateInfernoMissile(const char* name, const Vector3& position, const Vector3& angles) {
  Entity* e = g_World ? g_World->CreateEntity(name, position.x, position.y, position.z, "Missile") : nullptr;
  // The type test has to come before the static_cast, which checks nothing itself. A missing
  // world, a failed creation and an entity of another type all end as null here.
  Missile* missile = e && e->IsType("Missile") ? static_cast<Missile*>(e) : nullptr;
  if (!missile) {
    LogError("ERROR: the inferno missile '%s' was not made\n", name);
    return nullptr;
  }
  missile->SetHiddenSwarm(false);
  missile->SetHideMain(true);
  missile->SetAng(angles);
  missile->SetSwarmSpeed(gvInfernoBeesSpeed.value);
  missile->SetLifeTime(gvInfernoLifeTime.value);
  // InfernoLaunch replaces this callback with its server version and later resets the lifetime, so
  // both values here matter for missiles made through InfernoCreate.
  missile->OnHitCallback().SetFunc("!InfernoHit");
  missile->SetNetRes("Inferno");
  return missile;
}

void SetUpInfernoMissile(const char* name) {
  Missile* missile = MissileNamed(name, "SetUpInfernoMissile");
  if (!missile) return;
  missile->SetModel(gvInfernoMissileFile.Str(), 1, 1, 1, 0);
  missile->SetSwarmRadius(100);
  missile->SetSwarmTopRadius(400);
  missile->SetSwarmRadiusGrow(200);
  // This must precede InfernoFromShip, which may raise the speed; set afterwards, it would wipe
  // out what the ship adds.
  missile->SetSpeed(gvInfernoNormSpeed.value);
  missile->SetTurnSpeed(gvInfernoTurnSpeed.value * static_cast<float>(kDegToRad));
  missile->SetPersistent(false);
  if (Car* ship = ShipOrNull(missile->GetParent())) InfernoFromShip(missile, ship);
  missile->SetSwarmCount(missile->GetSwarmCount());
  missile->SetMass(6000);
  missile->SetFallOutAtmosphere(true);
  SndInterface& sounds = missile->GetSndInterface();
  sounds.SetCount(1);
  if (EntitySound* engine = sounds.SetSound(0, gvInfernoEngineSound.Str())) {
    engine->vols[0] = gvInfernoEngineSoundVol.value;
    engine->sound.params.attenIni = gvInfernoEngineSoundAttIni.value;
    engine->sound.params.attenEnd = gvInfernoEngineSoundAttEnd.value;
    engine->sound.params.doppler = gvInfernoEngineSoundDoppler.value;
    engine->sound.params.loop = true;
  }
}

void InfernoLaunch(Car* ship) {
  InfernoStartShot(ship);
  const float amount = ship->Weapons().GetAmmo(gvInfernoIDAmmo.value);
  const int cost = InfernoCostPerBee();
  // The negated comparison also turns away NaN, for which >= is false; the conversion to int
  // further down would be undefined for it.
  if (!(amount >= static_cast<float>(cost))) return;
  char name[kNameSize];
  NewNetEntityName(name, kNameSize);
  Vector3 p, a;
  ship->GetPos(p);
  ship->GetAng(a);
  Missile* missile = CreateInfernoMissile(name, p, a);
  if (!missile) return;
  ship->Control().SetRumble(1.0f, 0.3f);
  ship->Control().SetRumble2(1.0f, 0.5f);
  missile->OnHitCallback().SetFunc("!InfernoServerHit");
  const char* onDeath = "!InfernoMissileDeath";
  const char* onDamage = "!InfernoMissileDamage";
  missile->GetSetString("OnDeath", &onDeath, true);
  missile->GetSetString("OnDamage", &onDamage, true);
  // The launch speed falls to the cruise speed step by step.
  missile->ObjSlot().SetFunc("!InfernoOnObjSlot");
  missile->SetSwarmHit(true);
  SetMissileLife(missile, gvInfernoArmor.value);
  missile->Sphere().SetRadius(50);
  missile->SetParent(ship->GetName());
  missile->SetTarget(ship->Cannon().target.GetName());
  SetUpInfernoMissile(missile->GetName());
  const int whole = static_cast<int>(amount);
  // With 450 ammo and a cost of 125, three bees are affordable: a swarm of four is cut to three,
  // and 450 - 375 = 75 ammo remains.
  const int affordable = whole / cost;
  if (affordable < missile->GetSwarmNumber()) missile->SetSwarmCount(affordable);
  // Read again after the cut, so that radius, life, lifetime and price follow the final swarm.
  const int bees = missile->GetSwarmNumber();
  missile->Sphere().SetRadius(0.6f * missile->GetSwarmTopRadius());
  SetMissileLife(missile, bees * InfernoArmorPoints());
  // With the default this is 6.3 seconds, a little less than the 6.5 given at creation; a missile
  // without bees gets 0.1.
  missile->SetLifeTime(bees > 0 ? gvInfernoLifeTime.value - 0.2f : 0.1f);
  // The fraction was dropped in whole, so 450.7 ammo also leaves 75 after three bees.
  ship->Weapons().SetAmmo(gvInfernoIDAmmo.value, static_cast<float>(whole - bees * cost));
}
