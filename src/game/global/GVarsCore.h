#pragma once
#include "game/global/GVar.h"

// GVars of the foundation that several layers read.
extern GVarInt gvDebug;         // "debug": how much the log writes (0..3)
extern GVarInt gvAlwaysFlushLog; // "AlwaysFlushLog"
