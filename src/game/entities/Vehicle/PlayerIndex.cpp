// The entities a local player controls: ships and walking characters.
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/World.h"

int PlayerUserIndex(Entity* entity) {
  if (!entity) return -1;
  if (entity->IsType("Car")) return static_cast<Car*>(entity)->GetUserIndex();
  // Another life-bearing class may answer to the walking character's type
  // name without being one: only a walking character has a user.
  if (auto* walker = dynamic_cast<WalkChar*>(entity)) return walker->GetUserIndex();
  return -1;
}
