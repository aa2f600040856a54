#pragma once
#include "game/global/GVar.h"

class cAbstractFile;
class WalkChar;

extern GVarFloat gvGearLowWeaponEnergy; // "GearLowWeaponEnergy"

// The special action of the kinds that fire while the action button is held
// (the bank master, Berto, the bishop, the messenger, the gear).

// The press: a standing character with nothing of higher priority on its
// body starts "ActionInit" and then loops "Action". Registered under the
// kinds' press names.
void SpecialActionPress(cAbstractFile* params);
// At each repetition of "Action": the first user's character low on energy,
// or any whose button is up, winds down into "ActionEnd" and then "Relax";
// the repetition costs `cost` of the energy bar.
void SpecialActionAttack(WalkChar* character, float cost);
// At the end of "ActionEnd": while the button is held (and, for the first
// user's character, the energy holds one more share) the cycle starts again.
void SpecialActionRepeat(WalkChar* character);
// The repeat decision of a native that names its character first in the
// stream (logged and ignored when it names none).
void SpecialActionRepeatNamed(cAbstractFile* params, const char* native);
