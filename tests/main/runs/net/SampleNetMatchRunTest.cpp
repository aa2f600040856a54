// A network match of the built program, played as players would: a server
// started with -server and four clients, each a program of its own, join
// from the sample level's menu (the first through Browse and the master
// server of tools/), fly set paths over the flight hall and report where
// they see every ship; the first fires missiles at the second with the fire
// key of its window, and its destroyer's frag shows everywhere; the third
// chats; the fourth is killed with SIGKILL. Every client reaches the server
// through a relay of its own that loses a tenth of the datagrams and holds
// others back up to 120 ms; before anyone joins, eight forged openers from
// as many ports and a burst of random, cut and oversized datagrams reach the
// server.
//
// The processes talk in wall time (the time-outs a server keeps, the
// seconds a join takes), so this run keeps the machine's clock rather than
// the fixed game clock: with a fixed clock a slowly drawn server would hold
// a forged opener for many more wall seconds. Every phase is stated in wall
// seconds that the server writes into a shared folder, and positions are
// judged against where the owner put its ship in the seconds before, which
// holds however slowly a loaded machine draws.
#include "support/LossyUdpProxy.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/XServer.h"

#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kClients = 4;
// The first client shoots at the second (its target), the third talks, the
// fourth is killed.
constexpr int kShooter = 0, kTalker = 2, kKilled = 3;
// A remote ship counts as seen where its owner put it when it lies this
// close to the owner's path over the last kLagSeconds, and the time the
// observer's own previous frame took (a busy machine may stall it).
constexpr double kBound = 150;
// A loaded machine may hold the server, which relays every report, for a
// second or more: a sight may lag its owner by that much.
constexpr double kLagSeconds = 3.0;
// The owner reports its ship every fifth of a second: the stretch it flew
// after its last report before a sight counts too.
constexpr double kReportGapSeconds = 0.25;
// A join answers within a few seconds on an idle machine (the run prints
// each); the bound only tells a join that stalls from a sanitizer build
// drawn slowly on two busy cores.
constexpr double kJoinSeconds = 30;
constexpr double kGoneSeconds = 30;

const char kMatchRun[] = R"PY(import math
import os
import signal
import time

import Olvex
import ONet
import SampleNet

DIR = os.environ["MATCH_DIR"]
ROLE = os.environ["MATCH_ROLE"]
INDEX = int(os.environ.get("MATCH_INDEX", "-1"))
SERVER_PORT = int(os.environ["MATCH_SERVER_PORT"])
CLIENTS = 4
SHOOTER, TARGET, KILLED, TALKER = 0, 1, 3, 2
SAMPLE_SECONDS = 15.0
MISSILE_SECONDS = 15.0
KILL_SECONDS = 40.0
STEP = 0.05
SAMPLE_EVERY = 0.2
LINE_OF_FIRE = (1500.0, 2500.0, -20000.0)
SHOT_FROM = 2500.0


def Path(index, t):
    # A circle of its own for each client, 800 units across, at 280 units a second.
    cx, cy, cz = 1500.0 + (index - 1.5) * 4000.0, 2500.0, -14000.0
    w = 0.35
    a = w * t
    return ((cx + 800.0 * math.cos(a), cy, cz + 800.0 * math.sin(a)),
            (-800.0 * w * math.sin(a), 0.0, 800.0 * w * math.cos(a)))



def Say(text):
    who = "server" if ROLE == "server" else "client%d" % INDEX
    Olvex.Print("MATCH %s %s\n" % (who, text))


def Mark(name, text=""):
    path = os.path.join(DIR, name)
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.rename(path + ".tmp", path)


def Read(name):
    try:
        with open(os.path.join(DIR, name)) as f:
            return f.read()
    except OSError:
        return None


def Later(func, *args):
    Olvex.AddScheduledFunc(Olvex.GetTime() + STEP, func, args, "MatchRun")


