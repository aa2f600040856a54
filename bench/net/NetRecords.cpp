// 100,000 network records, half objects' motion and half ships' full
// records, written by a server for senders that move between steps and
// read and applied by a client, against the same records written plainly
// (plain structs, the same change tests, encoding, checks and applying, one
// stream call per value) in the same run. Both must write the same bytes.
// Prints "records_vs_bare"; the goal is 2 or less.
#include "NetWorld.h"
#include "Timing.h"

#include "game/entities/ObjNetState.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/VehicleNetState.h"
#include "game/filesys/FileMem.h"
#include "game/world/World.h"
#include "support/NetRole.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A record is one sender's state at one step: 200 steps * 2 kinds * 250 senders. RecordSeconds and
// PlainSeconds lay them out in the same order, thing n then ship n, because the two streams are
// compared byte by byte.
constexpr int kSenders = 250;  // of each kind
constexpr int kSteps = 200;    // kSteps * 2 * kSenders = 100,000 records
constexpr int kRecords = kSteps * 2 * kSenders;
// Room for every record of a run in one stream.
constexpr int kBytesPerRecord = 96;
constexpr float kApplyStep = 0.05f;

// Where sender n is at step s, as a flight would carry it.
plain::Motion Flight(int n, int s, bool ship) {
  // Each step adds 2 to f, so a thing moves by (6, 0, -2), a squared distance of 40, which is
  // under the 100 that the plain change test allows. After two steps it is 160 and counts as a
  // move, so the test meets both outcomes.
  const float f = static_cast<float>(s * 2 + n);
  plain::Motion m;
  if (ship) {
    m.position = Vector3{-f, 200, f * 2};
    m.angles = Vector3{0, 0.03f * f, 0};
    m.velocity = Vector3{-100, 0, 200 + f};
  } else {
    m.position = Vector3{f * 3, 100, -f};
    m.angles = Vector3{0.01f * f, 0.02f * f, 0};
    m.velocity = Vector3{300, 0, -100};
  }
  return m;
}
// Odd steps use the wide encoding and even steps the narrow one, so half the records take each
// form.
bool Wide(int s) { return (s & 1) != 0; }

// The server's senders and the client's receivers share one world, and the role switches between
// writing and reading. role is the first member, so the server role is set before the world is
// built and outlasts the delete in the destructor.
struct Peers {
  Peers() : role(kNetServer) {
    MakeNetBenchWorld();
    char name[16];
    for (int n = 0; n < kSenders; ++n) {
      std::snprintf(name, sizeof name, "Thing%d", n);
      things.push_back(static_cast<Obj*>(g_World->CreateEntity(name, 0, 0, 0, "Obj")));
      std::snprintf(name, sizeof name, "Ship%d", n);
      auto* ship = static_cast<Car*>(g_World->CreateEntity(name, 0, 0, 0, "Car"));
      ship->Life = 120;
      ship->Weapons().SetAmmo(0, 50);
      ships.push_back(ship);
    }
    shown = static_cast<Obj*>(g_World->CreateEntity("Shown", 0, 0, 0, "Obj"));
    echo = static_cast<Car*>(g_World->CreateEntity("Echo", 0, 0, 0, "Car"));
    const CollisionGrid& g = g_World->Grid();
    box = plain::Box{g.GetBoxMin(), g.GetBoxMax()};
  }
  ~Peers() {
    delete g_World;
    g_World = nullptr;
  }
  ScopedNetRole role;
  std::vector<Obj*> things;
  std::vector<Car*> ships;
  Obj* shown;
  Car* echo;
  plain::Box box;
};

double RecordSeconds(Peers& p, std::vector<uint8_t>& buffer, int& written) {
  cFileMem stream(buffer.data(), static_cast<int>(buffer.size()), false);
  stream.Open("records", FILE_MODE_WRITE | FILE_MODE_CREATE);
  p.role.Set(kNetServer);
  double seconds = 0;
  for (int s = 0; s < kSteps; ++s) {
    for (int n = 0; n < kSenders; ++n) {
      for (Obj* o : {static_cast<Obj*>(p.things[n]), static_cast<Obj*>(p.ships[n])}) {
        const plain::Motion m = Flight(n, s, o == p.ships[n]);
        o->SetPos(m.position);
        o->SetAng(m.angles);
        o->SetVel(m.velocity);
        o->GetReplicationState()->NewStep();
      }
    }
    const int thingFlags = 0x7E | (Wide(s) ? ObjNetState::kWide : 0);
    // The ship's record takes a squared distance instead of flags; the two values must make it
    // choose wide exactly when PlainSeconds sets kWide, or the bytes differ.
    const float shipDistanceSq = Wide(s) ? 1e6f : 1e9f;
    // Moving the senders stays outside the clock; only the writes of each step are summed.
    const double start = CpuSeconds();
    for (int n = 0; n < kSenders; ++n) {
      p.things[n]->GetReplicationState()->Write(thingFlags, p.things[n], &stream, false);
      p.ships[n]->WriteNetData(shipDistanceSq, &stream, 0);
    }
    seconds += CpuSeconds() - start;
  }
  written = stream.GetPos();
  // The same bytes are read back, with the size cut to what was written so that the reader's end
  // is the last record's end.
  stream.SetBuffer(buffer.data(), written, false, written);
  stream.Open("records", FILE_MODE_READ);
  p.role.Set(kNetClient);
  ObjNetState* shownState = p.shown->GetReplicationState();
  const double start = CpuSeconds();
  for (int i = 0; i < kRecords; i += 2) {
    if (!shownState->Read(&stream)) std::abort();
    shownState->Apply(p.shown, kApplyStep, true);
    p.echo->ReadNetData(&stream, 0);
  }
  seconds += CpuSeconds() - start;
  p.role.Set(kNetServer);
  return seconds;
}

