// A server's full update for one client with 500 replicated entities (16
// ships, the rest pick-up items), written by the server and read and applied by a
// client, against the same update written and read plainly (plain structs
// found by their number, the records' own plain encoding and applying, one
// stream call per value) in the same run. Both must write the same bytes.
// Prints "update_vs_copy" (writing) and "apply_vs_copy" (reading), each
// against the plain update (the names are the report's); the goal is 8 or
// less.
#include "NetWorld.h"
#include "Timing.h"

#include "game/entities/Game/Item.h"
#include "game/entities/Obj.h"
#include "game/entities/ObjNetState.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/FileMem.h"
#include "game/net/ManClient.h"
#include "game/net/ManServer.h"
#include "game/net/MsgChannel.h"
#include "game/net/NetEntityRecords.h"
#include "game/net/NetMessages.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"
#include "support/NetRole.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Entities 0 to 15 are ships and the other 484 are items; kOwnShip must be below kShips to name a
// ship.
constexpr int kShips = 16;
constexpr int kEntities = 500;
constexpr int kUpdates = 400;
constexpr int kOwnShip = 3;
constexpr int kFirstItemId = 513;

// Ships keep their index as number, items start higher: index 16 gives 529 and index 499 gives
// 1012, so the two ranges never meet.
int IdOf(int i) { return i < kShips ? i : kFirstItemId + i; }

World* MakeWorld() {
  World* w = MakeNetBenchWorld();
  char name[16];
  for (int i = 0; i < kEntities; ++i) {
    std::snprintf(name, sizeof name, "net%d", IdOf(i));
    w->CreateEntity(name, static_cast<float>(i * 100), 100, 0, i < kShips ? "Car" : "item");
  }
  return w;
}

// Where entity i is at a step, as a frame of flight would carry it.
plain::Motion Flight(int i, int step) {
  const float f = static_cast<float>(step + i);
  plain::Motion m;
  m.position = Vector3{f * 3, 100, -f};
  m.angles = Vector3{0.001f * f, 0.002f * f, 0};
  m.velocity = Vector3{300, 0, -100};
  return m;
}

// The entity's place in the world's list, not its number, picks its flight. PlainWorld is filled
// by walking the same list, so its Move gives each copy the same motion.
void Move(World& w, int step) {
  int i = 0;
  for (Entity* e = w.GetFirstEntity(); e; e = e->GetNextInSlot(), ++i) {
    auto* o = static_cast<Obj*>(e);
    const plain::Motion m = Flight(i, step);
    o->SetPos(m.position);
    o->SetAng(m.angles);
    o->SetVel(m.velocity);
    if (ObjNetState* s = o->GetReplicationState()) s->NewStep();
  }
}

// The replicated entities as plain structs: a ship, or an item with its
// availability; the sender's and the receiver's sides of each.
struct PlainEntity {
  // ship is set for ships, which hold their motion and receiver inside it; a null ship marks an
  // item, which uses the motion, receiver and available below.
  int id = 0;
  uint8_t resource = 0;
  std::unique_ptr<plain::Ship> ship;
  plain::Motion motion;
  plain::MotionReceiver receiver;
  bool available = true;
};

// byId holds pointers into entities, so they are filled in after the last push_back, and entities
// must not grow later. Its 65536 slots cover each 16-bit number, so a received number needs no
// range check, and null means an unknown entity.
struct PlainWorld {
  std::vector<PlainEntity> entities;
  // The client finds an entity by its number.
  std::vector<PlainEntity*> byId = std::vector<PlainEntity*>(65536);
  explicit PlainWorld(World& w) {
    entities.reserve(kEntities);
    for (Entity* e = w.GetFirstEntity(); e; e = e->GetNextInSlot()) {
      auto* o = static_cast<Obj*>(e);
      PlainEntity p;
      p.id = NetIdFromName(e->GetName());
      p.resource = o->GetNetRes();
      if (e->IsType("Car")) p.ship = std::make_unique<plain::Ship>(PlainShipOf(*static_cast<Car*>(e)));
      else p.available = static_cast<item*>(e)->IsAvailable();
      entities.push_back(std::move(p));
    }
    for (PlainEntity& p : entities) byId[static_cast<size_t>(p.id)] = &p;
  }
  void Move(int step) {
    int i = 0;
    for (PlainEntity& p : entities) {
      const plain::Motion m = Flight(i++, step);
      if (p.ship) {
        p.ship->motion = m;
        p.ship->sender.NewStep();
      } else {
        p.motion = m;
      }
    }
  }
};

