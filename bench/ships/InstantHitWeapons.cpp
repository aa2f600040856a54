// 1,000 shots of each of the Vulcan, the Devastator, the Tesla and the ATPC
// from a ship at a target ship on the sample map, against the bare aim
// correction and TraceRay of the same rays in the same run; and 1,000 shown
// Vulcan hits on the target against emitting the same particles straight
// into the shared holder. Prints "<gun>_fire_vs_rays" and
// "vulcan_hit_vs_emit"; the goal of each is 1.5 or less.
#include "BenchMapFloor.h"
#include "Timing.h"

#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Vulcan.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr int kShots = 1000;
const Vector3 kShooterAt{500, 150, 900}, kTargetAt{500, 150, 200};

struct Gun {
  const char* name;
  int weapon, ammo;
};
// The default weapon indices; the guns on ammo 0 ("Shells", four mounts of
// the sample ship), the Tesla on ammo 2 ("Laser", two mounts).
constexpr Gun kGuns[] = {{"Vulcan", 2, 0}, {"Devastator", 3, 0}, {"Tesla", 5, 2}, {"ATPC", 4, 0}};

// The sample ship's models and particle types beside the map's copy.
bool OpenModels() {
  const std::filesystem::path here = std::filesystem::current_path();
  if (!EnterGameRoot()) return false;
  const std::filesystem::path root = std::filesystem::current_path();
  std::filesystem::current_path(here);
  std::error_code error;
  for (const char* folder : {"Models", "bmp"})
    std::filesystem::copy(root / folder, here / folder, std::filesystem::copy_options::recursive, error);
  if (error) return false;
  ClosePacks();
  OpenPackFile("Data", "", 0);
  IndexGVarsOnce();
  OpenParticlesIni("bmp/particles.ini", nullptr);
  return true;
}

class Range {
public:
  explicit Range(const BoundingBox& box) {
    g_World = new World();
    g_World->Grid().Init(box.min, box.max, Vector3{2000, 2000, 2000});
    WeaponTables& t = g_World->Weapons();
    t.InitWeap(6);
    t.InitAmmo(3);
    for (int i = 0; i < 6; ++i) t.Weap(i)->iAmmo = i == 5 ? 2 : 0;
    const char* ammo[] = {"Shells", "Spare", "Laser"};
    for (int a = 0; a < 3; ++a) {
      t.Ammo(a)->Name.Assign(ammo[a]);
      t.Ammo(a)->Max = 1e9f;
    }
    g_World->CreateEntity("View", kTargetAt.x, kTargetAt.y + 300, kTargetAt.z, "Cam");
    g_World->SetCam(0, "View");
    g_World->SetPlayerCamPos(0, Vector3{kTargetAt.x, kTargetAt.y + 300, kTargetAt.z});
    g_World->GetObjPool(gvVulcanHitFile.Str())->Preallocate(1, 1);
    ship = Ship("Shooter", kShooterAt);
    target = Ship("Target", kTargetAt);
  }
  ~Range() {
    delete g_World;
    g_World = nullptr;
  }
  Car* Ship(const char* name, const Vector3& at) {
    auto* s = static_cast<Car*>(g_World->CreateEntity(name, at.x, at.y, at.z, "Car"));
    s->SetModel("S", 1, 1, 1, 1);
    s->isInit = true;
    g_World->Grid().Insert(s);
    return s;
  }
  // The target back in place and alive after a shot's damage and push.
  void Reset() {
    target->Life = 1000000;
    target->SetPos(kTargetAt);
    target->SetVel(Vector3{0, 0, 0});
  }

  Car* ship = nullptr;
  Car* target = nullptr;
};

// The shots' time; `hit` tells whether the last one took the target's life.
double FireSeconds(Range& range, const Gun& gun, bool* hit) {
  cWeaponManager& weapons = range.ship->Weapons();
  weapons.SetWeaponFlags(gun.weapon, 3);
  cPy_Function fire;
  char callback[32];
  std::snprintf(callback, sizeof callback, "!%sFire", gun.name);
  fire.SetFunc(callback);
  const double seconds = SecondsPer(1, [&] {
    for (int i = 0; i < kShots; ++i) {
      range.Reset();
      weapons.SetAmmo(gun.ammo, 1000);
      weapons.FireStamp = 0;
      fire.AddParamString("Shooter");
      fire.Execute();
    }
  });
  *hit = range.target->Life < 1000000;
  return seconds;
}

