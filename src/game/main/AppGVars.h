/*
 * Declares the GVars that startup, level loading and the command line share.
 */
#pragma once
#include "game/global/AppState.h"
#include "game/global/GVar.h"

/* An incomplete type is enough for the extern; code using the callback includes PyFunction.h. */
class GVarCallback;

extern GVarString gvModFileName;
extern GVarString gvModPathName;
extern GVarString gvIMap;
extern GVarInt gvDisableSkipSlot;
extern GVarInt gvForceReload;
extern GVarInt gvDrawNextFrame;
extern GVarCallback gvAfterDrawCallback;
extern GVarInt gvDefaultServerPort;
extern GVarString gvDefaultServerAddress;
extern GVarInt gvDefaultMaxPlayersOnServer;
extern GVarInt gvJoinServerOnStartup;
extern GVarInt gvIsDemo;
