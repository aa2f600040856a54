#pragma once

class Entity;

// What a character logic reads and writes of its walking character through
// the character's named attributes: the control axes ("InCtrl_Walk",
// "InCtrl_Str", "InCtrl_VRot") and the view angles.
// A character that does not answer a name reads as 0 or "".
float GetWalkerFloat(Entity* walker, const char* name);
void SetWalkerFloat(Entity* walker, const char* name, float value);
// The view pitch in radians.
float GetWalkerViewPitch(Entity* walker);
// The name of the action class an entity with life acts as; "" otherwise.
const char* ActiveClassName(Entity* entity);
