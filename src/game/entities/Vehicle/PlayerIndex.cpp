// The entities a local player controls: ships and walking characters.
#include "game/entities/Vehicle/Car.h"
#include "game/entities/WalkChar.h"
#include "game/world/World.h"

int PlayerUserIndex(Entity* entity) {
  if (!entity) return -1;
  if (entity->IsType("Car")) return static_cast<Car*>(entity)->GetUserIndex();
  if (entity->IsType("WalkChar")) return static_cast<WalkChar*>(entity)->GetUserIndex();
  return -1;
}
