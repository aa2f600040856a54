#pragma once
#include "game/main/App.h"

// Makes the program a network client or server (the application's net
// flags) while it lives; the previous application comes back afterwards.
class ScopedNetRole {
public:
  explicit ScopedNetRole(int flags) : app_(flags), saved_(MainApp) { MainApp = &app_; }
  ~ScopedNetRole() { MainApp = saved_; }
  ScopedNetRole(const ScopedNetRole&) = delete;
  ScopedNetRole& operator=(const ScopedNetRole&) = delete;
  void Set(int flags) { app_.SetFlags(flags); }

private:
  class RoleApp : public CApp {
  public:
    explicit RoleApp(int flags) : CApp("") { netFlags = flags; }
    void SetFlags(int flags) { netFlags = flags; }
    double GetClock() override { return 0; }
    void ShowConsole(bool) override {}
    void ConsolePrint(const char*, unsigned) override {}
  };
  RoleApp app_;
  CAppState* saved_;
};
