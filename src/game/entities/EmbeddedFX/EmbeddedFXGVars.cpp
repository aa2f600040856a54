#include "game/entities/EmbeddedFX/EmbeddedFXGVars.h"

GVarInt gvMessengerTubeState("MessengerTubeState", 0, 0, "Messenger Tube State (0 empty, 1 filled)");
