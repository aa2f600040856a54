// A server's full update for one client with 500 replicated entities (16
// ships, the rest pick-up items), written by the server and read and applied by a
// client, against the same bytes copied through the same kind of stream
// (the records' fields written and read as they are) in the same run.
// Prints "update_vs_copy" (writing) and "apply_vs_copy" (reading); the goal
// is 8 or less.
#include "NetWorld.h"
#include "Timing.h"

#include "game/entities/Obj.h"
#include "game/entities/ObjNetState.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/FileMem.h"
#include "game/net/ManClient.h"
#include "game/net/MsgChannel.h"
#include "game/net/NetEntityRecords.h"
#include "game/net/NetMessages.h"
#include "game/world/World.h"
#include "support/NetRole.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kShips = 16;
constexpr int kEntities = 500;
constexpr int kUpdates = 400;

World* MakeWorld() {
  World* w = MakeNetBenchWorld();
  char name[16];
  for (int i = 0; i < kEntities; ++i) {
    const bool ship = i < kShips;
    std::snprintf(name, sizeof name, "net%d", ship ? i : 513 + i);
    w->CreateEntity(name, static_cast<float>(i * 100), 100, 0, ship ? "Car" : "item");
  }
  return w;
}

// Moves every entity a little, as a frame of flight would.
void Move(World& w, int step) {
  int i = 0;
  for (Entity* e = w.GetFirstEntity(); e; e = e->GetNextInSlot(), ++i) {
    auto* o = static_cast<Obj*>(e);
    const float f = static_cast<float>(step + i);
    o->SetPos(Vector3{f * 3, 100, -f});
    o->SetAng(Vector3{0.001f * f, 0.002f * f, 0});
    o->SetVel(Vector3{300, 0, -100});
    if (ObjNetState* s = o->GetReplicationState()) s->NewStep();
  }
}

struct Peers {
  Peers() : role(kNetServer) {
    server = MakeWorld();
    client = MakeWorld();
    g_World = server;
  }
  ~Peers() {
    g_World = nullptr;
    delete server;
    delete client;
  }
  ScopedNetRole role;
  World* server;
  World* client;
};

// The record boundaries of one update, for the plain copy.
struct Layout {
  std::vector<int> ends;
};

Layout Measure(const unsigned char* update, int length) {
  Layout l;
  // The copy cuts the record bytes into as many pieces as there are
  // records: the same bytes in the same number of stream calls.
  const int count = update[2] | (update[3] << 8);
  for (int i = 1; i <= count; ++i) l.ends.push_back(4 + static_cast<int>((static_cast<long>(length - 4) * i) / count));
  return l;
}

void BM_NetServerUpdate(benchmark::State& state) {
  Peers peers;
  std::vector<unsigned char> update(kServerBufferSize), copy(kServerBufferSize);
  MsgChannel channel(-1);
  ManClient client(&channel, -1);
  double write = 0, read = 0, copyWrite = 0, copyRead = 0;
  int length = 0, records = 0;
  for (auto _ : state) {
    write = read = copyWrite = copyRead = 1e9;
    for (int run = 0; run < 3; ++run) {
      double w = 0, r = 0, cw = 0, cr = 0;
      for (int u = 0; u < kUpdates; ++u) {
        g_World = peers.server;
        peers.role.Set(kNetServer);
        Move(*peers.server, u);
        double start = CpuSeconds();
        length = NetWriteEntityRecords(update.data(), kServerBufferSize, "net3", Vector3{0, 0, 0}, true);
        w += CpuSeconds() - start;
        records = update[2] | (update[3] << 8);
        g_World = peers.client;
        peers.role.Set(kNetClient);
        start = CpuSeconds();
        client.OnReceive(update.data(), length, nullptr, 0);
        r += CpuSeconds() - start;
        const Layout l = Measure(update.data(), length);
        cFileMem out(copy.data(), kServerBufferSize, false);
        out.Open("copy", FILE_MODE_WRITE | FILE_MODE_CREATE);
        start = CpuSeconds();
        out.Write(update.data(), 4);
        for (size_t i = 0, at = 4; i < l.ends.size(); at = static_cast<size_t>(l.ends[i]), ++i) {
          out.Write(update.data() + at, 2);
          out.Write(update.data() + at + 2, 1);
          out.Write(update.data() + at + 3, l.ends[i] - static_cast<int>(at) - 3);
        }
        cw += CpuSeconds() - start;
        cFileMem in(copy.data(), length, false);
        in.SetBuffer(copy.data(), length, false, length);
        in.Open("copy", FILE_MODE_READ);
        unsigned char scratch[kServerBufferSize];
        start = CpuSeconds();
        in.Read(scratch, 4);
        for (size_t i = 0, at = 4; i < l.ends.size(); at = static_cast<size_t>(l.ends[i]), ++i) {
          in.Read(scratch + at, 2);
          in.Read(scratch + at + 2, 1);
          in.Read(scratch + at + 3, l.ends[i] - static_cast<int>(at) - 3);
        }
        benchmark::DoNotOptimize(scratch);
        cr += CpuSeconds() - start;
      }
      write = std::min(write, w);
      read = std::min(read, r);
      copyWrite = std::min(copyWrite, cw);
      copyRead = std::min(copyRead, cr);
    }
    state.SetIterationTime(write + read);
  }
  g_World = peers.server;
  state.counters["bytes"] = length;
  state.counters["records"] = records;
  state.counters["us_per_update"] = write * 1e6 / kUpdates;
  state.counters["update_vs_copy"] = write / copyWrite;
  state.counters["apply_vs_copy"] = read / copyRead;
}
BENCHMARK(BM_NetServerUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
