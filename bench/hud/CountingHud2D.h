#pragma once
#include "game/menu/Hud2D.h"

// A HUD output that counts the quads instead of drawing them, so that a
// figure is the instruments' own work.
class CountingHud2D : public Hud2D {
public:
  void DrawFrame(CSprite2D*, int, float, float) override { ++draws; }
  void DrawPrimitive(CSprite2D*, const float*, const float*, const D3DCOLOR*, int, int) override { ++draws; }
  void SetViewport(float, float, float, float) override {}
  void ResetViewport() override {}
  void ClearDepth(float, float, float, float) override {}
  long draws = 0;
};
