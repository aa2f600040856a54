#pragma once
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

class Car;
class Missile;

extern GVarFloat gvInfernoLifeTime;          // "InfernoLifeTime"
extern GVarInt gvInfernoArmor;               // "InfernoArmor"
extern GVarString gvInfernoMissileFile;      // "InfernoMissileFile"
extern GVarString gvInfernoExplosionFile;    // "InfernoExplosionFile"
extern GVarFloat gvInfernoNormSpeed;         // "InfernoNormSpeed"
extern GVarFloat gvInfernoBeesSpeed;         // "InfernoBeesSpeed"
extern GVarFloat gvInfernoUpTopSpeed;        // "InfernoUpTopSpeed"
extern GVarFloat gvInfernoTurnSpeed;         // "InfernoTurnSpeed"
extern GVarFloat gvInfernoTimeDelay;         // "InfernoTimeDelay"
extern GVarFloat gvInfernoHitForce;          // "InfernoHitForce"
extern GVarFloat gvInfernoDistLimit;         // "InfernoDistLimit"
extern GVarInt gvInfernoAmmoCost;            // "InfernoAmmoCost"
extern GVarFloat gvInfernoMinDamage;         // "InfernoMinDamage"
extern GVarFloat gvInfernoMaxDamage;         // "InfernoMaxDamage"
extern GVarFloat gvInfernoUpgFireTime;       // "InfernoUpgFireTime"
extern GVarFloat gvInfernoUpgFireFactor;     // "InfernoUpgFireFactor"
extern GVarFloat gvInfernoInvUpgExtraDamage; // "InfernoInvUpgExtraDamage"
extern GVarFloat gvFXInfernoExplosionMaxDist; // "FXInfernoExplosionMaxDist"

// The Inferno: one heavy homing missile with a bee per fitted mount, slowed
// from its launch speed to its cruise speed, shot down bee by bee, exploding
// with a radius that grows with its bees and damaging all in sight of the
// centre. The upgrade picks the warhead: uranium, hydrogen or napalm.

Missile* CreateInfernoMissile(const char* name, const Vector3& position, const Vector3& angles);
void SetUpInfernoMissile(const char* name);
void InfernoLaunch(Car* ship);
// The explosion's look, shake and sound where a player can see it.
void ShowInfernoExplosion(const char* name);
// The look, then the damage of everything in sight of the centre.
void InfernoServerExplosion(const char* name);
// The explosion radius of a missile of that many bees.
float InfernoRadius(int bees);
// The damage factor at distance g (less the target's radius) from the
// centre of an explosion of radius r; a hydrogen warhead is full near it.
float InfernoFalloff(float g, float r, bool hydrogen);
