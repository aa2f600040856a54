#pragma once
#include "game/global/GVar.h"

class cAbstractFile;

extern GVarFloat gvBettyHitRadius;    // "BettyHitRadius"
extern GVarFloat gvBettyHitTopLimit;  // "BettyHitTopLimit"
extern GVarString gvFXBettyAttackFile; // "FXBettyAttackFile"
extern GVarString gvFXBettyKillFile;   // "FXBettyKillFile"

// Betty strikes the ground: a wave grows around her, step by step with the
// numbers her action's events carry, and kills every character it reaches
// on about her level, in slow motion.

// One step of the wave: the event name n (0 to 16) gives its radius.
void BettyHitEvent(cAbstractFile* params);
