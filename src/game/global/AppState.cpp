/*
 * Defines the application pointer, null until something sets it, and four integer settings that
 * start at 0.
 */
#include "game/global/AppState.h"

CAppState* MainApp = nullptr;

GVarInt gvViewer("Viewer", GVF_CMDLINE, 0, " 0(default) : Normal game,  1 : Init Viewer");
GVarInt gvIsXboxDebug("isXboxDebug", 0, 0, "true if can be acessed the debug info.");
GVarInt gvIsXbox("isXbox", 0, 0, "true if console case");
GVarInt gvSplitScreen("SplitScreen", 0, 0, "Is split Screen");
