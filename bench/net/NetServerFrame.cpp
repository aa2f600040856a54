// A server's frame in a match of sixteen clients: each client's report of
// its ship taken in, the ships stepped (each following its client's report),
// and each client's update of every ship written, against the frame of the
// same world whose sixteen ships fly on the server with no client at all, in
// the same run. Prints "frame_vs_no_clients": what serving sixteen clients
// costs over the world's own frame. The records grow with the square of the
// players (every client hears of every ship), so the figure is shown rather
// than judged.
#include "NetWorld.h"
#include "Timing.h"

#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/VehicleNetState.h"
#include "game/filesys/FileMem.h"
#include "game/net/ManServer.h"
#include "game/net/MsgChannel.h"
#include "game/net/NetMessages.h"
#include "game/world/World.h"
#include "support/NetRole.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kClients = 16;
constexpr int kFrames = 200;
constexpr float kStep = 0.05f;

// Where client `slot` flies its ship at frame `f`: circles far apart.
Vector3 PathPoint(int slot, int f) {
  const float a = 0.02f * static_cast<float>(f);
  return Vector3{static_cast<float>(slot) * 4000.0f + 800.0f * std::cos(a), 2000, 800.0f * std::sin(a)};
}

// The reports the clients send, written by client programs' own ships: one
// per client and frame.
std::vector<std::vector<unsigned char>> ClientReports(ScopedNetRole& role) {
  role.Set(kNetClient);
  World* w = MakeNetBenchWorld();
  std::vector<std::vector<unsigned char>> reports;
  std::vector<Car*> ships;
  char name[16];
  for (int slot = 0; slot < kClients; ++slot) {
    std::snprintf(name, sizeof name, "net%d", slot);
    auto* ship = static_cast<Car*>(w->CreateEntity(name, 0, 2000, 0, "Car"));
    ship->SetUserIndex(0);
    ships.push_back(ship);
  }
  unsigned char buffer[kClientBufferSize];
  for (int f = 0; f < kFrames; ++f)
    for (int slot = 0; slot < kClients; ++slot) {
      Car* ship = ships[static_cast<size_t>(slot)];
      ship->SetPos(PathPoint(slot, f));
      ship->SetVel(Vector3{300, 0, 300});
      ship->GetNetState()->NewStep();
      cFileMem stream(buffer, sizeof buffer, false);
      stream.Open("report", FILE_MODE_WRITE | FILE_MODE_CREATE);
      ship->WriteNetData(0, &stream, 0);
      reports.emplace_back(buffer, buffer + stream.GetPos());
    }
  delete w;
  g_World = nullptr;
  return reports;
}

struct Match {
  World* world;
  std::vector<std::unique_ptr<MsgChannel>> channels;
  std::vector<std::unique_ptr<ManServer>> handlers;
  std::vector<Car*> ships;
};

// The server's world: sixteen ships, with a client behind each when asked.
Match MakeMatch(bool clients) {
  Match m{MakeNetBenchWorld(), {}, {}, {}};
  char name[16];
  for (int slot = 0; slot < kClients; ++slot) {
    std::snprintf(name, sizeof name, "net%d", slot);
    if (clients) {
      m.channels.push_back(std::make_unique<MsgChannel>(slot));
      m.handlers.push_back(std::make_unique<ManServer>(m.channels.back().get(), slot));
    } else {
      m.world->CreateEntity(name, 0, 2000, 0, "Car");
    }
    auto* ship = static_cast<Car*>(m.world->FindEntity(name));
    ship->SetActive(true);
    const Vector3 p = PathPoint(slot, 0);
    ship->SetPos(p);
    if (!clients) {
      ship->Control().Acc = 1;
      ship->Control().HRot = 0.2f;
    }
    m.ships.push_back(ship);
  }
  return m;
}

// Seconds of processor time for the frames of the match.
double FrameSeconds(Match& m, const std::vector<std::vector<unsigned char>>* reports) {
  const double start = CpuSeconds();
  for (int f = 0; f < kFrames; ++f) {
    const uint32_t now = static_cast<uint32_t>(1000 + f * 50);
    if (reports)
      for (int slot = 0; slot < kClients; ++slot) {
        const std::vector<unsigned char>& r = (*reports)[static_cast<size_t>(f * kClients + slot)];
        m.handlers[static_cast<size_t>(slot)]->OnReceive(r.data(), static_cast<int>(r.size()), nullptr, 0);
      }
    for (Car* ship : m.ships) ship->Step(kStep);
    if (reports)
      for (auto& h : m.handlers) h->Update(now);
  }
  return CpuSeconds() - start;
}

void BM_NetServerFrame(benchmark::State& state) {
  ScopedNetRole role(kNetServer);
  const std::vector<std::vector<unsigned char>> reports = ClientReports(role);
  role.Set(kNetServer);
  double served = 0, alone = 0;
  for (auto _ : state) {
    BestOfThree(served, alone, [&](double& withClients, double& noClients) {
      Match a = MakeMatch(true);
      withClients = FrameSeconds(a, &reports);
      a.handlers.clear();
      delete a.world;
      Match b = MakeMatch(false);
      noClients = FrameSeconds(b, nullptr);
      delete b.world;
      g_World = nullptr;
    });
    state.SetIterationTime(served);
  }
  state.counters["us_per_frame"] = served * 1e6 / kFrames;
  state.counters["frame_vs_no_clients"] = served / alone;
}
BENCHMARK(BM_NetServerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
