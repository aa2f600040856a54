#pragma once

// Framed boxes, strips and gauges assembled from small cells of a sprite
// sheet, for the menus, the HUD and the loading box.

class CSprite2D;

// A framed box with the outer rectangle (x, y)-(x + w, y + h), w and h at
// least 14, from three 7 x 7 cells: n the upper-left corner (turned for the
// other corners), n + 1 the edge, n + 2 the inside. The sprite's colour is
// used; its scale is (1, 1) afterwards.
void DrawSpriteBox(CSprite2D* sprite, int cell, float x, float y, float w, float h);
// A strip of the given width from cells n (left cap, 9 wide) and n + 1
// (middle). Leaves the scale at (1, 1).
void DrawSpriteStrip(CSprite2D* sprite, int cell, float x, float y, float width, float heightScale);

// Option bits of DrawSpriteGauge.
constexpr int GAUGE_VERTICAL = 1;
constexpr int GAUGE_SLANT_NEAR_EDGE = 2;
constexpr int GAUGE_REVERSED = 4;

// A bar filled to `fill` (0 to 1): the full rectangle (uMin, vMin, uMax,
// vMax) up to the fill, the empty one beyond; colours of 0 keep the
// sprite's own.
void DrawSpriteGauge(CSprite2D* sprite, float x, float y, float fill, int options, float slant, const float full[4],
                     const float empty[4], unsigned fullColour, unsigned emptyColour);

float* Vec2Mul(float* out, const float* a, const float* b);

// Whether the sprite can draw that frame: 0 (the whole image) always, others
// when its sheet has them.
bool SpriteHasFrame(const CSprite2D* sprite, int frame);
// DrawFrameEx for frames a script chose: a frame the sheet lacks draws
// nothing.
void DrawSheetFrame(CSprite2D* sprite, int frame, float x, float y, int rotate, int mirror);
