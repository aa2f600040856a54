/*
 * Defines the settings and script callbacks of network play as global objects, each built from a
 * script name, flags, a default and a help text. Other network code reads the values directly, so
 * a change takes effect when that code next looks. The functions at the end unbind a callback,
 * update the status text and pass an id with a text to a script.
 */
#include "game/net/NetGVars.h"

#include <cstring>

GVarInt gvNetTimeOut("NetTimeOut", GVF_SAVE, 240000, "# Time out for desconection...");
GVarString gvServerName("ServerName", GVF_SAVE | GVF_CMDLINE, "Unnamed Server", "Name of the network server\n");
// No public master service is known to this game: a host runs its own (the
// master service in tools/) and names it here.
GVarString gvMasterServerAddress("MasterServerAddress", GVF_SAVE | GVF_CMDLINE, "",
                                 "Master server address for internet.");
// With port 0 NetMasterSetAddress returns false before it opens a socket or resolves the host.
GVarInt gvMasterServerPort("MasterServerPort", GVF_SAVE | GVF_CMDLINE, 5000,
                           "Master server port for internet. (0 = No master) \n");
GVarCallback gvOnNetBrowseCallback("OnNetBrowseCallback", 0, "",
                                   "Called every time that server is found in a browsing operation.");
GVarCallback gvMasterCommandFunc("MasterCommandFunc ", 0, "", "MasterCommandFunc(string) (master server sends data)");
GVarInt gvClientPPS("ClientPPS", GVF_SAVE | GVF_CMDLINE, 20,
                    "Number of packets per second that will be send/request to the server [1..20]\n");
// NetInitServer raises a value below 1 to 1 and multiplies it by 1000 for the send period, so 5
// becomes 5000 ms.
GVarInt gvServerMinSendDelay("ServerMinSendDelay", GVF_SAVE | GVF_CMDLINE, 5,
                             "Mininimal delay between packets (in seconds).");
// NetServerSend forces this into 512 to 1000000 and spaces sends by it: 2048 bytes at 20480 hold
// back the next send for 100 ms.
GVarInt gvServerDataRateLimit("ServerDataRateLimit", GVF_SAVE, 20480, "Rate Limit in bytes per second\n");
GVarString gvClientConectionStatus("ClientConectionStatus", GVF_READONLY, "", "String with conection information\n");
// Compared with game time in seconds. A new server's first heartbeat does not wait for it.
GVarFloat gvHeartbeatTime("HeartbeatTime", GVF_SAVE | GVF_CMDLINE, 60.0f, "Heartbeat to the master server.\n");
GVarInt gvForceServerVehicle("ForceServerVehicle", GVF_SAVE | GVF_CMDLINE, 0,
                             "All the ships will use the server's one\n");
GVarInt gvNetMaxResourcesSend("NetMaxResourcesSend", 0, 8,
                              "Maximun number of net resourses send per packet at the startup.");
GVarInt gvNetMaxPlayersInitSend("NetMaxPlayersInitSend", 0, 4,
                                "Maximun number of net players send per packet at the startup.");
GVarCallback gvClientAddRes("ClientAddRes", 0, "", "ClientAddRes(Num,Descriptor)");
GVarCallback gvClientDelRes("ClientDelRes", 0, "", "ClientDelRes(Num,Descriptor)");
GVarCallback gvClientSetConfig("ClientSetConfig", 0, "",
                               "ClientSetConfig(entityname,ModelName,MaxLife,UsrName,PilotName,Motor0,Motor1,Motor2,"
                               "Motor3,WeaponBay,tgtype) player ship modifed");
// NetServerResetCallbacks unbinds this one at server start and at each level change made through
// NetServerChangeLevel, so scripts must bind it again afterwards.
GVarCallback gvOnClientJoin("OnClientJoin", 0, "",
                            "OnClientJoin(entityname,ModelName,MaxLife,UsrName,PilotName,Motor0,Motor1,Motor2,Motor3,"
                            "WeaponBay,tgtype) player ship created");
GVarCallback gvOnClientExit("OnClientExit", 0, "",
                            "OnClientExit(entityname,ModelName,UsrName) player ship will be deleted");
GVarCallback gvOnClientModify("OnClientModify", 0, "",
                              "OnClientModify(entityname,ModelName,MaxLife,UsrName,PilotName,Motor0,Motor1,Motor2,"
                              "Motor3,WeaponBay,tgtype) player ship modified");
GVarCallback gvOnChatString("OnChatString", 0, "", "OnChatString(UsrId,UsrString) UsrId is the number id ('net'UsrId)");
GVarCallback gvOnUsrString("OnUsrString", 0, "", "OnUsrString(UsrId,UsrString) UsrId is the number id ('net'UsrId)");
GVarCallback gvClientCreate("ClientCreate", 0, "", "ClientCreate(EntityName,ResoruceName)");
GVarCallback gvClientAfterCreate("ClientAfterCreate", 0, "", "ClientAfterCreate(EntityName,ResoruceName)");
GVarCallback gvClientSetPlayer("ClientSetPlayer", 0, "", "ClientSetPlayer(EntityName)");
GVarInt gvASEPublic("ASEPublic", GVF_SAVE | GVF_CMDLINE, 1, "'The All-Seeing Eye' server public.\n");

void NetUnbindCallback(GVarCallback& callback) {
  if (!callback.IsReadOnly()) callback.value.Clear();
}

void NetSetClientStatus(const char* status) {
  // Writes to the value directly, as the variable is flagged read-only. The status must not be
  // null, because strcmp reads it.
  if (std::strcmp(gvClientConectionStatus.Str(), status) != 0) gvClientConectionStatus.value.Assign(status);
}

void NetRunStringCallback(cPy_Function& f, int id, const char* text) {
  // Leaving before any parameter is added keeps an unbound callback from collecting arguments that
  // no call uses up.
  if (!f.IsSet()) return;
  f.AddParamInt(id);
  f.AddParamString(text);
  f.Execute();
}
