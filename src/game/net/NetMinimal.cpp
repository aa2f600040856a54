// Network play is not built yet: no server or client ever runs, and a request
// to start a server fails with a logged error.
#include "game/net/Net.h"

#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/main/App.h"
#include "game/world/World.h"

#include <cstdlib>
#include <cstring>

void NetDataReset() {}
void NetDataFree() {}
bool NetIsServer() { return false; }
bool NetIsClient() { return false; }
bool NetInitServer(const char* level, int, int port) {
  LogError("ERROR: cannot start a server for '%s' on port %d: network play is not available\n", level, port);
  return false;
}
bool NetCloseServer(const char*) { return false; }
bool NetLeaveServer(const char*) { return false; }
bool IsGameNetServer() { return false; }
int NetNumConnected() { return 0; }
bool NetClientPoll() { return false; }
void NetBrowserPoll() {}
bool NetDoneBrowser() { return false; }
bool NetClientRequestFullData() { return false; }
int NetResourceIndex(const char*) { return 0; }
const char* NetResourceName(int) { return ""; }
bool IsNetEntity(const char* name) {
  return (AppNetFlags() & kNetClient) && name && std::strlen(name) > 3 && std::strncmp(name, "net", 3) == 0;
}

int NetIdFromName(const char* name) {
  if (!name || std::strlen(name) <= 3 || std::strncmp(name, "net", 3) != 0) return -1;
  return std::atoi(name + 3);
}

namespace {

constexpr int kFirstNetName = 513;
constexpr int kLastNetName = 32000;
int g_nextNetName = kFirstNetName;

} // namespace

void NewNetEntityName(char* out, int size) {
  // A name an entity holds already is skipped, as long as a free one exists.
  for (int tries = 0; tries <= kLastNetName - kFirstNetName; ++tries) {
    StrFormat(out, size, "net%d", g_nextNetName);
    if (++g_nextNetName > kLastNetName) g_nextNetName = kFirstNetName;
    if (!g_World || !g_World->FindEntity(out)) return;
  }
}
