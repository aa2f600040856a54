#pragma once

// What the network targets share: a program of the network role given that
// shows nothing and whose clock stands at 0, and the world it reads into (a
// large grid, four weapons on two ammunitions).

#include "game/main/App.h"
#include "game/world/World.h"

class FuzzPeerApp : public CApp {
public:
  explicit FuzzPeerApp(int flags) : CApp("") { netFlags = flags; }
  void SetFlags(int flags) { netFlags = flags; }
  double GetClock() override { return 0; }
  void ShowConsole(bool) override {}
  void ConsolePrint(const char*, unsigned) override {}
};

// Makes `app` the main program and builds the world; answers its weapon tables.
inline WeaponTables& FuzzPeerWorld(FuzzPeerApp& app) {
  MainApp = &app;
  g_World = new World();
  g_World->Grid().Init(Vector3{-100000, -10000, -100000}, Vector3{100000, 10000, 100000}, Vector3{20000, 20000, 20000});
  WeaponTables& tables = g_World->Weapons();
  tables.InitWeap(4);
  tables.InitAmmo(2);
  return tables;
}
