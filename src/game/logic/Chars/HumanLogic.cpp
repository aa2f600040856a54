#include "game/logic/Chars/HumanLogic.h"

// Kept for the scripts that set it; the human's logic reads nothing.
GVarFloat gvGetAwayHumanDist("GetAwayHumanDist", 0, 600.0f, "Get away human dist");
