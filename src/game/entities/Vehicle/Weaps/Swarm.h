#pragma once
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

class Car;
class Missile;

extern GVarFloat gvSwarmLifeTime;       // "SwarmLifeTime"
extern GVarFloat gvSwarmDeathTime;      // "SwarmDeathTime"
extern GVarInt gvSwarmArmor;            // "SwarmArmor"
extern GVarString gvSwarmMissileFile;   // "SwarmMissileFile"
extern GVarFloat gvSwarmNormSpeed;      // "SwarmNormSpeed"
extern GVarFloat gvSwarmFastSpeed;      // "SwarmFastSpeed"
extern GVarFloat gvSwarmBeesSpeed;      // "SwarmBeesSpeed"
extern GVarFloat gvSwarmUpTopSpeed;     // "SwarmUpTopSpeed"
extern GVarFloat gvSwarmTurnSpeed;      // "SwarmTurnSpeed"
extern GVarFloat gvSwarmTurnSpeedUPG;   // "SwarmTurnSpeedUPG"
extern GVarFloat gvSwarmHitForce;       // "SwarmHitForce"
extern GVarFloat gvSwarmTimeDelay;      // "SwarmTimeDelay"
extern GVarFloat gvSwarmMinRadius;      // "SwarmMinRadius"
extern GVarFloat gvSwarmBeeRadius;      // "SwarmBeeRadius"
extern GVarInt gvSwarmNumber1, gvSwarmNumber2, gvSwarmNumber3, gvSwarmNumber4; // "SwarmNumber1".."4"
extern GVarString gvSwarmEngineSound;   // "SwarmEngineSound"
extern GVarFloat gvSwarmEngineSoundVol; // "SwarmEngineSoundVol"
extern GVarFloat gvSwarmEngineSoundAttIni, gvSwarmEngineSoundAttEnd, gvSwarmEngineSoundDoppler;
extern GVarString gvSwarmBeeSound;      // "SwarmBeeSound"
extern GVarFloat gvSwarmBeeSoundVol, gvSwarmBeeSoundAttIni, gvSwarmBeeSoundAttEnd;
extern GVarString gvSwarmHitSound;      // "SwarmHitSound"
extern GVarFloat gvSwarmHitSoundVol, gvSwarmHitSoundAttIni, gvSwarmHitSoundAttEnd;

// The Swarm: one missile carrying a swarm of bees, each fitted mount adding
// its own number. The missile homes on the cannon's target, loses bees to
// damage and explodes on a hit, damaging and pushing the target by the bees
// left. Its world changes run in the missile's callbacks; a network client
// builds its copy with the same create and set-up.

// A new swarm missile of that name (null, logged, when none was made).
Missile* CreateSwarmMissile(const char* name, const Vector3& position, const Vector3& angles);
// Speeds, radii, bees from the parent ship's mounts and the engine sound.
void SetUpSwarmMissile(const char* name);
// The launch of the ship's Swarm (its fire callback).
void SwarmLaunch(Car* ship);
// The explosion of the missile of that name; the missile, or null.
Missile* SwarmExplode(const char* name);
// The explosion's damage and push on the server.
void SwarmApplyHit(const char* missile, const char* parent, const char* target);
// A bee's death at a point, shown and heard where a player can see it.
void SwarmBeeExplode(Missile* missile, const Vector3& point, bool withSound);
// Passes of a bee explosion seen from that distance: 3 near, 1 far.
int SwarmBeePasses(float distance);
// The size of a swarm's explosion of that many bees, u a random fraction.
float SwarmExplosionScale(int bees, float u);
// Bees that damage kills on a swarm missile of `bees` bees.
int SwarmBeesKilled(int damage, int bees);
