#include "game/menu/SpriteDrawing.h"

#include "game/engine3d/screen/Sprite2D.h"

namespace {

void SetScale(CSprite2D* sprite, float sx, float sy) {
  sprite->ScaleX = sx;
  sprite->ScaleY = sy;
}

} // namespace

void DrawSpriteBox(CSprite2D* sprite, int n, float x, float y, float w, float h) {
  constexpr float c = 7;
  SetScale(sprite, 1, 1);
  sprite->DrawFrameEx(n, x, y, 0, 0);
  sprite->DrawFrameEx(n, x + w - c, y, 1, 0);
  sprite->DrawFrameEx(n, x + w - c, y + h - c, 2, 0);
  sprite->DrawFrameEx(n, x, y + h - c, 3, 0);
  SetScale(sprite, (w - 2 * c) / c, 1);
  sprite->DrawFrameEx(n + 1, x + c, y, 0, 0);
  sprite->DrawFrameEx(n + 1, x + c, y + h - c, 0, 2);
  SetScale(sprite, (h - 2 * c) / c, 1);
  sprite->DrawFrameEx(n + 1, x, y + c, 1, 2);
  sprite->DrawFrameEx(n + 1, x + w - c, y + c, 1, 0);
  SetScale(sprite, (w - 2 * c) / c, (h - 2 * c) / c);
  sprite->DrawFrameEx(n + 2, x + c, y + c, 0, 0);
  SetScale(sprite, 1, 1);
}
