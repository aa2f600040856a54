// The weapons' native callbacks that start missile effects, fed parameter
// streams of any length and content: the hook's plug message, the sonic
// mine's explosion and the swarm's bee hits, between frames of the world.
// Short, long or non-finite streams are refused with a logged line; nothing
// may stop the game or leave an effect that never ends.
//
// Input: records of a selector byte, a length byte and that many stream
// bytes (a selector of 3 runs a frame instead).
#include "FuzzByteReader.h"
#include "FuzzSampleRender.h"
#include "FuzzTarget.h"

#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Laser.h"
#include "game/entities/Vehicle/Missile.h"
#include "game/entities/Vehicle/Swarm.h"
#include "game/filesys/FileMem.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/SonicXplde.h"
#include "game/world/FX/SwarmExplosions.h"
#include "game/world/World.h"

#include <vector>

namespace {

bool g_ready = false;
const char* const kCallbacks[] = {"HookPlugFX", "SonicXplde", "SwarmBeeDeathHandler"};

bool Prepare() {
  if (!OpenSampleRender(OLVEX_SAMPLE_DATA_DIR, "olvex_fuzz_native_streams", {"Models/Weapons", "Models/Vehicles", "bmp"}))
    return false;
  // The callbacks live beside these; naming them keeps them in the program.
  (void)&StopHookLoopSound;
  (void)&SwarmBeePasses;
  (void)&gvFXSonicRadius;
  for (const char* name : kCallbacks)
    if (!FindNativeCallback(name)) return false;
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
               {gvSwarmExplosionFile.Str(), 1},    {gvSwarmBeeExplosionFile.Str(), 1}};
  for (const auto& p : pools) {
    ObjPool* pool = g_World->GetObjPool(p.pool);
    pool->cullDistSq = 0;
    pool->Preallocate(1, p.type);
  }
  auto* ship = static_cast<Car*>(g_World->CreateEntity("Ship", 0, 0, -2000, "Car"));
  ship->SetModel("S", 1, 1, 1, 1);
  auto* swarm = static_cast<Missile*>(g_World->CreateEntity("Swarm", 0, 0, -3000, "Missile"));
  swarm->Life = 10;
  std::vector<unsigned char> stream;
  while (!in.Done()) {
    const int selector = in.Byte() % 4;
    if (selector == 3) {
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
