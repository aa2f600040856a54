#pragma once
#include "game/global/GVar.h"
#include "game/world/WorldGVars.h"

class Entity;
class WalkChar;

extern GVarFloat gvGearTargetCrossBlinkTime; // "GearTargetCrossBlinkTime"
extern GVarFloat gvGearTargetSphereRadius;   // "GearTargetSphereRadius"

// The gear's aiming state, one for the whole program: the reticle starts
// each aim where the last one left it.
struct GearAimState {
  float viewH = 1.5707964f, viewV = 1.5707964f;
  int mode = 1; // 1 wide view (action 3), 2 and 3 narrow (actions 11, 12)
  Entity* target = nullptr;
  float targetX = 320, targetY = 240;
  float reticleX = 320, reticleY = 240;
  float travelX = 0, travelY = 0;
  float travelTime = 0;
  bool settled = false;
  float bestScore = 0;
};
GearAimState& GearAim();

// One search around the character (its target sphere, in sight of it) for
// the best target: the state's target, its screen point and the travel to it.
void SearchGearTarget(WalkChar* character);