// The update starts with two 16-bit values, the place of the client's own ship among the records
// and the record count. Both are known only at the end, so they are first written as placeholders
// and then overwritten; own stays 0xFFFF if that ship was not written.
int PlainWrite(PlainWorld& w, unsigned char* buffer, int capacity, int ownId, const Vector3& reference) {
  cFileMem s(buffer, capacity, false);
  s.Open("plain", FILE_MODE_WRITE | FILE_MODE_CREATE);
  uint16_t own = 0xFFFF, count = 0;
  plain::Put(s, own);
  plain::Put(s, count);
  for (int pass = 0; pass < 2; ++pass) {
    for (PlainEntity& p : w.entities) {
      // The first pass writes the ships and the second the items, so ships get their room first
      // when the buffer is short.
      if ((p.ship != nullptr) != (pass == 0)) continue;
      if (s.GetPos() + kNetRecordRoom > capacity) break;
      const Vector3& at = p.ship ? p.ship->motion.position : p.motion.position;
      Vector3 d;
      const float d2 = d.Sub(at, reference).LengthSq();
      if (p.id == ownId) own = count;
      plain::Put<uint16_t>(s, static_cast<uint16_t>(p.id));
      plain::Put<uint8_t>(s, p.resource);
      if (p.ship) {
        // Ships nearer than 10000 units go wide, and the owner bit needs a distance of exactly 0.
        // With the reference at the origin, a ship at f = 500 has 1500 * 1500 + 100 * 100 + 500 *
        // 500 = 2,510,000, so it goes wide without the owner bit.
        plain::WriteShip(s, *p.ship, 0x7E | (d2 < 1e8f ? plain::kWide : 0) | (d2 == 0 ? plain::kOwnerBit : 0), true);
      } else {
        // A position is sent as full floats in either form, so an item's wide bit is free to carry
        // its availability.
        plain::EncodeMotion(s, plain::kPosition | (p.available ? plain::kWide : 0), p.motion);
      }
      ++count;
    }
  }
  // Taken before the seek, which moves the position back to the header.
  const int length = s.GetPos();
  s.Seek(0);
  plain::Put(s, own);
  plain::Put(s, count);
  return length;
}

bool PlainRead(PlainWorld& w, const unsigned char* update, int length, const plain::Box& box, float now) {
  cFileMem s(const_cast<unsigned char*>(update), length, false);
  s.SetBuffer(const_cast<unsigned char*>(update), length, false, length);
  s.Open("plain", FILE_MODE_READ);
  plain::Reader head(s);
  head.Get<uint16_t>();
  const int count = head.Get<uint16_t>();
  for (int i = 0; i < count; ++i) {
    // A Reader counts what is left when it is made, and ReadShip or ReadMotion reads on with its
    // own, so each record needs a new one.
    plain::Reader in(s);
    const int id = in.Get<uint16_t>();
    in.Get<uint8_t>();
    PlainEntity* p = w.byId[static_cast<size_t>(id)];
    if (!in.ok || !p) return false;
    if (p->ship) {
      if (!plain::ReadShip(s, box, now, *p->ship)) return false;
    } else {
      if (!plain::ReadMotion(s, box, p->receiver)) return false;
      p->available = (p->receiver.lastFlags & plain::kWide) != 0;
    }
  }
  return true;
}

struct Peers {
  Peers() : role(kNetServer) {
    server = MakeWorld();
    client = MakeWorld();
    // Each MakeWorld makes its own world the current one, so the server's is put back here.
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

void BM_NetServerUpdate(benchmark::State& state) {
  std::vector<unsigned char> update(kServerBufferSize), plainUpdate(kServerBufferSize);
  double write = 0, read = 0, plainWrite = 0, plainRead = 0;
  int length = 0, records = 0;
  char own[16];
  std::snprintf(own, sizeof own, "net%d", kOwnShip);
  for (auto _ : state) {
    write = read = plainWrite = plainRead = 1e9;
    // The best of three runs, each on fresh peers: the machine is shared.
    for (int run = 0; run < 3; ++run) {
      Peers peers;
      MsgChannel channel(-1);
      ManClient client(&channel, -1);
      PlainWorld plainServer(*peers.server), plainClient(*peers.client);
      const plain::Box box{peers.server->Grid().GetBoxMin(), peers.server->Grid().GetBoxMax()};
      double w = 0, r = 0, pw = 0, pr = 0;
      for (int u = 0; u < kUpdates; ++u) {
        g_World = peers.server;
        peers.role.Set(kNetServer);
        Move(*peers.server, u);
        plainServer.Move(u);
        double start = CpuSeconds();
        length = NetWriteEntityRecords(update.data(), kServerBufferSize, own, Vector3{0, 0, 0}, true);
        w += CpuSeconds() - start;
        start = CpuSeconds();
        const int plainLength = PlainWrite(plainServer, plainUpdate.data(), kServerBufferSize, kOwnShip, Vector3{0, 0, 0});
        pw += CpuSeconds() - start;
        // Checked before either client reads, and with the lengths first so that memcmp stays
        // inside both updates.
        if (plainLength != length || std::memcmp(update.data(), plainUpdate.data(), static_cast<size_t>(length)) != 0) {
          state.SkipWithError("the plain update has other bytes than the game's");
          return;
        }
        // The count is the header's second value, low byte first: F4 01 is 500.
        records = update[2] | (update[3] << 8);
        // The game code works on the current world and role, so both change over before the client
        // takes the update.
        g_World = peers.client;
        peers.role.Set(kNetClient);
        start = CpuSeconds();
        client.OnReceive(update.data(), length, nullptr, 0);
        r += CpuSeconds() - start;
        const float now = peers.client->GetTime();
        start = CpuSeconds();
        const bool plainOk = PlainRead(plainClient, plainUpdate.data(), length, box, now);
        pr += CpuSeconds() - start;
        if (!plainOk) {
          state.SkipWithError("the plain client refused the update");
          return;
        }
      }
      // Each minimum is kept by itself, so the four may come from different runs.
      write = std::min(write, w);
      read = std::min(read, r);
      plainWrite = std::min(plainWrite, pw);
      plainRead = std::min(plainRead, pr);
      g_World = peers.server;
      peers.role.Set(kNetServer);
    }
    state.SetIterationTime(write + read);
  }
  state.counters["bytes"] = length;
  state.counters["records"] = records;
  state.counters["us_per_update"] = write * 1e6 / kUpdates;
  state.counters["update_vs_copy"] = write / plainWrite;
  state.counters["apply_vs_copy"] = read / plainRead;
}
BENCHMARK(BM_NetServerUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
