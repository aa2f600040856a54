// Network records of ships are not built yet: no ship has a network state
// here, so every ship flies its own flight model, and the corrections that
// only a server forces on the client flying a ship are accepted without
// effect.
#include "game/entities/Vehicle/Car.h"
#include "game/net/Net.h"

void Car::MoveForRole(float dt) { Move(dt); }

void Car::SetForceVel(bool) {}

void Car::SetForceAll(bool) {}

bool Car::IsNetShip() const { return IsNetEntity(GetName()); }
