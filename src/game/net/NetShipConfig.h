#pragma once
#include "game/net/NetMessages.h"

class Car;
class cPy_Function;

// A player's ship as the configuration message carries it (the pilot
// before the motors) and as the join and set-up callbacks receive it.
struct NetShipConfig {
  char player[kNetTextMax + 1] = "";
  char model[kNetTextMax + 1] = "";
  int maxLife = 0;
  char pilot[kNetTextMax + 1] = "";
  char motors[4][kNetTextMax + 1] = {};
  char weapons[kNetTextMax + 1] = "";
  int team = 0;

  // From the player GVars of this program.
  void FromPlayerSettings();
  // From a ship's present state.
  void FromShip(Car& ship);
  void Write(NetMessageWriter& out) const;
  // False for a malformed configuration.
  bool Read(NetMessageReader& in);
  // Runs a callback with (entity name, model, maximum life, player, pilot,
  // motors 0..3, weapon list, team).
  void RunCallback(cPy_Function& callback, const char* entityName) const;
};
