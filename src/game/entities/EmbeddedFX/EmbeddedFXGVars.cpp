#include "game/entities/EmbeddedFX/EmbeddedFXGVars.h"

GVarInt gvMessengerTubeState("MessengerTubeState", 0, 1, "State of the tube : 0:Empty or 1:filled");
