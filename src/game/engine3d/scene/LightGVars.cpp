/*
 * Defines the console variables that the light code reads at each update and choice, so new values
 * take effect without reloading a scene.
 */
#include "game/engine3d/scene/LightGVars.h"

GVarInt gvR_ShowLights("R_ShowLights", 0, 0, "Show lights (0/1)");
GVarFloat gvR_LightAtten("R_LightAtten", 0, 5.0f, "Vertex lighting atten. factor (def. 5.0)");
GVarFloat gvR_LightMult("R_LightMult", 0, 1.0f, "Vertex lighting multiplier (def. 1.0)");
GVarFloat gvR_LightGamma("R_LightGamma", 0, 1.0f, "Vertex lighting gamma (def. 1.0)");
GVarFloat gvR_LightDesat("R_LightDesat", 0, 0.0f, "Vertex lighting desaturation (def. 0.0)");
GVarFloat gvR_LightAmbient("R_LightAmbient", 0, 0.0f, "Vertex lighting ambient amount (def. 0.0)");
// Values above 16 are cut to kMaxObjectLights where the lights are chosen.
GVarInt gvR_LightSort("R_LightSort", 0, 12, "Max. sorted lights (0..16)");
// A negative value selects a different weight formula, based on attenuated intensity.
GVarFloat gvR_LightSortI("R_LightSortI", 0, 1.0f, "Light sorting intensity weight (def. 1.0)");
GVarInt gvR_SpotlightAng("R_SpotlightAng", 0, 1, "Discard spotlights by falloff angle (0/1)");
GVarInt gvR_LightTarget("R_LightTarget", 0, 1, "Use target nodes (0/1)");
GVarInt gvR_LightDefer("R_LightDefer", 0, 1, "Use deferred light activation (0/1)");
GVarInt gvR_LightTrace("R_LightTrace", 0, 0, "Use model to light raytracing (0/1)");
// 1 skips calls that would not change the state, 0 makes each call, and 2 or more stops
// Luz::EnableD3D from touching the device.
GVarInt gvR_LightEnaD3D("R_LightEnaD3D", 0, 1, "Use light enable cache (0/1)");
GVarInt gvR_LightSector("R_LightSector", 0, 1, "Use light sector (0/1)");
GVarInt gvR_LightAtten2("R_LightAtten2", 0, 0, "Use alternate attenuation mode (0/1)");
GVarFloat gvR_LightMult2("R_LightMult2", 0, 1.0f, "Vertex lighting multiplier in atten2 mode (def. 1.0)");
GVarInt gvMonitorAmbient("MonitorAmbient", 0, 0, "Ambient light for EnableMonitorLights (def. 0)");
