// The network records a peer sends: the first byte chooses the reader (0 an
// object's motion, 1 a ship as a server sends it, 2 a ship as a client
// reports it, 3 an item, 4 a missile) and the rest is the record, read from a stream
// that ends where the input ends. A refused record leaves its entity as it
// was; an accepted one leaves nothing that is not a number.

#include "FuzzPeerWorld.h"
#include "FuzzTarget.h"

#include "game/entities/Game/Item.h"
#include "game/entities/MissileNetRecord.h"
#include "game/entities/ObjNetState.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/FileMem.h"

#include <cmath>
#include <vector>

namespace {

struct Peer {
  FuzzPeerApp app{kNetClient};
  Car* ship = nullptr;
  item* box = nullptr;
  Obj* thing = nullptr;
};

Peer& TheWorld() {
  static Peer* peer = [] {
    auto* p = new Peer;
    WeaponTables& tables = FuzzPeerWorld(p->app);
    for (int i = 0; i < 4; ++i) tables.Weap(i)->iAmmo = i % 2;
    p->ship = static_cast<Car*>(g_World->CreateEntity("Ship", 0, 0, 0, "Car"));
    p->box = static_cast<item*>(g_World->CreateEntity("net600", 0, 0, 0, "item"));
    p->thing = static_cast<Obj*>(g_World->CreateEntity("net601", 0, 0, 0, "Obj"));
    g_World->CreateEntity("net7", 0, 0, 0, "Car");
    return p;
  }();
  return *peer;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckState(const ObjNetState* s) {
  if (!s || !Finite(s->position) || !Finite(s->angles) || !Finite(s->velocity) || !Finite(s->angVel))
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Peer& peer = TheWorld();
  std::vector<uint8_t> record(data + 1, data + size);
  record.push_back(0);  // cFileMem wants a buffer even for an empty record
  cFileMem stream(record.data(), static_cast<int>(size - 1), false);
  stream.Open("record", FILE_MODE_READ);
  switch (data[0] % 5) {
  case 0:
    peer.thing->GetReplicationState()->Read(&stream);
    CheckState(peer.thing->GetReplicationState());
    break;
  case 1:
  case 2:
    peer.app.SetFlags(data[0] % 5 == 1 ? kNetClient : kNetServer);
    peer.ship->ReadNetData(&stream, 0);
    peer.app.SetFlags(kNetClient);
    CheckState(peer.ship->GetReplicationState());
    if (!std::isfinite(peer.ship->FireDelayTime) || peer.ship->Weapons().GetAcWeap() >= 4) __builtin_trap();
    break;
  case 3:
    peer.box->ReadNetData(&stream, 0);
    CheckState(peer.box->GetReplicationState());
    break;
  default: {
    MissileNetData missile;
    if (ReadMissileRecord(*peer.thing->GetReplicationState(), &stream, missile) &&
        (missile.bees < -1 || missile.bees > MissileNetData::kMaxSentBees || missile.variant > 3))
      __builtin_trap();
    CheckState(peer.thing->GetReplicationState());
    break;
  }
  }
  return 0;
}
