#pragma once
#include "game/global/GVar.h"

// The prefix put in front of names opened from the packs (a folder and a
// slash while compiled scripts are loaded, else empty).
extern GVarString gvPathInPackFile; // "PathInPackFile"

// The prefix followed by the name, cut to the buffer.
void MakePackPath(char* buffer, int size, const char* name);
