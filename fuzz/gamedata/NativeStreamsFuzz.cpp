// The native callbacks that scripts, action events and the network may run,
// fed parameter streams of any length and content between frames of the
// world: the weapons' ones that start missile effects (the hook's plug
// message, the sonic mine's explosion, the swarm's bee hits) and every one of
// the character kinds and character commands, over a nurse, a policeman and
// a passer-by (who also robs, jumps, talks and welds the ship). Short, long or non-finite streams, unknown names and
// characters of the wrong kind, and entities without the embedded effect a
// switch expects, are refused with a logged line; nothing may stop the game
// or leave a weapon effect that never ends.
//
// Input: records of a selector byte, a length byte and that many stream
// bytes (a selector of 3 runs a frame instead).
#include "FuzzByteReader.h"
#include "FuzzSampleRender.h"
#include "FuzzTarget.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/entities/Char/Type/Betty.h"
#include "game/entities/Char/Type/Dtritus.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Laser.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/Swarm.h"
#include "game/filesys/FileMem.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/CharacterTeleport.h"
#include "game/world/FX/Weapons/SonicXplde.h"
#include "game/world/FX/Weapons/SwarmExplosions.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/World.h"

#include <initializer_list>
#include <vector>

namespace {

bool g_ready = false;
constexpr int kFrame = 3;
const char* const kCallbacks[] = {
    "HookPlugFX", "SonicXplde", "SwarmBeeDeathHandler", nullptr,
    // The character commands and kinds.
    "FXCharacterDazed", "FXCharacterBlaBliBla", "NurseActionPress", "NurseActionRelease", "NurseDoHammerHit",
    "NurseBackHitControl", "NurseInitHammerLoop", "NurseTryHammerAgain", "PoliceActionPress",
    "PoliceRestoreFreeTurn", "PoliceEndActionMoney", "ListeningPolice", "FXPoliceSteal", "FXPoliceGearConversion",
    "PoliceBossAction", "PoliceBossBrup", "FXPoliceBossBrup", "BankMasterActionPress", "BertoActionPress",
    "BishopActionPress", "MessengerActionPress", "GearHit", "FXBishopSellLife", "MessengerTakeDataPack",
    "FXCharacterTeleport",
    // The embedded effects' switches, over a gear, a meeting point and the
    // boss shield.
    "FXPoliceAlarmInit", "FXPoliceAlarmEnd", "FXMeetingPointCountDown", "FXBossShieldSet", "FXBossOnDamage",
    // The killers, whose events read their names as numbers.
    "BettyActionPress", "BettyCameraSet", "FXBettyAttack", "BettyHitEvent", "BettyEndEvent", "DtritusHitEvent",
    // The money and small kinds: robberies, jumps, the mayor's talk and the
    // scripts' (robot, ship, work time) laser.
    "BankerAttack", "BankMasterHitEvent", "DesktopActionPress", "MayorEndAction", "ListeningMayor",
    "FXMaintenanceWork"};
constexpr int kSelectors = sizeof(kCallbacks) / sizeof(kCallbacks[0]);

void SetVar(cActClass& cls, const char* name, const char* text) {
  double n = 0;
  int i = 0;
  cls.GetSetVar(name, true, &text, &n, &i);
}

// A class on the walker whose every action plays its relax cycle.
void MakeClass(const char* name, std::initializer_list<const char*> actions) {
  cActClass* cls = ActClassList->AddClass(name);
  SetVar(*cls, "ModelFilePath", "Models/Chars/Walker/Walker.M3D");
  for (const char* action : actions) {
    cAction* a = cls->AddAction(action);
    const char* anim = "Models/Chars/Walker/Walker_Relax.M3D";
    double n = 0;
    int i = 0;
    a->GetSetVar("AnmFilePath", true, &anim, &n, &i);
  }
  SetVar(*cls, "DefAction", "Relax");
}

bool Prepare() {
  if (!OpenSampleRender(OLVEX_SAMPLE_DATA_DIR, "olvex_fuzz_native_streams",
                        {"Models/Weapons", "Models/Vehicles", "Models/Chars", "Models/GFX", "Models/Misc", "Models/Objects", "bmp"}))
    return false;
  InitActClassList();
  for (const char* name : {"Nurse", "Police", "Human", "Messenger"})
    MakeClass(name, {"Relax", "ActionInit", "ActionLoop", "ActionOK", "ActionBlock", "ActionFail", "Action",
                     "ActionInitNPC", "ActionNPC", "ActionBad", "Fusion", "Laugh", "PoliceListen", "Dazed",
                     "DazedInit", "DazedEnd", "BlockHit", "Flashed", "FlashedInit"});
  // The callbacks live beside these; naming them keeps them in the program.
  (void)&StopHookLoopSound;
  (void)&SwarmBeePasses;
  (void)&gvFXSonicRadius;
  for (const char* name : kCallbacks)
    if (name && !FindNativeCallback(name)) return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_ready = Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_ready || size > 4096) return 0;
  ByteReader in(data, size);
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  g_World->Grid().Init(Vector3{-50000, -50000, -50000}, Vector3{50000, 50000, 50000}, Vector3{10000, 10000, 10000});
  const struct {
    const char* pool;
    unsigned type;
  } pools[] = {{gvLaserHookFile.Str(), 31},        {gvLaserHookSparksFile.Str(), 4}, {gvFXSonicXpldeFile.Str(), 50},
               {gvSwarmExplosionFile.Str(), 1},    {gvSwarmBeeExplosionFile.Str(), 1},
               {gvFXCharacterTeleportFile.Str(), 64}, {gvFXBettyAttackFile.Str(), 87},
               {gvFXBettyKillFile.Str(), 88},      {gvFXDTritusKillFile.Str(), 77}};
  for (const auto& p : pools) {
    ObjPool* pool = g_World->GetObjPool(p.pool);
    pool->cullDistSq = 0;
    pool->Preallocate(1, p.type);
  }
  auto* ship = static_cast<Car*>(g_World->CreateEntity("Ship", 0, 0, -2000, "Car"));
  ship->SetModel("S", 1, 1, 1, 1);
  auto* swarm = static_cast<Missile*>(g_World->CreateEntity("Swarm", 0, 0, -3000, "Missile"));
  swarm->Life = 10;
  for (const char* name : {"Nurse", "Police", "Human", "Messenger"}) {
    auto* w = static_cast<WalkChar*>(g_World->CreateEntity(name, 0, 95, 0, "WalkChar"));
    w->SetActCtrl(name);
    w->SetPos(w->GetPosition());
  }
  auto* gear = static_cast<WithLife*>(g_World->CreateEntity("Gear", 300, 95, 0, "WithLife"));
  gear->SetModel("Models/Chars/Gear/Gear.M3D", 1, 1, 1, 1);
  gear->SetFX("Gear.M3D");
  for (const char* name : {"Meeting", "BossShield"}) {
    auto* o = static_cast<Obj*>(g_World->CreateEntity(name, -300, 0, 0, "Obj"));
    o->SetModel(name[0] == 'M' ? "Models/Objects/MeetingPoint.m3d" : "Models/Objects/BossShield.M3D", 1, 1, 1, 1);
    o->SetFX("");
  }
  std::vector<unsigned char> stream;
  while (!in.Done()) {
    const int selector = in.Byte() % kSelectors;
    if (selector == kFrame) {
      g_World->Update(static_cast<float>(in.Byte()) / 1000.0f);
      continue;
    }
    stream.resize(in.Byte());
    for (unsigned char& b : stream) b = in.Byte();
    NativeRoutine routine = FindNativeCallback(kCallbacks[selector]);
    cFileMem params(stream.data(), static_cast<int>(stream.size()), false);
    params.Open("", FILE_MODE_READ);
    routine(&params);
  }
  // However they were started, the effects end.
  for (int frame = 0; frame < 200; ++frame) g_World->Update(0.05f);
  for (const auto& p : pools)
    if (ObjPool* pool = g_World->FindObjPool(p.pool); pool && pool->FirstActive()) __builtin_trap();
  delete g_World;
  g_World = nullptr;
  return 0;
}
