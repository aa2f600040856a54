// The starters and setters of the pooled effects fed random values and
// random settings: laser shots of any start, end and flight time under any
// beam size and height, bursts of sparks of any ranges, item fades of any
// mode, scale and taker, scripted effect names, and frames of any length.
// Nothing may stop the game or leave an object that never ends.
#include "FuzzByteReader.h"
#include "FuzzSampleRender.h"
#include "FuzzTarget.h"

#include "game/entities/Obj.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Generic/ItemFade.h"
#include "game/world/FX/Generic/ItemTake.h"
#include "game/world/FX/Weapons/LaserBeam.h"
#include "game/world/FX/Generic/MiscFX.h"
#include "game/world/FX/Generic/Sparks.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cstdlib>

namespace {

constexpr const char* kShoot = "Models/Weapons/Laser/Shoot.M3D";
constexpr const char* kSparks = "Models/Weapons/Devastator/Sparks.M3D";

bool g_ready = false;

float AnyFloat(ByteReader& in) { return in.Value<float>(); }
// A braced list is evaluated from left to right, so the input gives x, y and z in that order.
Vector3 AnyVector(ByteReader& in) { return Vector3{AnyFloat(in), AnyFloat(in), AnyFloat(in)}; }

// The sample's effect models and sprites copied beside the run.
bool Prepare() {
  return OpenSampleRender(OLVEX_SAMPLE_DATA_DIR, "olvex_fuzz_pooled_effects",
                          {"Models/Weapons", "Models/GFX", "Models/Misc", "bmp"});
}

// The life is set before activation and the shot after it. When the object's effect is missing or
// of another kind, the cast gives null and the shot's values stay unread for the next record.
void Shoot(ByteReader& in) {
  ObjPool* pool = g_World->GetObjPool(kShoot);
  PoolObject* o = pool->NewObject();
  o->life = AnyFloat(in);
  pool->Activate(o);
  if (auto* fx = dynamic_cast<cFXLaserBeam*>(o->effect)) fx->SetShot(AnyVector(in), AnyVector(in), AnyFloat(in));
}

// Bursts gather on one object: the pool's first is taken again when there is one, its life goes
// back to 1, and it is activated only if it is not already the first active.
void Sparks(ByteReader& in) {
  ObjPool* pool = g_World->GetObjPool(kSparks);
  PoolObject* o = pool->GetFirstOrNew();
  o->life = 1;
  if (!pool->IsFirstActive(o)) pool->Activate(o);
  auto* fx = dynamic_cast<cFXSparks*>(o->effect);
  if (!fx) return;
  SparkBurst b;
  // From 0 to 47 sparks, so an empty burst is tried too.
  b.count = in.Byte() % 48;
  b.position = AnyVector(in);
  b.direction = AnyVector(in);
  b.spread = AnyVector(in);
  b.accelRate = AnyVector(in);
  // Each bound is read on its own, so a minimum may lie above its maximum; AddSparks gets them
  // unsorted.
  for (float* f : {&b.speedMin, &b.speedMax, &b.widthMin, &b.widthMax, &b.lifeMin, &b.lifeMax, &b.fadeLifeMin,
                   &b.fadeLifeMax, &b.delayMin, &b.delayMax, &b.jitterMin, &b.jitterMax, &b.pointsMin, &b.pointsMax})
    *f = AnyFloat(in);
  b.color = in.Value<unsigned>();
  // The byte is taken as signed: 200 becomes -56, so negative sprite numbers are tried as well.
  b.sprite = static_cast<signed char>(in.Byte());
  fx->AddSparks(b);
}

} // namespace

// The return value is 0 even when the sample data cannot be opened; g_ready then stays false and
// every input returns at once.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_ready = Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_ready || size > 2048) return 0;
  ByteReader in(data, size);
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  // The type given here for each pool is also what the final check uses to tell the pools apart.
  const struct {
    const char* pool;
    unsigned type;
  } pools[] = {{kShoot, 41}, {kSparks, 4}, {gvFXItemFadeFile.Str(), 6}, {gvFXItemTakeFile.Str(), 7},
               {gvFXShipEditBuildFile.Str(), 51}};
  for (const auto& p : pools) g_World->GetObjPool(p.pool)->Preallocate(2, p.type);
  auto* item = static_cast<Obj*>(g_World->CreateEntity("Item", 0, 0, 0, "Obj"));
  auto* taker = static_cast<Obj*>(g_World->CreateEntity("Taker", 300, 0, 0, "Obj"));
  item->SetModel("Models/Misc/Crate.M3D", 1, 1, 1, 0);
  taker->SetModel("Models/Misc/Crate.M3D", 1, 1, 1, 0);
  // These settings are globals that outlive the world. They are saved here and restored at the
  // end, so one input's values do not reach the next.
  const float savedSize = gvFXLaserBeamSize.value, savedHeight = gvFXLaserBeamHeight.value;
  const int savedOutdoor = gvIsMapOutDoor.value;
  // A record is a selector byte and then whatever its case reads. For example 15 gives 15 % 8 = 7,
  // a frame, and a following 40 makes it 0.04 seconds long.
  while (!in.Done()) {
    switch (in.Byte() % 8) {
    case 0: Shoot(in); break;
    case 1: Sparks(in); break;
    case 2: StartItemFade(item, in.Byte() % 4, AnyFloat(in), in.Byte() % 2 ? taker : nullptr); break;
    case 3: StartItemBlink(item); break;
    case 4: taker->SetFX(in.Text(24).c_str()); break;
    case 5:
      // The new settings stay for the rest of the input, so they also meet shots that are already
      // in flight.
      gvFXLaserBeamSize = AnyFloat(in);
      gvFXLaserBeamHeight = AnyFloat(in);
      gvIsMapOutDoor = in.Byte() % 2;
      break;
    case 6: {
      float from = AnyFloat(in), to = AnyFloat(in), f = 0;
      if (from > to) std::swap(from, to);
      // After the swap this fails only when a bound is not a number, since such a value compares
      // false with everything; FXInRange therefore always gets an ordered range.
      if (from <= to) FXInRange(AnyFloat(in), from, to, &f);
      FXIsVisible(AnyVector(in), AnyFloat(in), AnyFloat(in), nullptr, in.Byte() % 2);
      break;
    }
    default: g_World->Update(static_cast<float>(in.Byte()) / 1000.0f); break;
    }
  }
  // However they were started, the effects end.
  for (int frame = 0; frame < 200; ++frame) g_World->Update(0.05f);
  // The 200 frames above make ten seconds of world time, after which the fades, takes and builds
  // must have no active object. Types 4 and 41, the sparks and the shots, are left out; a shot's
  // life is any float from the input and may be longer than that.
  for (const auto& p : pools)
    if (ObjPool* pool = g_World->FindObjPool(p.pool); pool && pool->FirstActive() && p.type != 4 && p.type != 41)
      std::abort();
  gvFXLaserBeamSize = savedSize;
  gvFXLaserBeamHeight = savedHeight;
  gvIsMapOutDoor = savedOutdoor;
  // The world goes last, since the check above looks up the pools through it.
  delete g_World;
  g_World = nullptr;
  return 0;
}
