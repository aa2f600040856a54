#pragma once
#include "game/global/Maths3D.h"
#include "game/world/FX/Chars/CharacterArgs.h"

class cActCtrl;
class Entity;
class Obj;
class WalkChar;

// What the character kinds' native callbacks share beside the readers of
// their parameters (char_args): the small steps several kinds repeat.
namespace char_kinds {

using namespace char_args;

// Whether the entity is the first user's character.
bool IsFirstUser(const Entity* entity);
// Whether the character acts as the class of that name (exact).
bool ClassIs(WalkChar* character, const char* className);
// The action on the character's body channel ("" without one).
const char* BodyAction(WalkChar* character);
bool BodyActionBegins(WalkChar* character, const char* prefix);

// The calls of the character's action controller. A native callback may run
// any script, and a script may take the controller away (its class cleared):
// without one these do nothing and answer false.
bool SetAction(WalkChar* character, const char* action, bool force, float blend = 1.0f);
void SetDefLoop(WalkChar* character, const char* action, bool force);
bool IsPlaying(WalkChar* character, const char* action);
// Whether the character's class has an action of that name.
bool HasAction(WalkChar* character, const char* action);

// Shakes player 0's pad when a camera follows the object.
void RumbleIfViewed(Obj* object, float left, float right, float seconds);
// A one-shot sound at a point at the gain (0..1) given.
void PlayKindSound(const char* sound, float gain, const Vector3& at);
// The special-action bar: 1 full, 0 empty; below 0 is taken as 0.
void SetEnergy(WalkChar* character, float energy);
float GetEnergy(WalkChar* character);
// The first sound slot as the loop of a special action: silent and looping
// while the action plays (its events give it volume), stopped after.
void SilentLoopSlot(WalkChar* character, bool on);

} // namespace char_kinds
