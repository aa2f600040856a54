#pragma once
#include "game/logic/Ships/ShipGroupLogic.h"

// The ships on the player's side: team 2; idle ones escort the player's
// ship (or patrol while he walks), free ones take on hostile ships that are
// fighting somebody, each friend of a tick the next such fighter in world
// order.
class cFriendsLogic : public cShipGroupLogic {
public:
  static constexpr float kTickPeriod = 1.5f;

  cFriendsLogic();
  void Bind(World& world);
  void Update(float dt);

private:
  // The cursor of a tick's scan over the world's entities.
  struct Scan {
    Entity* cursor = nullptr;
    bool exhausted = false;
  };
  void ScanForFighter(Car* ship, cAIVehicle* ai, Scan& scan);
};

// The entity exists, is active, is a ship and its team is hostile to the
// friend's.
bool IsHostileActiveShip(Car* friendShip, Entity* entity);
