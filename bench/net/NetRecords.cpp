// 100,000 network records, half an object's motion and half a ship's full
// record, written by a server and read by a client, against the same
// fields written and read bare through the same kind of stream (one write
// and one read per field, no change flags, encoding, checks or applying)
// in the same run. Prints "records_vs_bare"; the goal is 2 or less.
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
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRecords = 100000;
// Room for every record of a run in one stream.
constexpr int kBytesPerRecord = 96;

struct Peers {
  Peers() : role(kNetServer) {
    g_World = new World();
    g_World->Grid().Init(Vector3{-100000, -10000, -100000}, Vector3{100000, 10000, 100000},
                         Vector3{10000, 10000, 10000});
    WeaponTables& t = g_World->Weapons();
    t.InitWeap(7);
    t.InitAmmo(3);
    for (int i = 0; i < 7; ++i) t.Weap(i)->iAmmo = i % 3;
    thing = static_cast<Obj*>(g_World->CreateEntity("Thing", 0, 0, 0, "Obj"));
    ship = static_cast<Car*>(g_World->CreateEntity("Ship", 0, 0, 0, "Car"));
    shown = static_cast<Obj*>(g_World->CreateEntity("Shown", 0, 0, 0, "Obj"));
    echo = static_cast<Car*>(g_World->CreateEntity("Echo", 0, 0, 0, "Car"));
    ship->Life = 120;
    ship->Weapons().SetAmmo(0, 50);
  }
  ~Peers() {
    delete g_World;
    g_World = nullptr;
  }
  ScopedNetRole role;
  Obj* thing;
  Car* ship;
  Obj* shown;
  Car* echo;
};

// Moves the senders a little, as a flight would between two updates.
void Move(Peers& p, int i) {
  const float f = static_cast<float>(i);
  p.thing->SetPos(Vector3{f * 3, 100, -f});
  p.thing->SetAng(Vector3{0.001f * f, 0.002f * f, 0});
  p.thing->SetVel(Vector3{300, 0, -100});
  p.ship->SetPos(Vector3{-f, 200, f * 2});
  p.ship->SetAng(Vector3{0, 0.003f * f, 0});
  p.ship->SetVel(Vector3{-100, 0, 200});
}

double RecordSeconds(Peers& p, std::vector<uint8_t>& buffer) {
  cFileMem stream(buffer.data(), static_cast<int>(buffer.size()), false);
  double seconds = 0;
  for (int i = 0; i < kRecords; i += 2) Move(p, i);  // warm
  stream.Open("records", FILE_MODE_WRITE | FILE_MODE_CREATE);
  p.role.Set(kNetServer);
  ObjNetState* thingState = p.thing->GetReplicationState();
  double start = CpuSeconds();
  for (int i = 0; i < kRecords; i += 2) {
    thingState->NewStep();
    thingState->Write(0x7E | (i & 2 ? 1 : 0), p.thing, &stream, false);
    p.ship->WriteNetData(i & 2 ? 1e6f : 1e9f, &stream, 0);
  }
  seconds += CpuSeconds() - start;
  const int written = stream.GetPos();
  stream.SetBuffer(buffer.data(), written, false, written);
  stream.Open("records", FILE_MODE_READ);
  p.role.Set(kNetClient);
  ObjNetState* shownState = p.shown->GetReplicationState();
  start = CpuSeconds();
  for (int i = 0; i < kRecords; i += 2) {
    if (!shownState->Read(&stream)) std::abort();
    shownState->Apply(p.shown, 0.05f, true);
    p.echo->ReadNetData(&stream, 0);
  }
  seconds += CpuSeconds() - start;
  p.role.Set(kNetServer);
  return seconds;
}

// The fields of the same records as they are, one stream call each.
struct BareFields {
  uint8_t flags;
  float position[3];
  int16_t angles[3];
  int16_t velocity[3];
  int8_t spin[3];
};
struct BareShip {
  uint16_t vehicleFlags;
  uint8_t ammoBits;
  uint16_t life;
  uint8_t weapon, hitState;
  float hitPos[3];
  uint8_t attackerMark;
  uint16_t attacker, ammo, upgrades;
  uint8_t upgradeTime;
};

template <typename T> void Put(cFileMem& s, const T& v) { s.Write(&v, sizeof v); }
template <typename T> void Get(cFileMem& s, T& v) { s.Read(&v, sizeof v); }

void PutMotion(cFileMem& s, const BareFields& m) {
  Put(s, m.flags);
  for (float v : m.position) Put(s, v);
  for (int16_t v : m.angles) Put(s, v);
  for (int16_t v : m.velocity) Put(s, v);
  for (int8_t v : m.spin) Put(s, v);
}
void GetMotion(cFileMem& s, BareFields& m) {
  Get(s, m.flags);
  for (float& v : m.position) Get(s, v);
  for (int16_t& v : m.angles) Get(s, v);
  for (int16_t& v : m.velocity) Get(s, v);
  for (int8_t& v : m.spin) Get(s, v);
}

double BareSeconds(std::vector<uint8_t>& buffer) {
  cFileMem stream(buffer.data(), static_cast<int>(buffer.size()), false);
  BareFields m{0x7E, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 2, 3}};
  BareShip v{0x100F, 1, 120, 0, 0, {1, 2, 3}, 0, 7, 50, 0, 0};
  stream.Open("bare", FILE_MODE_WRITE | FILE_MODE_CREATE);
  double start = CpuSeconds();
  for (int i = 0; i < kRecords; i += 2) {
    m.position[0] = static_cast<float>(i);
    PutMotion(stream, m);
    Put(stream, v.vehicleFlags);
    Put(stream, v.ammoBits);
    Put(stream, v.life);
    Put(stream, v.weapon);
    Put(stream, v.hitState);
    for (float f : v.hitPos) Put(stream, f);
    Put(stream, v.attackerMark);
    Put(stream, v.attacker);
    Put(stream, v.ammo);
    Put(stream, v.upgrades);
    Put(stream, v.upgradeTime);
    PutMotion(stream, m);
  }
  double seconds = CpuSeconds() - start;
  const int written = stream.GetPos();
  stream.SetBuffer(buffer.data(), written, false, written);
  stream.Open("bare", FILE_MODE_READ);
  start = CpuSeconds();
  for (int i = 0; i < kRecords; i += 2) {
    GetMotion(stream, m);
    Get(stream, v.vehicleFlags);
    Get(stream, v.ammoBits);
    Get(stream, v.life);
    Get(stream, v.weapon);
    Get(stream, v.hitState);
    for (float& f : v.hitPos) Get(stream, f);
    Get(stream, v.attackerMark);
    Get(stream, v.attacker);
    Get(stream, v.ammo);
    Get(stream, v.upgrades);
    Get(stream, v.upgradeTime);
    GetMotion(stream, m);
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(v);
  }
  seconds += CpuSeconds() - start;
  return seconds;
}

void BM_NetRecordsVersusBareFields(benchmark::State& state) {
  Peers peers;
  std::vector<uint8_t> buffer(static_cast<size_t>(kRecords) * kBytesPerRecord);
  double records = 0, bare = 0;
  for (auto _ : state) {
    records = bare = 1e9;
    // The best of three runs: the machine is shared.
    for (int run = 0; run < 3; ++run) {
      records = std::min(records, RecordSeconds(peers, buffer));
      bare = std::min(bare, BareSeconds(buffer));
    }
    state.SetIterationTime(records);
  }
  state.counters["ns_per_record"] = records * 1e9 / kRecords;
  state.counters["records_vs_bare"] = records / bare;
}
BENCHMARK(BM_NetRecordsVersusBareFields)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
