#pragma once

void NetDataReset();
void NetDataFree();
bool NetIsServer();
bool NetIsClient();
bool NetInitServer(const char* level, int maxClients, int port);
bool NetCloseServer(const char* level);
bool NetLeaveServer(const char* level);
bool IsGameNetServer();
bool NetClientPoll();
void NetBrowserPoll();
bool NetDoneBrowser();
bool NetClientRequestFullData();
// The index of a resource name in the table the network shares (0 outside
// network play; -1 when the table is full), and the name of an index.
int NetResourceIndex(const char* name);
const char* NetResourceName(int index);
// Whether an entity of that name stands for one replicated from the server:
// only on a network client, for names "net" followed by more.
bool IsNetEntity(const char* name);
// The clients connected to this server (0 outside a network game).
int NetNumConnected();
