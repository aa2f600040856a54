#pragma once
#include "game/global/GVar.h"

class GVarCallback;
class WalkChar;

extern GVarCallback gvOnSleep;     // "OnSleep"
extern GVarFloat gvNurseDispDist;  // "NurseDispDist"
extern GVarFloat gvNurseDispRad;   // "NurseDispRad"
extern GVarFloat gvNurseAlarmHit;  // "NurseAlarmHit"

// The nurse: a held action button winds the hammer up ("ActionInit", then
// "ActionLoop"), releasing it strikes the character in front. A struck
// character falls asleep ("Dazed"), a desktop dies, a nurse or a gear blocks,
// a sleeper wakes up. Computer nurses strike only the dazed character their
// AI walks to.

// The strike of a nurse whose hammer is raised; the victim found, or null.
WalkChar* NurseStrike(WalkChar* nurse);
