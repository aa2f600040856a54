// Ships are the entities a local player controls here; walking characters
// join when they exist.
#include "game/entities/Vehicle/Car.h"
#include "game/world/World.h"

int PlayerUserIndex(Entity* entity) {
  if (!entity || !entity->IsType("Car")) return -1;
  return static_cast<Car*>(entity)->GetUserIndex();
}
