#pragma once
#include "game/global/GVar.h"

// Configuration variables of lights, the light choice and vertex lighting.
extern GVarInt gvR_ShowLights, gvR_LightSort, gvR_SpotlightAng, gvR_LightTarget, gvR_LightDefer, gvR_LightTrace;
extern GVarInt gvR_LightEnaD3D, gvR_LightSector, gvR_LightAtten2, gvMonitorAmbient;
extern GVarFloat gvR_LightAtten, gvR_LightMult, gvR_LightGamma, gvR_LightDesat, gvR_LightAmbient, gvR_LightSortI;
extern GVarFloat gvR_LightMult2;
