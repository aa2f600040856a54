#pragma once
#include "game/global/GVar.h"

// Game-logic settings the embedded effects read.
extern GVarInt gvMessengerTubeState;  // "MessengerTubeState": the data pack starts filled when not 0
