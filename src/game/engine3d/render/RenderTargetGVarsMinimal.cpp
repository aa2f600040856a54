// The split-screen settings of the scene render targets, registered before
// the targets themselves exist.
#include "game/engine3d/render/RenderTargetGVars.h"

GVarInt gvR_SplitScreen("R_SplitScreen", 0, 0, "Split Screen");
GVarInt gvR_SplitScreenCamera("R_SplitScreenCamera", 0, 0, "Split Screen Camera Index");
GVarInt gvR_SplitScreenUpdate("R_SplitScreenUpdate", 0, 0, "Split Screen Update Target");
