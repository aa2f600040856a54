#pragma once

// The setting of the benchmarks that time HUD items over a world headless:
// the device, the packs, a virtual screen and the scorers on a bench clock;
// closing clears the first scorer's items, deletes the world and undoes the
// rest in reverse order.

#include "HeadlessRenderer.h"

#include "game/engine3d/render/ScreenFunctions.h"
#include "game/filesys/Packs.h"
#include "game/menu/Hud2D.h"
#include "game/menu/Scorer.h"
#include "game/menu/Scorers.h"
#include "game/world/World.h"

class HudWorldScene {
public:
  static constexpr UINT kWidth = 640, kHeight = 480;

protected:
  bool OpenHud(const char* title, double (*clock)()) {
    if (!renderer_.Open(title, kWidth, kHeight)) return false;
    OpenPackFile("Data", "", 0);
    SetVirtualScreen(kWidth, kHeight);
    SetScorerClock(clock);
    InitScorers();
    return true;
  }
  void CloseHud() {
    SetHud2D(nullptr);
    if (Scorer* scorer = GetScorer(0)) scorer->Clear(), scorer->PurgeDeleted();
    delete g_World;
    g_World = nullptr;
    DoneScorers();
    SetScorerClock(nullptr);
    renderer_.Close();
    ClosePacks();
  }

  HeadlessRenderer renderer_;
};
