#pragma once
#include "game/global/GVar.h"
#include "game/pyinterface/PyFunction.h"

// The rewards of the pick-up items, named native callbacks bound as an
// item's OnTake: "!TakeLife" heals a ship, "!TakePart", "!TakeMiss" and
// "!TakeEner" add to its particle, missile and energy ammo.
extern GVarInt gvItemLifeAdds;            // "ItemLifeAdds"
extern GVarFloat gvItemLifeRespawnTime;   // "ItemLifeRespawnTime"
extern GVarCallback gvOnLifeItemTaken;    // "OnLifeItemTaken"
extern GVarInt gvItemPartAdds;            // "ItemPartAdds"
extern GVarFloat gvItemPartRespawnTime;   // "ItemPartRespawnTime"
extern GVarInt gvItemEnerAdds;            // "ItemEnerAdds"
extern GVarFloat gvItemEnerRespawnTime;   // "ItemEnerRespawnTime"
extern GVarInt gvItemMissAdds;            // "ItemMissAdds"
extern GVarFloat gvItemMissRespawnTime;   // "ItemMissRespawnTime"
