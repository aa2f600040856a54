#pragma once
#include "game/global/GVar.h"
#include "game/logic/Chars/MessengerGame.h"

// Game-logic settings the embedded effects read.
