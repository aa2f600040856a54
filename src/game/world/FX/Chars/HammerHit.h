#pragma once
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

extern GVarString gvFXHammerHitFile; // "FXHammerHitFile"

// The burst of a nurse's hammer blow at `hit`: a flash, a ring of sparks
// and dust turned by `ringAngles`, and falling sparks. Emitted into a new
// object of the generic particle pool named by FXHammerHitFile, placed at
// the current player's camera so that it is never culled. Answers the
// particles emitted of each kind (none when the pool's objects hold no
// particle holder).
struct HammerHitBurst {
  int flashes = 0, puffs = 0, ringSparks = 0, sparks = 0;
};
HammerHitBurst StartHammerHit(const Vector3& hit, const Vector3& ringAngles);
