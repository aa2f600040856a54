#pragma once
#include "game/logic/Ships/ShipGroupLogic.h"

class cAbstractFile;

// The deathmatch bots: every half second each idle bot (or one still after
// the ship the player has left) picks a random victim among the other bots
// and the player's ship; a bot hit below half its life turns on its
// attacker.
class cDeathMatchLogic : public cShipGroupLogic {
public:
  cDeathMatchLogic();
  void Bind(World& world);
  void Update(float dt);
  // Each bot and the player's ship with the same chance; none when the draw
  // is the asking ship itself (or the player has no ship).
  Car* PickTarget(Car* ship);

private:
  static void OnDamage(cAbstractFile* params);
};
