// Save variables are not kept yet, so there is never anything to delete.
#include "game/global/SaveVars.h"

void SaveVarDelPrefix(const char*) {}