// The same senders and receivers as plain structs.
struct PlainPeers {
  // The copies take the ships' life, ammo and weapons as the game objects hold them now, so they
  // must be made before RecordSeconds changes those objects.
  explicit PlainPeers(Peers& p) : things(kSenders), echo(PlainShipOf(*p.echo)) {
    for (Car* c : p.ships) ships.push_back(PlainShipOf(*c));
  }
  std::vector<plain::MotionSender> things;
  std::vector<plain::Ship> ships;
  plain::MotionReceiver shownState;
  plain::Motion shown;
  plain::Ship echo;
};

double PlainSeconds(Peers& p, std::vector<uint8_t>& buffer, int& written) {
  PlainPeers q(p);
  cFileMem stream(buffer.data(), static_cast<int>(buffer.size()), false);
  stream.Open("plain", FILE_MODE_WRITE | FILE_MODE_CREATE);
  std::vector<plain::Motion> thingMotion(kSenders);
  double seconds = 0;
  for (int s = 0; s < kSteps; ++s) {
    for (int n = 0; n < kSenders; ++n) {
      thingMotion[n] = Flight(n, s, false);
      q.things[n].NewStep();
      q.ships[n].motion = Flight(n, s, true);
      q.ships[n].sender.NewStep();
    }
    const int thingFlags = 0x7E | (Wide(s) ? plain::kWide : 0);
    const int shipFlags = 0x7E | (Wide(s) ? plain::kWide : 0);
    const double start = CpuSeconds();
    for (int n = 0; n < kSenders; ++n) {
      plain::WriteMotion(stream, q.things[n], thingFlags, thingMotion[n], false);
      plain::WriteShip(stream, q.ships[n], shipFlags, false);
    }
    seconds += CpuSeconds() - start;
  }
  written = stream.GetPos();
  stream.SetBuffer(buffer.data(), written, false, written);
  stream.Open("plain", FILE_MODE_READ);
  const float now = g_World->GetTime();
  const double start = CpuSeconds();
  for (int i = 0; i < kRecords; i += 2) {
    // Records follow each other with no marker between them, so a refused one leaves the place of
    // the next unknown and the run stops.
    if (!plain::ReadMotion(stream, p.box, q.shownState)) std::abort();
    plain::ApplyFresh(q.shownState, q.shown, kApplyStep);
    if (!plain::ReadShip(stream, p.box, now, q.echo)) std::abort();
  }
  seconds += CpuSeconds() - start;
  benchmark::DoNotOptimize(q);
  return seconds;
}

void BM_NetRecordsVersusBareFields(benchmark::State& state) {
  // Room for 100,000 * 96 = 9.6 million bytes on each side; the longest plain ship record, wide
  // and with a target point, takes 77.
  std::vector<uint8_t> records(static_cast<size_t>(kRecords) * kBytesPerRecord), plainBytes(records.size());
  double recordTime = 0, plainTime = 0;
  int length = 0;
  for (auto _ : state) {
    recordTime = plainTime = 1e9;
    // The best of three runs, each on fresh peers: the machine is shared.
    for (int run = 0; run < 3; ++run) {
      Peers peers;
      int plainLength = 0;
      // PlainSeconds goes first because it copies the peers and leaves them unmoved, while
      // RecordSeconds moves them and reads into them.
      plainTime = std::min(plainTime, PlainSeconds(peers, plainBytes, plainLength));
      recordTime = std::min(recordTime, RecordSeconds(peers, records, length));
      // The lengths are compared first, which keeps memcmp inside the bytes that both sides wrote.
      if (length != plainLength || std::memcmp(records.data(), plainBytes.data(), static_cast<size_t>(length)) != 0) {
        state.SkipWithError("the plain records wrote other bytes than the game's");
        return;
      }
    }
    // Only the game's own time is reported as the iteration; the plain time shows in the ratio.
    state.SetIterationTime(recordTime);
  }
  state.counters["bytes_per_record"] = static_cast<double>(length) / kRecords;
  state.counters["ns_per_record"] = recordTime * 1e9 / kRecords;
  state.counters["records_vs_bare"] = recordTime / plainTime;
}
BENCHMARK(BM_NetRecordsVersusBareFields)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
