#pragma once
#include "game/global/GVar.h"
#include "game/pyinterface/PyFunction.h"

class World;

// The data pack's item name, and the script told of the messenger that
// takes it.
extern GVarString gvMessengerDataPack;          // "MessengerDataPack"
extern GVarCallback gvMessengerTakenCallback;   // "MessengerTakenCallback"

// The messengers' data-pack game, until it is built: the group "Messenger",
// whose members get their logic like the other generic characters and are
// updated with them.
class cMessengerGame {
public:
  void Bind(World& world);
  void Update(float step);
};