double RaySeconds(Range& range, float length) {
  Car* ship = range.ship;
  return SecondsPer(1, [&] {
    for (int i = 0; i < kShots; ++i) {
      range.Reset();
      Vector3 angles{ship->Cannon().aimX, ship->Cannon().aimY, 0}, end;
      Entity* hit = nullptr;
      ship->AdjustAim(angles, length, &hit);
      float distance = length;
      ship->TraceRay(angles.x, angles.y, distance, end, &hit, 8);
      benchmark::DoNotOptimize(hit);
    }
  });
}

double ShownHitSeconds(Range&) {
  cPy_Function show;
  show.SetFunc("!VulcanCreate");
  return SecondsPer(1, [&] {
    for (int i = 0; i < kShots; ++i) {
      show.AddParamString("Shooter");
      show.AddParamFloat(kTargetAt.x);
      show.AddParamFloat(kTargetAt.y);
      show.AddParamFloat(kTargetAt.z);
      show.AddParamString("Target");
      show.AddParamInt(0);
      show.Execute();
    }
  });
}

// The same 4 layers and 22 sparks of a hit written and emitted directly.
double EmitSeconds() {
  PoolObject* holder = g_World->GetObjPool(gvVulcanHitFile.Str())->FirstActive();
  auto* fx = holder ? dynamic_cast<cFXParticles*>(holder->effect) : nullptr;
  if (!fx) return 0;
  CEngParticles& p = fx->particles;
  Matrix4 frame;
  frame.SetIdentity();
  return SecondsPer(1, [&] {
    for (int i = 0; i < kShots; ++i) {
      for (int layer = 0; layer < 4 + 22; ++layer) {
        p.InitPosMin = p.InitPosMax = Vector3{0, 0, 35};
        p.SizeIni = 100;
        p.SizeEnd = 600;
        p.LifeTime = 0.2f;
        p.ApplyParams();
        if (layer < 4) p.EmitAt(1, true, frame);
        else p.EmitStaggeredAt(1, true, 0.04f, frame);
      }
    }
  });
}

void BM_InstantHitWeapons(benchmark::State& state) {
  BenchMapFloor floor;
  if (!floor.Open(state, kSampleMap)) return;
  if (!OpenModels()) {
    state.SkipWithError("no sample models");
    return;
  }
  double fire[4] = {}, rays[4] = {}, shown = 0, emitted = 0;
  bool hit[4] = {};
  const float lengths[4] = {40000, 40000, 15000, 100000};
  {
    Range range(floor.floor()->Extens);
    for (auto _ : state) {
      std::fill(std::begin(fire), std::end(fire), 1e9);
      std::fill(std::begin(rays), std::end(rays), 1e9);
      shown = emitted = 1e9;
      // The best of three runs: the machine is shared.
      for (int run = 0; run < 3; ++run) {
        for (int g = 0; g < 4; ++g) {
          fire[g] = std::min(fire[g], FireSeconds(range, kGuns[g], &hit[g]));
          rays[g] = std::min(rays[g], RaySeconds(range, lengths[g]));
        }
        shown = std::min(shown, ShownHitSeconds(range));
        emitted = std::min(emitted, EmitSeconds());
      }
      state.SetIterationTime(fire[0]);
    }
  }
  models_delete_all();
  OpenParticlesIni(nullptr, nullptr);
  for (int g = 0; g < 4; ++g) {
    state.counters[std::string(kGuns[g].name) + "_us_per_shot"] = fire[g] * 1e6 / kShots;
    state.counters[std::string(kGuns[g].name) + "_fire_vs_rays"] = fire[g] / rays[g];
  }
  state.counters["guns_hitting"] = static_cast<double>(std::count(std::begin(hit), std::end(hit), true));
  state.counters["vulcan_us_per_hit"] = shown * 1e6 / kShots;
  state.counters["vulcan_hit_vs_emit"] = emitted > 0 ? shown / emitted : 0;
}
BENCHMARK(BM_InstantHitWeapons)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
