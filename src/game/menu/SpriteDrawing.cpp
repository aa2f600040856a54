/*
 * Builds boxes, strips and gauges out of a few cells or rectangles of one sprite by changing its
 * scale, turn and mirror between draws. The box and strip routines set the scale for each piece
 * and put it back to (1, 1) at the end, so a caller's own scale is lost. The gauge instead uses
 * the scale the sprite has on entry and overwrites its position. Its two parts go through one
 * helper that emits a four-cornered fan.
 */
#include "game/menu/SpriteDrawing.h"

#include "game/engine3d/screen/Sprite2D.h"
#include "game/engine3d/texture/MultiSprite.h"

#include <utility>

namespace {

constexpr float kBoxCell = 7;
constexpr float kStripCell = 9;
constexpr int kTriangleFan = 6;

void SetScale(CSprite2D* sprite, float sx, float sy) {
  sprite->ScaleX = sx;
  sprite->ScaleY = sy;
}

// One part of a gauge between two fractions of its length, as a fan of four
// corners; texture coordinates run over the rectangle's own extent.
void DrawGaugePart(CSprite2D* sprite, bool vertical, bool slantNear, float k, float width, float height, float from,
                   float to, const float rect[4], unsigned colour) {
  // Along: the fill axis; across: the other one. Corners in fan order,
  // turning the same way on the screen for both axes.
  const float across[4] = {0, vertical ? 1.0f : 0.0f, 1, vertical ? 0.0f : 1.0f};
  const float along[4] = {from, vertical ? from : to, to, vertical ? to : from};
  const float length = vertical ? height : width, extent = vertical ? width : height;
  const float fullLength = vertical ? rect[3] - rect[1] : rect[2] - rect[0];
  float positions[8], tex[8];
  D3DCOLOR colours[4];
  for (int i = 0; i < 4; ++i) {
    // The slant shifts one long side of the bar along the fill axis: the side at across 0 with the
    // near-edge option, else the one at 1.
    const bool displaced = slantNear ? across[i] == 0 : across[i] == 1;
    // The bar was shortened by 1 - k beforehand, so the shifted side still ends at the full
    // length: with length 100 and k 0.1 it runs from 10 to 100, the other side from 0 to 90.
    const float a = along[i] * length + (displaced ? k * fullLength : 0);
    const float c = across[i] * extent;
    positions[2 * i] = vertical ? c : a;
    positions[2 * i + 1] = vertical ? a : c;
    const float u = rect[0] + (vertical ? across[i] : along[i]) * (rect[2] - rect[0]);
    const float v = rect[1] + (vertical ? along[i] : across[i]) * (rect[3] - rect[1]);
    tex[2 * i] = u;
    tex[2 * i + 1] = v;
    colours[i] = colour ? colour : sprite->Color;
  }
  sprite->DrawPrimitive(positions, tex, colours, 4, kTriangleFan);
}

} // namespace

void DrawSpriteBox(CSprite2D* sprite, int cell, float x, float y, float w, float h) {
  SetScale(sprite, 1, 1);
  sprite->DrawFrameEx(cell, x, y, 0, 0);
  sprite->DrawFrameEx(cell, x + w - kBoxCell, y, 1, 0);
  sprite->DrawFrameEx(cell, x + w - kBoxCell, y + h - kBoxCell, 2, 0);
  sprite->DrawFrameEx(cell, x, y + h - kBoxCell, 3, 0);
  // Edge cells are stretched over what the two corners leave free: a box 70 wide gives (70 - 14) /
  // 7 = 8, one cell drawn 56 wide.
  const float across = (w - 2 * kBoxCell) / kBoxCell, down = (h - 2 * kBoxCell) / kBoxCell;
  SetScale(sprite, across, 1);
  sprite->DrawFrameEx(cell + 1, x + kBoxCell, y, 0, 0);
  sprite->DrawFrameEx(cell + 1, x + kBoxCell, y + h - kBoxCell, 0, 2);
  // The side edges are the same cell turned, so their stretch down the screen goes into the
  // sprite's x scale.
  SetScale(sprite, down, 1);
  sprite->DrawFrameEx(cell + 1, x, y + kBoxCell, 1, 2);
  sprite->DrawFrameEx(cell + 1, x + w - kBoxCell, y + kBoxCell, 1, 0);
  SetScale(sprite, across, down);
  sprite->DrawFrameEx(cell + 2, x + kBoxCell, y + kBoxCell, 0, 0);
  SetScale(sprite, 1, 1);
}

void DrawSpriteStrip(CSprite2D* sprite, int cell, float x, float y, float width, float heightScale) {
  // The caps keep their width and the middle takes the rest: width 90 gives (90 - 18) / 9 = 8.
  SetScale(sprite, (width - 2 * kStripCell) / kStripCell, heightScale);
  sprite->DrawFrameEx(cell + 1, x + kStripCell, y, 0, 0);
  SetScale(sprite, 1, heightScale);
  sprite->DrawFrameEx(cell, x + width - kStripCell, y, 0, 1);
  sprite->DrawFrameEx(cell, x, y, 0, 0);
  SetScale(sprite, 1, 1);
}

void DrawSpriteGauge(CSprite2D* sprite, float x, float y, float fill, int options, float slant, const float full[4],
                     const float empty[4], unsigned fullColour, unsigned emptyColour) {
  sprite->PosX = x;
  sprite->PosY = y;
  const bool vertical = (options & GAUGE_VERTICAL) != 0;
  const float* fullRect = full;
  const float* emptyRect = empty;
  // Reversing swaps the pictures as well as the fraction: fill 0.3 draws the empty picture from 0
  // to 0.7 and the full one from 0.7 to 1, so the bar grows from the far end.
  if (options & GAUGE_REVERSED) {
    fill = 1 - fill;
    std::swap(fullRect, emptyRect);
    std::swap(fullColour, emptyColour);
  }
  // The slant is corrected for unequal scales: a horizontal bar at scale (2, 1) halves it, so 0.2
  // becomes 0.1.
  const float ratio = vertical ? sprite->ScaleX / sprite->ScaleY : sprite->ScaleY / sprite->ScaleX;
  const float k = slant * ratio;
  const float width = (full[2] - full[0]) * (1 - k), height = (full[3] - full[1]) * (1 - k);
  const bool near = (options & GAUGE_SLANT_NEAR_EDGE) != 0;
  if (fill < 1) DrawGaugePart(sprite, vertical, near, k, width, height, fill, 1, emptyRect, emptyColour);
  DrawGaugePart(sprite, vertical, near, k, width, height, 0, fill, fullRect, fullColour);
}

float* Vec2Mul(float* out, const float* a, const float* b) {
  out[0] = a[0] * b[0];
  out[1] = a[1] * b[1];
  return out;
}

bool SpriteHasFrame(const CSprite2D* sprite, int frame) { return frame == 0 || sprite->HasFrame(frame); }

void DrawSheetFrame(CSprite2D* sprite, int frame, float x, float y, int rotate, int mirror) {
  if (SpriteHasFrame(sprite, frame)) sprite->DrawFrameEx(frame, x, y, rotate, mirror);
}
