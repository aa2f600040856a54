#pragma once
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"
#include "game/world/FX/Weapons/HookCable.h"

class Car;
class Entity;

extern GVarString gvLaserHitFile;       // "LaserHitFile"
extern GVarString gvLaserShootFile;     // "LaserShootFile"
extern GVarString gvLaserHookFile;      // "LaserHookFile"
extern GVarFloat gvLaserHitForce;       // "LaserHitForce"
extern GVarFloat gvLaserRange;          // "LaserRange"
extern GVarFloat gvLaserAmmoCost;       // "LaserAmmoCost"
extern GVarFloat gvLaserTimeDelay;      // "LaserTimeDelay"
extern GVarInt gvLaserDamage;           // "LaserDamage"
extern GVarFloat gvLaserDistLimit;      // "LaserDistLimit"
extern GVarFloat gvLaserMinSpeed;       // "LaserMinSpeed"
extern GVarFloat gvHookEMITime;         // "HookEMITime"
extern GVarFloat gvHookAccel;           // "HookAccel"

// The velocity of a beam from `from` to `to` arriving after *flight seconds;
// a beam whose every signed component is below LaserMinSpeed flies at that
// speed instead, and *flight becomes its time.
Vector3 LaserBeamVelocity(const Vector3& from, const Vector3& to, float* flight);
// Silences the hook's loop (sound slot 24) while it plays.
void EndHookLoopSound(Car* ship);
// Pushes a life-bearing target (not a walking character) away from the
// shooter by n shots.
void LaserPush(Car* shooter, Entity* target, int n);
