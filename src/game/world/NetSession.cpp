/*
 * Holds the network state that the world needs: the role callbacks, the shared resource names and
 * the counters for "net<number>" entity names. The role questions go to the registered callbacks
 * and answer false or 0 while none is set. Resource names get their index by the order in which
 * they are filed, and entity names carry their id in the text, so both can be turned back.
 */
#include "game/world/NetSession.h"

#include "game/global/AppState.h"
#include "game/global/HeapString.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/world/World.h"

#include <cstring>
#include <strings.h>

namespace {

NetSessionAnswers g_answers;
HeapString g_resources[kNetResources];
int g_objectCounter = kFirstObjectId;
int g_playerCounter = kFirstPlayerId;

bool InNetPlay() { return AppNetFlags() != 0; }

// Tries each number of the range at most once. The counter moves on past every number tried, so a
// name that becomes free is met again only after the counter wraps: after 32000 comes 513. Without
// a world the first candidate is taken.
void NextFreeName(char* out, int size, int& counter, int first, int last) {
  for (int tries = 0; tries <= last - first; ++tries) {
    if (counter > last) counter = first;
    StrFormat(out, size, "net%d", counter);
    ++counter;
    if (!g_World || !g_World->FindEntity(out)) return;
  }
}

} // namespace

void SetNetSessionAnswers(const NetSessionAnswers& answers) { g_answers = answers; }

bool NetIsServer() { return g_answers.isServer && g_answers.isServer(); }
bool NetIsClient() { return g_answers.isClient && g_answers.isClient(); }
int NetNumConnected() { return g_answers.numConnected ? g_answers.numConnected() : 0; }

int NetResourceIndex(const char* name) {
  if (!InNetPlay()) return 0;
  if (std::strlen(name) > kNetResourceNameMax) {
    // A script's name: refused, as a resource that cannot be created.
    LogError("ERROR: '%s',\n           is too long to be used as resource name\n", name);
    return -1;
  }
  int index = 0;
  // The search ends at the first free slot, so used slots must stay without gaps: a name behind an
  // empty one would not be found and would be filed again. Case is ignored.
  for (; index < kNetResources && *g_resources[index].Str(); ++index)
    if (strcasecmp(g_resources[index].Str(), name) == 0) return index;
  if (index >= kNetResources) {
    LogWarning("WARNING resource (%d)'%s' cannot be created.\n", kNetResources, name);
    return -1;
  }
  g_resources[index].Assign(name);
  // Told only after the name is stored, so the callback can read it by its index.
  if (g_answers.resourceAdded) g_answers.resourceAdded(index);
  return index;
}

const char* NetResourceName(int index) {
  if (!InNetPlay()) return "Offline";
  if (index < 0 || index >= kNetResources || !*g_resources[index].Str()) return nullptr;
  return g_resources[index].Str();
}

const char* NetResourceSlot(int index) { return g_resources[index].Str(); }
// Writes the slot without calling resourceAdded, unlike a name filed through NetResourceIndex.
void SetNetResourceSlot(int index, const char* name) { g_resources[index].Assign(name); }

void ClearNetResources() {
  for (HeapString& r : g_resources) r.Assign("");
}

void ResetNetNames() {
  g_objectCounter = kFirstObjectId;
  g_playerCounter = kFirstPlayerId;
}

void NewNetEntityName(char* out, int size) {
  NextFreeName(out, size, g_objectCounter, kFirstObjectId, kLastObjectId);
}

void NewNetClientName(char* out, int size) {
  NextFreeName(out, size, g_playerCounter, kFirstPlayerId, kLastPlayerId);
}

bool IsNetEntity(const char* name) {
  return (AppNetFlags() & kNetClient) && name && std::strlen(name) > 3 && std::strncmp(name, "net", 3) == 0;
}

int NetIdFromName(const char* name) {
  // Read by hand: the server reads every entity's name at every update.
  if (!name || name[0] != 'n' || name[1] != 'e' || name[2] != 't' || !name[3]) return -1;
  const char* p = name + 3;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long id = 0;
  // The bound stops after nine significant digits, at most 999999999, so the id fits an int.
  // Reading ends at the first other character: "net12a" gives 12 and "netx" gives 0.
  for (; *p >= '0' && *p <= '9' && id < 100000000; ++p) id = id * 10 + (*p - '0');
  return static_cast<int>(negative ? -id : id);
}

void NetEntityName(char* out, int id) {
  char digits[8];
  int n = 0;
  // Sixteen bits make at most five digits, so the name and its terminator take nine bytes at most.
  // An id of -1 becomes 65535.
  unsigned v = static_cast<unsigned>(id) & 0xFFFF;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  out[0] = 'n', out[1] = 'e', out[2] = 't';
  // The digits were gathered units first: 513 is held as 3, 1, 5 and written backwards.
  for (int i = 0; i < n; ++i) out[3 + i] = digits[n - 1 - i];
  out[3 + n] = 0;
}
