#include "game/entities/EmbeddedFX/EmbeddedFXGVars.h"

GVarInt gvMessengerTubeState("MessengerTubeState", 0, 1, "State of the tube : 0:Empty or 1:filled");
GVarFloat gvSentinelStdFovX("SentinelStdFovX", 0, 2.3561945f, "Sentinel Standard Horizontal Fov");
GVarFloat gvSentinelStdFovY("SentinelStdFovY", 0, 1.5707964f, "Sentinel Standard Vertical Fov");
GVarFloat gvSentinelStdFar("SentinelStdFar", 0, 1000.0f, "Sentinel Standard View Distance");
