#pragma once
#include "game/global/GVar.h"
#include "game/pyinterface/PyFunction.h"

// Settings and script callbacks of network play.
extern GVarInt gvNetTimeOut;               // "NetTimeOut"
extern GVarString gvServerName;            // "ServerName"
extern GVarString gvMasterServerAddress;   // "MasterServerAddress"
extern GVarInt gvMasterServerPort;         // "MasterServerPort"
extern GVarCallback gvOnNetBrowseCallback; // "OnNetBrowseCallback"
extern GVarCallback gvMasterCommandFunc;   // "MasterCommandFunc " (the name ends with a blank)
extern GVarInt gvClientPPS;                // "ClientPPS"
extern GVarInt gvServerMinSendDelay;       // "ServerMinSendDelay"
extern GVarInt gvServerDataRateLimit;      // "ServerDataRateLimit"
extern GVarString gvClientConectionStatus; // "ClientConectionStatus"
extern GVarFloat gvHeartbeatTime;          // "HeartbeatTime"
extern GVarInt gvForceServerVehicle;       // "ForceServerVehicle"
extern GVarInt gvNetMaxResourcesSend;      // "NetMaxResourcesSend"
extern GVarInt gvNetMaxPlayersInitSend;    // "NetMaxPlayersInitSend"
extern GVarCallback gvClientAddRes;        // "ClientAddRes"
extern GVarCallback gvClientDelRes;        // "ClientDelRes"
extern GVarCallback gvClientSetConfig;     // "ClientSetConfig"
extern GVarCallback gvOnClientJoin;        // "OnClientJoin"
extern GVarCallback gvOnClientExit;        // "OnClientExit"
extern GVarCallback gvOnClientModify;      // "OnClientModify"
extern GVarCallback gvOnChatString;        // "OnChatString"
extern GVarCallback gvOnUsrString;         // "OnUsrString"
extern GVarCallback gvClientCreate;        // "ClientCreate"
extern GVarCallback gvClientAfterCreate;   // "ClientAfterCreate"
extern GVarCallback gvClientSetPlayer;     // "ClientSetPlayer"
extern GVarInt gvASEPublic;                // "ASEPublic"

// Unbinds a callback unless its GVar is read-only.
void NetUnbindCallback(GVarCallback& callback);
// Sets the connection status text when it changed.
void NetSetClientStatus(const char* status);
// Runs a string callback with (sender id, text).
void NetRunStringCallback(cPy_Function& callback, int id, const char* text);
