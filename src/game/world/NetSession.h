#pragma once
// The network game as the world and its entities see it: whether this program
// serves a game or joined one, how many clients are connected, the names of
// the entities that stand for replicated ones and the table of resource names
// the peers share. The network layer answers the role questions and sends the
// table; it registers its answers when the program starts (until then the
// game is off-line).

constexpr int kNetResources = 256;
constexpr int kNetResourceNameMax = 31;
constexpr int kFirstObjectId = 513;
constexpr int kLastObjectId = 32000;
constexpr int kFirstPlayerId = 256;
constexpr int kLastPlayerId = 512;

bool NetIsServer();
bool NetIsClient();
// The clients connected to this server (0 outside a network game).
int NetNumConnected();

struct NetSessionAnswers {
  bool (*isServer)() = nullptr;
  bool (*isClient)() = nullptr;
  int (*numConnected)() = nullptr;
  // A name the table took while the game runs: a server sends it to every client.
  void (*resourceAdded)(int index) = nullptr;
};
void SetNetSessionAnswers(const NetSessionAnswers& answers);

// The index of a resource name in the table the network shares (0 outside
// network play; -1 when the table is full), and the name of an index.
int NetResourceIndex(const char* name);
const char* NetResourceName(int index);
// A slot of the table as it stands ("" when free; index within the table) and
// its replacement, for the messages that carry the table.
const char* NetResourceSlot(int index);
void SetNetResourceSlot(int index, const char* name);
void ClearNetResources();
// The name counters start again from their first numbers.
void ResetNetNames();

// Whether an entity of that name stands for one replicated from the server:
// only on a network client, for names "net" followed by more.
bool IsNetEntity(const char* name);
// The number after "net" in a name of more than three characters that
// begins with "net", else -1.
int NetIdFromName(const char* name);
// Writes "net" and the id (0 to 65535) into `out` (16 bytes at least).
void NetEntityName(char* out, int id);
// Writes the next free network entity name: "net" and a number counting from
// 513, back to 513 after 32000. Missiles are named so off-line too.
void NewNetEntityName(char* out, int size);
// The same for the server's own players and bots: 256 to 512.
void NewNetClientName(char* out, int size);