def Schedule():
    text = Read("schedule")
    return [float(v) for v in text.split()] if text else None


def ClientShips():
    names = []
    for i in range(CLIENTS):
        name = Read("joined.%d" % i)
        if name:
            names.append((i, name))
    return names


def Report(now, names):
    for i, name in names:
        ship = Olvex.GetEntity(name)
        if ship is None:
            continue
        x, y, z = ship.Pos
        kind = "OWN" if i == INDEX else "SEEN"
        # With the time since this program's previous tick: what it sees
        # is as old as its last look at the network.
        Say("%s %d %.3f %.1f %.1f %.1f %.3f" % (kind, i, now, x, y, z, state["gap"]))


state = {"sampled": 0.0, "life": 0.0, "gone": False, "chatted": False, "ready": False, "browsed": 0.0,
         "weakened": False, "tick": 0.0, "gap": 0.0}
BROWSE_AGAIN_SECONDS = 3.0
# A match that could not gather every client plays on without the missing.
GATHER_SECONDS = 150.0


# -- Server --------------------------------------------------------------

def Tick(now):
    state["gap"] = now - state["tick"]
    state["tick"] = now


def ServerTick():
    now = time.monotonic()
    Tick(now)
    plan = Schedule()
    ready = float(Read("server.ready"))
    if plan is None and (len(ClientShips()) == CLIENTS or now > ready + GATHER_SECONDS):
        start = now + 3.0
        missile = start + SAMPLE_SECONDS + 2.0
        kill = missile + MISSILE_SECONDS
        end = kill + KILL_SECONDS
        Mark("schedule", "%f %f %f %f" % (start, missile, kill, end))
        Say("schedule")
    Watch(now, plan)
    if plan and now > plan[3] + 8.0:
        Say("done")
        Olvex.Exit()
        return
    Later(ServerTick)


def Watch(now, plan):
    if not plan:
        return
    start, missile, kill, end = plan
    names = ClientShips()
    if start <= now <= missile and now - state["sampled"] >= SAMPLE_EVERY:
        state["sampled"] = now
        Report(now, names)
    if missile <= now <= kill + 5.0 and now - state["life"] >= 0.5:
        state["life"] = now
        target = dict(names).get(TARGET)
        ship = Olvex.GetEntity(target) if target else None
        if ship is not None:
            Say("LIFE %d" % ship.Life)
        # On the server, one volley's hit destroys the target, so that its
        # destroyer scores.
        if ship is not None and ROLE == "server" and not state["weakened"]:
            state["weakened"] = True
            ship.Life = 40
    killed = dict(names).get(KILLED)
    if now >= kill and killed and not state["gone"] and INDEX != KILLED:
        if Olvex.GetEntity(killed) is None:
            state["gone"] = True
            Say("GONE %.1f" % (now - kill))


# -- Client ---------------------------------------------------------------

def MenuTick():
    if ONet.IsClient():
        return
    if Read("go") is None:
        Later(MenuTick)
        return
    now = time.monotonic()
    state.setdefault("go", now)
    if now > state["go"] + GATHER_SECONDS:
        Say("gave up joining")
        Olvex.Exit()
        return
    if INDEX == SHOOTER and ("127.0.0.1", SERVER_PORT) not in SampleNet.found:
        # As a player would: Browse again until the list shows the server
        # (the master may not have heard of it yet).
        if now - state["browsed"] >= BROWSE_AGAIN_SECONDS:
            state["browsed"] = now
            SampleNet.LAN = "127.0.0.1"  # no datagram leaves the machine
            SampleNet.OnAccept(0, "Browse")
        Later(MenuTick)
        return
    if INDEX == SHOOTER:
        Say("browse found 127.0.0.1:%d" % SERVER_PORT)
    Mark("joinstart.%d" % INDEX, "%f" % time.monotonic())
    SampleNet.OnAccept(0, "Join")


