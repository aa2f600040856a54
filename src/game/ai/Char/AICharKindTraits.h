#pragma once
#include <initializer_list>

class Entity;

// What the kind agents and controls read of a character's animation: the
// action playing on its first channel ("" without one) and the name of its
// action class (null without an action controller).
const char* CharCurrentAction(Entity* entity);
const char* CharActionClassName(Entity* entity);
// Whether the current action is one of the names (exact match).
bool CharActionIsOneOf(Entity* entity, std::initializer_list<const char*> names);
// Whether the entity plays an attack: "Action", "ActionInit" or "ActionEnd".
bool CharIsAttacking(Entity* entity);
// The radius of the entity's collision sphere, of its model, and its life;
// 0 for an entity without a body.
float CharCollisionRadius(Entity* entity);
float CharModelRadius(Entity* entity);
int CharLife(Entity* entity);
// Sets a distance band.
inline void SetCharBand(float band[2], float low, float high) {
  band[0] = low;
  band[1] = high;
}
// Whether `entity` faces `other` within `angle` (radians), both seen from
// above: its heading against the direction to `other`.
bool CharFacesWithin(Entity* entity, Entity* other, float angle);
// A random side of a strafe: 2 for an even draw, 1 for an odd one.
int RandomStrafeSide();
