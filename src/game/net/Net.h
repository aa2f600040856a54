#pragma once
// Network play as the rest of the game sees it.

class Car;
class MsgChannel;
class NetMessageReader;
class NetMessageWriter;

void NetDataReset();
void NetDataFree();
bool NetIsServer();
bool NetIsClient();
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
// The index of a resource name in the table the network shares (0 outside
// network play; -1 when the table is full), and the name of an index.
int NetResourceIndex(const char* name);
const char* NetResourceName(int index);
// Whether an entity of that name stands for one replicated from the server:
// only on a network client, for names "net" followed by more.
bool IsNetEntity(const char* name);
// The clients connected to this server (0 outside a network game).
int NetNumConnected();
// The number after "net" in a name of more than three characters that
// begins with "net", else -1.
int NetIdFromName(const char* name);
// Writes the next free network entity name: "net" and a number counting from
// 513, back to 513 after 32000. Missiles are named so off-line too.
void NewNetEntityName(char* out, int size);
// The same for the server's own players and bots: 256 to 512.
void NewNetClientName(char* out, int size);
bool ServerModifyUsrData(int id);
bool NetSendChatString(const char* text, int id);
bool NetSendUsrString(const char* text, int id);
void NetSendToAll(const void* message, int length);
void NetSendToAllExcept(const void* message, int length, int slot);
