#pragma once
#include "game/global/Maths3D.h"

class GVarCallback;
class WalkChar;

// The flash reaction: a flashed character plays its class's "Flashed"
// actions. Both answer 0 when nobody was affected, 1 when only characters
// already flashed were met, 2 when at least one was newly flashed.

// Every computer character within the radius of the centre that faces it
// (at most `maximum` newly, -1 for no limit).
int FlashCharacters(const Vector3& centre, float radius, int maximum);
// One character, whatever it faces.
int FlashCharacter(WalkChar* character);

extern GVarCallback gvOnFlash; // "OnFlash"
