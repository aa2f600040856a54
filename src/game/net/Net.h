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
// The number after "net" in a name of more than three characters that
// begins with "net", else -1.
int NetIdFromName(const char* name);
// Writes the next free network entity name: "net" and a number counting from
// 513, back to 513 after 32000. Missiles are named so off-line too.
void NewNetEntityName(char* out, int size);
