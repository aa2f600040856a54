#pragma once
#include "game/global/GVar.h"

class WalkChar;

extern GVarString gvFXCharacterDazedFile;    // "FXCharacterDazedFile"
extern GVarString gvFXCharacterBlaBliBlaFile; // "FXCharacterBlaBliBlaFile"

// The particle bursts over a character's head, emitted into one shared
// object of a generic particle pool: the stars of a dazed character (one or
// two, born over `spread` seconds) and a talk bubble. Also run by the
// native commands of the same names (character name, an unused name, a
// number). Answer the particles emitted.
int FXCharacterDazed(WalkChar* character, float spread);
int FXCharacterBlaBliBla(WalkChar* character);