def ClientTick():
    now = time.monotonic()
    Tick(now)
    own = ONet.GetMyClientShip()
    if own and Read("joined.%d" % INDEX) is None:
        Mark("joined.%d" % INDEX, own)
        Say("joined %s %.2f" % (own, now - float(Read("joinstart.%d" % INDEX))))
    plan = Schedule()
    if own:
        Fly(now, plan, Olvex.GetEntity(own))
    Watch(now, plan)
    if plan and INDEX == KILLED and now >= plan[2]:
        Say("killed")
        os.kill(os.getpid(), signal.SIGKILL)
    if plan and INDEX == TALKER and now >= plan[1] and not state["chatted"]:
        state["chatted"] = True
        ONet.SendChatString(-1, "hello from client%d" % INDEX)
    if plan and INDEX == TALKER and now >= plan[2] + 2.0 and Read("left") is None:
        # Leaves, and joins again from the level it is left in.
        Mark("left", "%f" % now)
        Say("left")
        ONet.CloseClient()
        SampleNet.OnAccept(0, "Join")
    if own and Read("left") and Read("rejoined") is None and INDEX == TALKER:
        Mark("rejoined")
        Say("rejoined %s %.2f" % (own, now - float(Read("left"))))
    if plan and now > plan[3]:
        Say("done")
        ONet.CloseClient()
        Olvex.Exit()
        return
    Later(ClientTick)


def Fly(now, plan, ship):
    if ship is None:
        return
    missile = plan[1] if plan else None
    if missile is None or now < missile or INDEX not in (SHOOTER, TARGET):
        position, velocity = Path(INDEX, now)
        ship.Pos = position
        ship.Vel = velocity
        return
    x, y, z = LINE_OF_FIRE
    if INDEX == TARGET:
        ship.Pos = (x, y, z)
    else:
        ship.Pos = (x, y, z + SHOT_FROM)
        ship.AcWeap = 5
        if not state["ready"] and now >= missile + 1.0:
            state["ready"] = True
            Say("SHOOTER READY")
    ship.Ang = (0, 0, 0)
    ship.Vel = (0, 0, 0)


if ROLE == "server" and ONet.IsServer():
    if Read("server.ready") is None:
        Mark("server.ready", "%f" % time.monotonic())
    Later(ServerTick)
elif ROLE == "client" and ONet.IsClient():
    Later(ClientTick)
elif ROLE == "client":
    Later(MenuTick)
)PY";

// A UDP port that no one uses at the moment.
int FreePort() {
  const int s = UdpOpen();
  UdpBind(s, 0);
  const int port = UdpLocalPort(s);
  UdpClose(s);
  return port;
}

struct Player {
  std::string name;
  std::string root;  // its game folder, inside the test's folder
  ProcessResult result;
};

// The lines "MATCH <who> <what...>" of a run, as their words after <who>.
std::vector<std::vector<std::string>> MatchLines(const std::string& output) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("MATCH ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 6));
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() >= 2) lines.push_back(std::vector<std::string>(w.begin() + 1, w.end()));
  }
  return lines;
}

struct Sample {
  double t, x, y, z;
  double gap = 0;  // seconds since the observer's previous tick
};

// The distance from `p` to the owner's path over the seconds before it was seen.
double DistanceToRecentPath(const std::vector<Sample>& own, const Sample& p) {
  double best = 1e30;
  for (size_t i = 0; i + 1 < own.size(); ++i) {
    const Sample& a = own[i];
    const Sample& b = own[i + 1];
    if (b.t < p.t - kLagSeconds - p.gap || a.t > p.t + kReportGapSeconds) continue;
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double len2 = dx * dx + dy * dy + dz * dz;
    double f = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / len2 : 0;
    f = std::fmax(0, std::fmin(1, f));
    const double ex = a.x + f * dx - p.x, ey = a.y + f * dy - p.y, ez = a.z + f * dz - p.z;
    best = std::fmin(best, std::sqrt(ex * ex + ey * ey + ez * ez));
  }
  return best;
}

class SampleNetMatchRunTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    shared_ = new ScopedTempDir;
    const int serverPort = FreePort(), masterPort = FreePort();
    std::vector<std::unique_ptr<LossyUdpProxy>> proxies;
    for (int i = 0; i < kClients; ++i)
      proxies.push_back(std::make_unique<LossyUdpProxy>(serverPort, 17u + static_cast<unsigned>(i), 10, 15, 120));
    runs_ = new std::vector<Player>(kClients + 1);
    std::vector<Player>& runs = *runs_;
    ScopedXServer shooterDisplay;
    std::vector<std::thread> threads;
    bool masterStarted = false;
    std::thread master([&] {
      const ProcessResult r = RunProgram("/usr/bin/python3",
                                         {OLVEX_SOURCE_DIR "/tools/master/master_server.py", "--port",
                                          std::to_string(masterPort), "--seconds", "500"},
                                         shared_->Path(), "end", "end");
      masterStarted = r.started;
    });
    const std::vector<std::string> common{"-FullScreen:0", "-MasterServerAddress:127.0.0.1",
                                          "-MasterServerPort:" + std::to_string(masterPort),
                                          "-PythonExecute:import MatchRun"};
    for (int i = 0; i <= kClients; ++i) {
      Player& run = runs[static_cast<size_t>(i)];
      const bool server = i == kClients;
      run.name = server ? "server" : "client" + std::to_string(i);
      run.root = shared_->File(run.name);
      MakeGameRoot(run.root);
      WriteWholeFile(run.root + "/Scripts/MatchRun.py", kMatchRun);
      std::vector<std::string> args = common;
      ProgramEnvironment env{{"OLVEX_FIXED_CLOCK", "0"}, {"MATCH_DIR", shared_->Path()},
                             {"MATCH_ROLE", server ? "server" : "client"}, {"MATCH_INDEX", std::to_string(i)},
                             {"MATCH_SERVER_PORT", std::to_string(serverPort)}};
      if (server) {
        // Options apply in order: the server starts with those before -server.
        args.insert(args.begin(), {"-DefaultServerPort:" + std::to_string(serverPort),
                                   "-DefaultMaxPlayersOnServer:8", "-ServerName:SampleMatch", "-HeartbeatTime:5"});
        args.push_back("-server");
      } else {
        // The first client plays through the relay too; the server is found
        // by browsing, the relay is joined.
        args.insert(args.begin(), {"-DefaultServerAddress:127.0.0.1",
                                   "-DefaultServerPort:" + std::to_string(proxies[static_cast<size_t>(i)]->Port())});
      }
      if (i == kShooter) {
        const auto window = shooterDisplay.WindowEnvironment();
        env.insert(env.end(), window.begin(), window.end());
      }
      threads.emplace_back([&run, args, env, i, &shooterDisplay] {
        bool held = false;
        run.result = RunProgramActingUntil(
            run.root + "/bin/Olvex", args, run.root, env, i == kShooter ? "SHOOTER READY" : "",
            [&](const std::string&) {
              // Pressed again until the window takes the key.
              if (i == kShooter) held = shooterDisplay.KeysDown("Olvex", {"Control_L"});
              return i != kShooter || held;
            },
            "");
        if (held) shooterDisplay.KeysUp({"Control_L"});
        if (i == kShooter) fireKeyHeld_ = held;
      });
    }
    Forge(serverPort);
    for (std::thread& t : threads) t.join();
    WriteWholeFile(shared_->Path() + "/end", "end");
    master.join();
    EXPECT_TRUE(masterStarted);
    for (const auto& p : proxies) relayed_ += p->Relayed(), dropped_ += p->Dropped();
  }

  // Once the server is up: eight forged openers from eight ports, random,
  // cut and oversized datagrams; then the clients may join.
  static void Forge(int serverPort) {
    const std::string ready = shared_->Path() + "/server.ready";
    for (int i = 0; i < 6000 && !std::filesystem::exists(ready); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const UdpAddress server{UdpLoopbackIp(), static_cast<uint16_t>(serverPort)};
    // An opener as a client's first datagram starts: nothing received yet,
    // message 0 of kind 0 (its configuration) in flight.
    const unsigned char opener[] = {0x7F, 2, 0, 0, 0};
    std::vector<int> sockets;
    for (int i = 0; i < 8; ++i) {
      const int s = UdpOpen();
      UdpBind(s, 0);
      UdpSendTo(s, opener, sizeof opener, server);
      sockets.push_back(s);
    }
    unsigned state = 99;
    std::vector<unsigned char> junk(30000);
    for (int i = 0; i < 300; ++i) {
      for (unsigned char& b : junk) b = static_cast<unsigned char>((state = state * 1103515245u + 12345u) >> 16);
      const int length = i % 30 == 0 ? 30000 : i % 3 == 0 ? 2 : 1 + static_cast<int>(state % 200);
      UdpSendTo(sockets[static_cast<size_t>(i % 8)], junk.data(), length, server);
    }
    for (int s : sockets) UdpClose(s);
    WriteWholeFile(shared_->Path() + "/go", "go");
  }

  static void TearDownTestSuite() {
    delete runs_;
    runs_ = nullptr;
    delete shared_;
    shared_ = nullptr;
  }

  static const Player& RunOf(int i) { return (*runs_)[static_cast<size_t>(i)]; }
  static const Player& Server() { return RunOf(kClients); }
  // The runs that watch to the end: the server and the clients not killed.
  static std::vector<int> Watchers() { return {kClients, 0, 1, 2}; }

  static inline ScopedTempDir* shared_ = nullptr;
  static inline std::vector<Player>* runs_ = nullptr;
  static inline int relayed_ = 0, dropped_ = 0;
  static inline bool fireKeyHeld_ = false;
};

