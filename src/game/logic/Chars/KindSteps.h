#pragma once
#include "game/global/Maths3D.h"

class Entity;
class WalkChar;

// Small steps the character kinds repeat.

// Whether `text` begins with `prefix`: asked of every character's action at
// every step, and most differ at the first letter.
inline bool TextStartsWith(const char* text, const char* prefix) {
  while (*prefix && *text == *prefix) {
    ++text;
    ++prefix;
  }
  return !*prefix;
}

// Whether two texts are equal: class and action names are short, and
// compared in place without a library call.
inline bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// The action on the character's body channel; "" without one.
const char* BodyActionOf(WalkChar* character);
bool BodyActionStartsWith(WalkChar* character, const char* prefix);

// The entity that exists while the user edits a ship, or null.
Entity* FindEditCamera();
// The ship-edit platform, or null.
Entity* FindEditPlatform();
void LogNoEditPlatform(const char* asker);
// Plays the action at once (forced, full blend) and makes `loop` the
// forced default loop; a character without actions is left alone.
void PlayForcedWithLoop(WalkChar* character, const char* action, const char* loop);
// The entity's angles; zero for an entity without any.
Vector3 AnglesOf(Entity* entity);
// `forward` turned by the entity's pitch and heading.
Vector3 TurnedBy(Entity* entity, Vector3 forward);
// Orders the character's agent to walk to `point`, arriving within
// `radius` and facing `direction`; nothing without an agent.
void OrderGoTo(WalkChar* character, const Vector3& point, const Vector3& direction, double radius, double speed);
