#pragma once
// Network play as the rest of the game sees it.
#include "game/world/NetSession.h"

class Car;
class MsgChannel;
class NetMessageReader;
class NetMessageWriter;

void NetDataReset();
void NetDataFree();
bool NetInitServer(const char* level, int maxClients, int port);
bool NetCloseServer(const char* level);
bool NetServerChangeLevel(const char* level);
bool NetInitClient(const char* host, int port);
bool NetCloseClient();
bool NetLeaveServer(const char* level);
bool IsGameNetServer();
bool NetClientPoll();
void NetBrowserPoll();
bool NetInitBrowser(int port, const char* address);
bool NetDoneBrowser();
bool NetBrowserSendPings();
bool NetClientRequestFullData();
// The client's channel to its server, or null.
MsgChannel* GetClientChannel();
MsgChannel* NetGetChannel(int slot);
const char* NetGetRemoteHost();
int NetGetRemotePort();
const char* NetGetLocalHost();
const char* NetGetLocalAddress();
int NetGetLocalPort();
// The client's own ship as the server named it ("" before it did).
const char* NetGetMyClientShip();
bool ServerModifyUsrData(int id);
bool NetSendChatString(const char* text, int id);
bool NetSendUsrString(const char* text, int id);
void NetSendToAll(const void* message, int length);
void NetSendToAllExcept(const void* message, int length, int slot);
