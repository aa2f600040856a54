// A listen server and sixteen clients, each client a process of its own,
// over loopback with a tenth of the datagrams lost each way: they connect,
// see each other's ships, chat, follow a level change, and see a leaver's
// ship go.
#include "game/entities/Entity.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/AbstractFile.h"
#include "game/net/Net.h"
#include "game/net/NetGVars.h"
#include "game/world/World.h"
#include "net/NetFixture.h"
#include "platform/Clock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kClients = 16;
constexpr int kLossPercent = 10;
constexpr uint32_t kDeadlineMs = 60000;
const char* const kNextLevel = "Levels/Two";

// The application on the machine's clock.
class RealClockApp : public CApp {
public:
  explicit RealClockApp(int flags) : CApp(""), saved_(MainApp), start_(TickCountMs()) {
    netFlags = flags;
    MainApp = this;
  }
  ~RealClockApp() override { MainApp = saved_; }
  double GetClock() override { return 1.0 + (TickCountMs() - start_) / 1000.0; }
  double GetGameTime() override { return GetClock(); }
  // Takes the requested level as loaded, as the next frame would.
  void FinishLevelChange() {
    currentLevel.Assign(requestedLevel.Str());
    levelChangePending = false;
  }
  void ShowConsole(bool) override {}
  void ConsolePrint(const char*, unsigned) override {}

private:
  CAppState* saved_;
  uint32_t start_;
};

void MakeWorld() {
  g_World = new World();
  g_World->Grid().Init(Vector3{-100000, -10000, -100000}, Vector3{100000, 10000, 100000},
                       Vector3{20000, 20000, 20000});
  WeaponTables& tables = g_World->Weapons();
  tables.InitWeap(4);
  tables.InitAmmo(2);
}

int CountLiveShips() {
  int n = 0;
  for (int id = 0; id < kClients; ++id) {
    char name[16];
    std::snprintf(name, sizeof name, "net%d", id);
    Entity* e = g_World->FindEntity(name);
    if (e && e->IsType("Car") && !e->IsQueuedForDeletion()) ++n;
  }
  return n;
}

int g_chats = 0;
int g_joins = 0;
void CountChat(cAbstractFile*) { ++g_chats; }
void CountJoin(cAbstractFile*) { ++g_joins; }
// The server hands every chat line on to all clients.
void RelayChat(cAbstractFile* params) {
  int32_t id;
  char text[256];
  params->Read(&id, 4);
  params->ReadString(text, sizeof text);
  ++g_chats;
  NetSendChatString(text, -1);
}

// One client's run; the exit status names the stage it failed in.
int RunClient(int index, int port) {
  RealClockApp app(kNetClient);
  MakeWorld();
  UdpSetShim(static_cast<unsigned>(index + 1), kLossPercent, 0, 0);
  if (!NetInitClient("127.0.0.1", port)) return 2;
  gvOnChatString.value.SetNative(CountChat);
  const uint32_t start = TickCountMs();
  bool chatted = false, reloaded = false, left = false;
  while (TickCountMs() - start < kDeadlineMs) {
    while (NetClientPoll()) {
    }
    if (!NetIsClient()) return left ? 0 : 3;
    if (!chatted && *NetGetMyClientShip() && CountLiveShips() == kClients) {
      chatted = NetSendChatString("hello", -1);
    }
    if (!reloaded && std::strcmp(app.GetRequestedLevel(), kNextLevel) == 0) {
      reloaded = true;
      if (g_chats < kClients) return 4;
      // The first client leaves once the level changed; each other client
      // waits until a leaver's ship is gone.
      if (index == 0) {
        left = NetCloseClient();
        return left ? 0 : 5;
      }
    }
    // The first leaver's ship goes (later leavers' too).
    if (reloaded && CountLiveShips() < kClients) {
      NetCloseClient();
      return 0;
    }
    SleepMilliseconds(5);
  }
  std::fprintf(stderr, "client %d: ship '%s', %d ships, %d chats, level '%s'\n", index, NetGetMyClientShip(),
               CountLiveShips(), g_chats, app.GetRequestedLevel());
  return chatted ? (reloaded ? 8 : 7) : 6;
}

class NetLoopbackPlayTest : public ::testing::Test {
protected:
  LogCapture log;
};

TEST_F(NetLoopbackPlayTest, SixteenClientsPlayThroughLossesAndALevelChange) {
  int pipes[kClients][2];
  std::vector<pid_t> children;
  for (int i = 0; i < kClients; ++i) {
    ASSERT_EQ(pipe(pipes[i]), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      uint16_t port = 0;
      const bool got = read(pipes[i][0], &port, sizeof port) == sizeof port;
      _exit(got ? RunClient(i, port) : 1);
    }
    children.push_back(pid);
  }
  RealClockApp app(kNetServer);
  MakeWorld();
  UdpSetShim(99, kLossPercent, 0, 0);
  gvServerMinSendDelay = 1;
  gvASEPublic = 0;
  // Sixteen clients at twenty datagrams a second need more than the
  // default output rate to have each of their datagrams answered.
  gvServerDataRateLimit = 1000000;
  ASSERT_TRUE(NetInitServer("Levels/One", kClients, FreeUdpPort()));
  app.FinishLevelChange();
  const uint16_t port = static_cast<uint16_t>(NetGetLocalPort());
  for (int (&p)[2] : pipes) {
    ASSERT_EQ(write(p[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(p[0]);
    close(p[1]);
  }
  gvOnChatString.value.SetNative(RelayChat);
  gvOnClientJoin.value.SetNative(CountJoin);
  g_chats = g_joins = 0;
  bool changed = false;
  std::vector<int> status(kClients, -1);
  int running = kClients;
  const uint32_t start = TickCountMs();
  while (running > 0 && TickCountMs() - start < kDeadlineMs + 5000) {
    while (IsGameNetServer()) {
    }
    if (!changed && g_chats == kClients) {
      changed = NetServerChangeLevel(kNextLevel);
      app.FinishLevelChange();
      gvOnClientJoin.value.SetNative(CountJoin);
    }
    for (int i = 0; i < kClients; ++i) {
      int s = 0;
      if (status[i] < 0 && waitpid(children[static_cast<size_t>(i)], &s, WNOHANG) > 0) {
        status[i] = WIFEXITED(s) ? WEXITSTATUS(s) : 100 + WTERMSIG(s);
        --running;
      }
    }
    SleepMilliseconds(2);
  }
  for (int i = 0; i < kClients; ++i) {
    if (status[i] < 0) {
      kill(children[static_cast<size_t>(i)], SIGKILL);
      waitpid(children[static_cast<size_t>(i)], nullptr, 0);
    }
    EXPECT_EQ(status[i], 0) << "client " << i;
  }
  EXPECT_TRUE(changed);
  EXPECT_GE(g_joins, kClients);
  EXPECT_NE(log.All().find("Goodbye recived!\n"), std::string::npos);
  NetCloseServer("");
  UdpSetShim(0, 0, 0, 0);
  delete g_World;
  g_World = nullptr;
}

} // namespace
