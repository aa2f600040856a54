#pragma once
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

extern GVarString gvFXShipExplosionFile; // "FXShipExplosionFile"
extern GVarFloat gvShipExplosionMaxDist; // "ShipExplosionMaxDist"

// A destroyed ship's blast at `pos` moving with `vel`: burning and smoking
// chunks (only with flames) and one particle holder full of flash, flame
// jets, smoke, fire, sparks and fragments, all scaled by `scale` and timed
// by `time`. With `collision` the blast first moves off the surface the map
// has within 500 x scale on any axis. Unseen blasts start nothing. The
// caller checks the arguments (scale and time at least 0.01, flames 0..64).
void StartShipExplosion(const Vector3& pos, const Vector3& vel, float scale, float time, int flames, bool collision);