TEST_F(SampleNetMatchRunTest, EveryProgramEndsAsItsPlayerLeaves) {
  for (int i = 0; i <= kClients; ++i) {
    const Player& run = RunOf(i);
    ASSERT_TRUE(run.result.started) << run.name;
    EXPECT_FALSE(run.result.timedOut) << run.name << run.result.output;
    if (i == kKilled) {
      EXPECT_EQ(run.result.termSignal, SIGKILL) << run.result.output;
    } else {
      EXPECT_EQ(run.result.exitStatus, 0) << run.name << run.result.output;
      EXPECT_NE(run.result.output.find("MATCH " + run.name + " done"), std::string::npos) << run.result.output;
    }
  }
  EXPECT_GT(dropped_, 0);
  EXPECT_GT(relayed_, 10 * dropped_ / 2);
}

TEST_F(SampleNetMatchRunTest, ServerServesTheSampleLevelAndIsListedByTheMaster) {
  const std::string& out = Server().result.output;
  EXPECT_NE(out.find("Init Server at Levels/FZ"), std::string::npos) << out;
  EXPECT_NE(out.find("serving 'Levels/Menu'"), std::string::npos) << out;
  EXPECT_EQ(out.find("Map not found"), std::string::npos) << out;
  EXPECT_NE(RunOf(kShooter).result.output.find("MATCH client0 browse found"), std::string::npos)
      << RunOf(kShooter).result.output;
}

TEST_F(SampleNetMatchRunTest, EveryClientJoinsFromTheMenuPastTheForgedOpeners) {
  for (int i = 0; i < kClients; ++i) {
    double seconds = -1;
    for (const auto& w : MatchLines(RunOf(i).result.output))
      if (w[0] == "joined" && w.size() == 3) seconds = std::stod(w[2]);
    EXPECT_GE(seconds, 0) << RunOf(i).result.output;
    EXPECT_LT(seconds, kJoinSeconds) << RunOf(i).name;
  }
}

