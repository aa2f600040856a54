/*
 * Builds a small arsenal for one ship and writes the callbacks it sets off into g_calls as text,
 * so a test can compare the exact order of events. SetUp fills the weapon and ammo tables before
 * it makes the ship, and clears g_calls last to hide calls made during setup.
 */
#pragma once
#include "engine3d/M3DFixture.h"
#include "game/filesys/AbstractFile.h"
#include "game/pyinterface/PyFunction.h"
#include "vehicle/ShipFixture.h"

#include <memory>
#include <string>

inline std::string g_calls;
// Reads the first parameter, a 4-byte length and then that many characters, and appends for
// example "Press(Ship) ", with a trailing space that expected texts must include.
inline void Note(const char* event, cAbstractFile* params) {
  int32_t length = 0;
  params->Read(&length, 4);
  std::string ship(static_cast<size_t>(length), '\0');
  params->Read(ship.data(), length);
  g_calls += std::string(event) + "(" + ship + ") ";
}
// These objects register under the name given; SetUp binds them with a leading '!' that is not
// part of it.
inline NativeCallback g_press("TestWPress", [](cAbstractFile* p) { Note("Press", p); });
inline NativeCallback g_release("TestWRelease", [](cAbstractFile* p) { Note("Release", p); });
inline NativeCallback g_fire("TestWFire", [](cAbstractFile* p) { Note("Fire", p); });
inline NativeCallback g_start("TestWStart", [](cAbstractFile* p) { Note("Start", p); });
inline NativeCallback g_end("TestWEnd", [](cAbstractFile* p) { Note("End", p); });
inline NativeCallback g_cmFire("TestCMFire", [](cAbstractFile* p) { Note("CMFire", p); });
inline NativeCallback g_cmPress("TestCMPress", [](cAbstractFile* p) { Note("CMPress", p); });
inline NativeCallback g_hit("TestWHit", [](cAbstractFile* p) { Note("Hit", p); });

// Three weapons over two ammo types: 0 "Laser" and 2 "ATPC" (both on the
// ship's two Laser mounts), 1 "Vulcan" (Bolts, no mount); a ship of the
// sample model with every callback noted.
class WeaponManagerTest : public ShipTest {
protected:
  void SetUp() override {
    ShipTest::SetUp();
    folder = std::make_unique<SampleModelsFolder>();
    WeaponTables& t = g_World->Weapons();
    ASSERT_TRUE(t.InitWeap(3));
    ASSERT_TRUE(t.InitAmmo(2));
    gvLaserIDWeap = 0;
    const char* names[] = {"Laser", "Vulcan", "ATPC"};
    const int ammo[] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
      WeaponDesc& w = *t.Weap(i);
      w.Name.Assign(names[i]);
      w.iAmmo = ammo[i];
      // The three form a ring: 0, 1, 2 and back to 0, with iPrev running the other way.
      w.iNext = (i + 1) % 3;
      w.iPrev = (i + 2) % 3;
      w.OnPress.SetFunc("!TestWPress");
      w.OnRelease.SetFunc("!TestWRelease");
      w.OnFire.SetFunc("!TestWFire");
      w.OnStart.SetFunc("!TestWStart");
      w.OnEnd.SetFunc("!TestWEnd");
      w.Upgrd[3] = 1;
    }
    t.Ammo(0)->Name.Assign("Laser");
    t.Ammo(0)->Max = 100;
    t.Ammo(0)->OnFire.SetFunc("!TestCMFire");
    t.Ammo(0)->OnPress.SetFunc("!TestCMPress");
    t.Ammo(1)->Name.Assign("Bolts");
    t.Ammo(1)->Max = 50;
    ship = MakeShip("Ship");
    ship->SetModel("S", 1, 1, 1, 1);
    ASSERT_TRUE(ship->GetModel()->HasModel());
    ship->isInit = true;
    g_calls.clear();
  }
  void TearDown() override {
    ship = nullptr;
    ShipTest::TearDown();
    // The folder outlives the base teardown, so the model files are there as long as the ship may
    // be.
    folder.reset();
    gvLaserIDWeap = gvLaserIDWeap.def;
  }
  cWeaponManager& weapons() { return ship->Weapons(); }
  VehicleControl& control() { return ship->Control(); }

  std::unique_ptr<SampleModelsFolder> folder;
  Car* ship = nullptr;
};
