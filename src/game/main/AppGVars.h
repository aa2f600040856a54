#pragma once
#include "game/global/GVar.h"

class GVarCallback;

extern GVarString gvModFileName;
extern GVarString gvModPathName;
extern GVarString gvIMap;
extern GVarInt gvViewer;
extern GVarInt gvDisableSkipSlot;
extern GVarInt gvForceReload;
extern GVarInt gvDrawNextFrame;
extern GVarCallback gvAfterDrawCallback;
extern GVarInt gvDefaultServerPort;
extern GVarString gvDefaultServerAddress;
extern GVarInt gvDefaultMaxPlayersOnServer;
extern GVarInt gvJoinServerOnStartup;
extern GVarInt gvILoadMsgString;
extern GVarString gvLoadMsgString;
extern GVarInt gvIsXboxDebug;
extern GVarInt gvIsXbox;
extern GVarInt gvIsDemo;
