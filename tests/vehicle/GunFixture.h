#pragma once
#include "engine3d/M3DFixture.h"
#include "game/ai/AI.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/world/Mundo.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/WeaponManager.h"
#include "game/filesys/AbstractFile.h"
#include "game/main/App.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/ObjPool.h"
#include "vehicle/ShipFixture.h"
#include "vehicle/WeaponCalls.h"

#include <initializer_list>
#include <memory>
#include <vector>

// A ship that can be given an AI object.
class GunShip : public Car {
public:
  using Car::Car;
  void GiveAI() { SetAI(new cAI(this)); }
};

// The application of a network client.
class ClientApp : public CApp {
public:
  ClientApp() : CApp("") { netFlags = kNetClient; }
  double GetClock() override { return 0; }
  void ShowConsole(bool) override {}
  void ConsolePrint(const char*, unsigned) override {}
};

// The levels whose upgrades ran out, as RestoreUpgradeFunc heard them.
inline std::vector<int> g_restored;
inline NativeCallback g_restoreUpgrade("TestRestoreUpgrade", [](cAbstractFile* p) {
  int32_t level = 0;
  p->Read(&level, 4);
  g_restored.push_back(level);
});

// The sample's models and particle sprites (and with `map` its levels) in a
// fresh working folder read through the file layer; the sample map's floor
// is loaded with the levels.
class GunDataFolder {
public:
  explicit GunDataFolder(bool map) {
    CopySample("Models");
    CopySample("bmp");
    if (map) CopySample("Levels");
    OpenPackFile("Data", "", 0);
    OpenParticlesIni("bmp/particles.ini", nullptr);
    if (!map) return;
    gMundo = new CMundo;
    gMundo->LoadFloor("Levels/Menu/Map/Map3D.m3d", Vector3{1, 1, 1});
  }
  ~GunDataFolder() {
    delete gMundo;
    gMundo = nullptr;
    models_delete_all();
    OpenParticlesIni(nullptr, nullptr);
    ClosePacks();
  }

private:
  ScopedTempDir dir_;
};

// The weapon table at its default indices (1 Laser, 2 Vulcan, 3 Devastator,
// 4 ATPC, 5 Tesla): the guns on ammo 0 "Shells" (four mounts on the sample
// ship), the Tesla on ammo 2 "Laser" (two mounts). A shooter at the origin
// and a target ship 2000 units ahead of it (ships look along -z), a camera
// beyond the target that sees every shot.
class GunTest : public ShipTest {
protected:
  void SetUp() override {
    folder = std::make_unique<GunDataFolder>(WithMap());
    ShipTest::SetUp();
    WeaponTables& t = g_World->Weapons();
    ASSERT_TRUE(t.InitWeap(6));
    ASSERT_TRUE(t.InitAmmo(3));
    const char* names[] = {"None", "Laser", "Vulcan", "Devastator", "ATPC", "Tesla"};
    for (int i = 0; i < 6; ++i) {
      t.Weap(i)->Name.Assign(names[i]);
      t.Weap(i)->iAmmo = i == 5 ? 2 : 0;
      for (int level = 1; level <= 10; ++level) t.Weap(i)->Upgrd[level] = 1;
    }
    const char* ammo[] = {"Shells", "Spare", "Laser"};
    for (int a = 0; a < 3; ++a) {
      t.Ammo(a)->Name.Assign(ammo[a]);
      t.Ammo(a)->Max = 1000;
    }
    // The eye beyond the target, looking back at the shooter.
    g_World->CreateEntity("View", 0, 0, -4000, "Cam");
    g_World->SetCam(0, "View");
    g_World->SetPlayerCamPos(0, Vector3{0, 0, -4000});
    // The pools' effect classes as the level's script gives them; the shots
    // whose objects stand nowhere are never culled.
    const struct {
      const char* pool;
      unsigned type;
      bool keep;
    } pools[] = {{"Models/Weapons/Vulcan/Hit.M3D", 1, false},     {"Models/Weapons/Devastator/Hit.M3D", 1, false},
                 {"Models/Weapons/Devastator/Shoot.M3D", 3, false}, {"Models/Weapons/Devastator/Sparks.M3D", 4, false},
                 {"Models/Weapons/ATPC/Shoot.M3D", 34, true},       {"Models/Weapons/Tesla/Shoot.M3D", 33, true}};
    for (const auto& p : pools) {
      ObjPool* pool = g_World->GetObjPool(p.pool);
      pool->Preallocate(1, p.type);
      if (p.keep) pool->cullDistSq = 0;
    }
    ship = MakeShip("Ship");
    ship->SetModel("S", 1, 1, 1, 1);
    ASSERT_TRUE(ship->GetModel()->HasModel());
    ship->isInit = true;
    target = MakeShip("Target", TargetAt());
    target->SetModel("S", 1, 1, 1, 1);
    target->Life = 100;
    g_World->Grid().Insert(ship);
    g_World->Grid().Insert(target);
    gvRestoreUpgradeFunc.value.SetFunc("!TestRestoreUpgrade");
    g_restored.clear();
  }
  void TearDown() override {
    gvRestoreUpgradeFunc.value.SetFunc("Items.RestoreUpgrade");
    ship = target = nullptr;
    ShipTest::TearDown();
    folder.reset();
    MainApp = nullptr;
  }
  virtual bool WithMap() const { return false; }
  virtual Vector3 TargetAt() const { return Vector3{0, 0, -2000}; }
  // A second shooter with an AI object.
  GunShip* MakeAIShip(const char* name, const Vector3& at) {
    auto* s = new GunShip(name, at.x, at.y, at.z);
    s->SetModel("S", 1, 1, 1, 1);
    s->isInit = true;
    s->GiveAI();
    return s;
  }
  // A follow camera behind the ship.
  static FCam* Watch(Car* watched) {
    auto* camera = static_cast<FCam*>(g_World->CreateEntity("WatchCam", 0, 0, 500, "FCam"));
    camera->SetTarget(watched);
    return camera;
  }
  // A weapon's tuning by name, set back by the caller.
  static GVarFloat& Tuning(const char* name) {
    GVar* g = FindGVar(name);
    EXPECT_TRUE(g && g->kind == GVK_FLOAT) << name;
    return *static_cast<GVarFloat*>(g);
  }
  static float Degrees(float radians) { return radians * 57.29577951308232f; }
  cWeaponManager& weapons() { return ship->Weapons(); }

  static void Run(const char* callback, const char* shipName, std::initializer_list<float> point = {},
                  const char* targetName = nullptr, int hit = 0) {
    RunWeaponCallback(callback, shipName, point, targetName, hit);
  }
  static int Active(const char* poolName) { return ActiveInPool(poolName); }

  std::unique_ptr<GunDataFolder> folder;
  Car* ship = nullptr;
  Car* target = nullptr;
};
