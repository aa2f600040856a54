// Until the gear's reticle exists, the HUD marks no target: the name stays
// empty for the kinds that aim at it.
#include "game/menu/GearTargetStandIn.h"

GVarString gvGearTargetName("GearTargetName", 1, "", "Gear target entity name");