TEST_F(SampleNetMatchRunTest, EveryMachineSeesEveryShipWhereItsOwnerPutIt) {
  std::map<int, std::vector<Sample>> own;
  for (int i = 0; i < kClients; ++i)
    for (const auto& w : MatchLines(RunOf(i).result.output))
      if (w[0] == "OWN" && w.size() == 7)
        own[std::stoi(w[1])].push_back({std::stod(w[2]), std::stod(w[3]), std::stod(w[4]), std::stod(w[5])});
  for (int observer : {kClients, 0, 1, 2, 3}) {
    std::map<int, int> seen, near;
    for (const auto& w : MatchLines(RunOf(observer).result.output)) {
      if (w[0] != "SEEN" || w.size() != 7) continue;
      const int owner = std::stoi(w[1]);
      const Sample p{std::stod(w[2]), std::stod(w[3]), std::stod(w[4]), std::stod(w[5]), std::stod(w[6])};
      ++seen[owner];
      near[owner] += DistanceToRecentPath(own[owner], p) <= kBound;
    }
    for (int owner = 0; owner < kClients; ++owner) {
      if (owner == observer) continue;
      SCOPED_TRACE(RunOf(observer).name + " watching client" + std::to_string(owner));
      EXPECT_GE(seen[owner], 20);
      EXPECT_GE(near[owner], 0.95 * seen[owner]);
    }
  }
}

TEST_F(SampleNetMatchRunTest, AMissileOfOneClientHitsAnotherOnEveryMachineAndScores) {
  EXPECT_TRUE(fireKeyHeld_) << "Xvfb and xdotool are needed (scripts/setup.sh installs them)";
  std::string shooterShip = "?";
  for (const auto& w : MatchLines(RunOf(kShooter).result.output))
    if (w[0] == "joined" && w.size() == 3) shooterShip = w[1];
  for (int i : Watchers()) {
    int lowest = 1000;
    for (const auto& w : MatchLines(RunOf(i).result.output))
      if (w[0] == "LIFE" && w.size() == 2) lowest = std::min(lowest, std::stoi(w[1]));
    // The target had 40 left when the volley came.
    EXPECT_LT(lowest, 40) << RunOf(i).name << RunOf(i).result.output;
    // Its destroyer's frag shows on every screen.
    const std::string& out = RunOf(i).result.output;
    const size_t scores = out.find("SampleNetMatch: Scores");
    EXPECT_NE(out.find(shooterShip + "=1", scores == std::string::npos ? 0 : scores), std::string::npos)
        << RunOf(i).name << out;
  }
}

TEST_F(SampleNetMatchRunTest, APlayerWhoLeftJoinsAgain) {
  double seconds = -1;
  for (const auto& w : MatchLines(RunOf(kTalker).result.output))
    if (w[0] == "rejoined" && w.size() == 3) seconds = std::stod(w[2]);
  EXPECT_GE(seconds, 0) << RunOf(kTalker).result.output;
  EXPECT_LT(seconds, kJoinSeconds);
}

TEST_F(SampleNetMatchRunTest, ChatReachesEveryMachine) {
  for (int i : Watchers())
    EXPECT_NE(RunOf(i).result.output.find("hello from client2"), std::string::npos) << RunOf(i).name;
}

TEST_F(SampleNetMatchRunTest, AKilledClientsShipGoesEverywhere) {
  for (int i : Watchers()) {
    double seconds = -1;
    for (const auto& w : MatchLines(RunOf(i).result.output))
      if (w[0] == "GONE" && w.size() == 2) seconds = std::stod(w[1]);
    EXPECT_GE(seconds, 0) << RunOf(i).name << RunOf(i).result.output;
    EXPECT_LT(seconds, kGoneSeconds) << RunOf(i).name;
  }
}

} // namespace
