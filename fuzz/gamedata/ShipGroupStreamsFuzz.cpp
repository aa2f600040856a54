// The damage and death handlers of the ship groups (capture the flag,
// deathmatch, domination, the outdoor police, the junkyard defenders and the
// sky traffic), fed parameter streams of any length and content
// between ticks of the groups. Names of 128 bytes or more, missing names and
// truncated streams are refused with a logged line; nothing may stop the
// game.
//
// Input: records of a selector byte, a length byte and that many stream
// bytes (a selector of 5 runs a tick of the groups instead).
#include "FuzzByteReader.h"
#include "FuzzTarget.h"

#include "game/entities/Vehicle/Car.h"
#include "game/filesys/FileMem.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/DominationZones.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <vector>

namespace {

struct Handler {
  const char* group;
  cPy_Function NamedEntityList::*callback;
};
const Handler kHandlers[] = {{"CTFFriends", &NamedEntityList::OnDamage},
                             {"CTFEnemies", &NamedEntityList::OnDamage},
                             {"DeathMatch", &NamedEntityList::OnDamage},
                             {"DominationEnemies", &NamedEntityList::OnDeath},
                             {"DominationFriends", &NamedEntityList::OnDeath},
                             {nullptr, nullptr}, // a tick of the groups
                             {"OutCop", &NamedEntityList::OnDamage},
                             {"OutCop", &NamedEntityList::OnDeath},
                             {"MadHunters", &NamedEntityList::OnDeath},
                             {"Traffic", &NamedEntityList::OnDamage},
                             {"EnemiesTraffic", &NamedEntityList::OnDeath}};
constexpr int kHandlerCount = sizeof(kHandlers) / sizeof(kHandlers[0]);

// Two AI ships in every group, named A0, B0, A1, ...; the first enemy leads.
void FillGroups() {
  int index = 0;
  for (const Handler& h : kHandlers) {
    if (!h.group) continue;
    for (const char* prefix : {"A", "B"}) {
      const std::string name = prefix + std::to_string(index);
      auto* ship = static_cast<Car*>(g_World->CreateEntity(name.c_str(), float(index) * 1000, 0, 0, "Car"));
      ship->EnableAI(true, nullptr, nullptr, nullptr);
      ship->SetEntityList(h.group);
    }
    ++index;
  }
  int lead = 1;
  g_World->FindEntity("A1")->GetSetInt("LLogicIsLeader", &lead, true);
  AddDominationZone(g_World->CreateEntity("Zone", 0, 0, 5000, "WithLife"));
  SetDominationZoneState(0, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  ByteReader in(data, size);
  g_World = new World();
  g_World->Grid().Init(Vector3{-50000, -50000, -50000}, Vector3{50000, 50000, 50000}, Vector3{10000, 10000, 10000});
  g_World->BindGroupLogics();
  FillGroups();
  std::vector<unsigned char> stream;
  while (!in.Done()) {
    const int selector = in.Byte() % kHandlerCount;
    if (!kHandlers[selector].group) {
      g_World->Logic().Update(0.51f);
      continue;
    }
    stream.resize(in.Byte());
    for (unsigned char& b : stream) b = in.Byte();
    const Handler& h = kHandlers[selector];
    NativeRoutine routine = (g_World->GetEntityList(h.group)->*h.callback).GetNative();
    if (!routine) __builtin_trap();
    cFileMem params(stream.data(), static_cast<int>(stream.size()), false);
    params.Open("", FILE_MODE_READ);
    routine(&params);
  }
  delete g_World;
  g_World = nullptr;
  return 0;
}
