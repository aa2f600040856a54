#pragma once
#include "game/global/GVar.h"

class Car;

extern GVarString gvDevastatorBulletFile;   // "DevastatorBulletFile"
extern GVarString gvDevastatorHitFile;      // "DevastatorHitFile"
extern GVarString gvDevastatorShootFile;    // "DevastatorShootFile"
extern GVarString gvDevastatorSparksFile;   // "DevastatorSparksFile"
extern GVarFloat gvDevastatorRange;         // "DevastatorRange"
extern GVarFloat gvDevastatorExplosionRadius; // "DevastatorExplosionRadius"
extern GVarFloat gvDevastatorDistLimit;     // "DevastatorDistLimit"

// The mount (0..3) that fires the bullet of hit number `hit`: the fitted
// mounts take turns by the ammo left; -1 without a fitted mount.
int DevastatorFiringMount(Car* ship, int hit);
