#pragma once
#include "engine3d/M3DFixture.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/filesys/AbstractFile.h"
#include "game/global/Random.h"
#include "game/pyinterface/PyFunction.h"
#include "game/sound/SoundSystem.h"
#include "game/world/ObjPool.h"
#include "vehicle/ShipFixture.h"

#include <memory>
#include <string>
#include <vector>

// Every call of the recording callbacks below: the callback's name and its
// parameters as text.
inline std::vector<std::string> g_missileCalls;

inline std::string ReadText(cAbstractFile* p) {
  int32_t length = 0;
  p->Read(&length, 4);
  std::string text(static_cast<size_t>(length), '\0');
  p->Read(text.data(), length);
  return text;
}
inline float ReadNumber(cAbstractFile* p) {
  float v = 0;
  p->Read(&v, 4);
  return v;
}
inline int ReadWhole(cAbstractFile* p) {
  int32_t v = 0;
  p->Read(&v, 4);
  return v;
}

// OnHit (missile, parent, entity[, flag]) and OnBeeDeath (missile, x, y, z).
inline NativeCallback g_recordHit("TestMissileHit", [](cAbstractFile* p) {
  std::string call = "Hit";
  for (int i = 0; i < 3; ++i) (call += ' ') += ReadText(p);
  if (p->GetPos() + 4 <= p->Size()) (call += ' ') += std::to_string(ReadWhole(p));
  g_missileCalls.push_back(call);
});
inline NativeCallback g_recordBee("TestMissileBee", [](cAbstractFile* p) {
  const std::string name = ReadText(p);
  ReadNumber(p);
  ReadNumber(p);
  ReadNumber(p);
  g_missileCalls.push_back("Bee " + name);
});

// A world with the sample models; missiles made by the factory, their bees
// from the pool of a sample model. The debris template and the random
// generator are put back after each test.
class MissileTest : public ShipTest {
protected:
  static constexpr const char* kBeeModel = "Models/Weapons/Swarm/Swarm.M3D";

  void SetUp() override {
    ShipTest::SetUp();
    folder = std::make_unique<SampleModelsFolder>();
    saved = Debris();
    SeedRandom(7);
    g_missileCalls.clear();
  }
  void TearDown() override {
    ShipTest::TearDown();
    folder.reset();
    Debris() = saved;
    SeedRandom(1);
    g_missileCalls.clear();
  }
  Missile* MakeMissile(const char* name, const Vector3& p = Vector3{0, 0, 0}) {
    Entity* e = g_World->CreateEntity(name, p.x, p.y, p.z, "Missile");
    return e && e->IsType("Missile") ? static_cast<Missile*>(e) : nullptr;
  }
  // A missile with `bees` visible bees of the sample bee model and the
  // recording callbacks.
  Missile* MakeSwarm(const char* name, int bees) {
    Missile* m = MakeMissile(name);
    m->SetModel(kBeeModel, 1, 1, 1, 0);
    m->OnHitCallback().SetFunc("!TestMissileHit");
    m->OnBeeDeathCallback().SetFunc("!TestMissileBee");
    m->AddBees(bees);
    return m;
  }
  static int CountBees(const Missile* m) { return static_cast<int>(m->Bees().size()); }
  static int Count(const std::string& prefix) {
    int n = 0;
    for (const std::string& c : g_missileCalls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  std::unique_ptr<SampleModelsFolder> folder;
  DebrisTemplate saved;
};

// Eight weapons as the sample level numbers them (the laser at 1 on ammo 0,
// the Swarm at 6 and the Inferno at 7 on ammo 1, "Missiles", whose four
// mounts the sample ship has), a ship "Ship" at the origin and a target
// ship 3000 units ahead of it.
class MissileWeaponTest : public MissileTest {
protected:
  void SetUp() override {
    MissileTest::SetUp();
    SetSoundGameClock([] { return 0.0; });
    StartSoundSystem();
    WeaponTables& t = g_World->Weapons();
    ASSERT_TRUE(t.InitWeap(8));
    ASSERT_TRUE(t.InitAmmo(2));
    for (int i = 0; i < 8; ++i) {
      t.Weap(i)->iAmmo = i >= 6 ? 1 : 0;
      t.Weap(i)->iNext = (i + 1) % 8;
      t.Weap(i)->iPrev = (i + 7) % 8;
    }
    t.Ammo(0)->Name.Assign("Laser");
    t.Ammo(0)->Max = 1000;
    t.Ammo(1)->Name.Assign("Missiles");
    t.Ammo(1)->Max = 1000;
    ship = MakeShip("Ship");
    ship->SetModel("S", 1, 1, 1, 1);
    ASSERT_TRUE(ship->GetModel()->HasModel());
    target = MakeShip("Target", Vector3{0, 0, -3000});
    target->SetModel("S", 1, 1, 1, 1);
    target->Life = target->PrevLife = 100;
    g_World->Grid().Insert(ship);
    g_World->Grid().Insert(target);
  }
  void TearDown() override {
    ship = target = nullptr;
    MissileTest::TearDown();
    StopSoundSystem();
  }
  static void Run(const char* callback, std::initializer_list<const char*> names) {
    cPy_Function f;
    ASSERT_TRUE(f.SetFunc(callback));
    for (const char* n : names) f.AddParamString(n);
    f.Execute();
  }
  // The missile the last launch made: the newest entity of that kind.
  static Missile* Launched() {
    for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot())
      if (e->IsType("Missile")) return static_cast<Missile*>(e);
    return nullptr;
  }
  cWeaponManager& weapons() { return ship->Weapons(); }

  Car* ship = nullptr;
  Car* target = nullptr;
};
