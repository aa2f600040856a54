#pragma once

// Drawing routines that turn small cells of a sprite atlas into shapes of
// any size on the virtual screen.

class CSprite2D;

// A framed box with the outer rectangle (x, y)-(x + w, y + h), w and h at
// least 14, from three 7 x 7 cells: n the upper-left corner (turned for the
// other corners), n + 1 the edge, n + 2 the inside. The sprite's colour is
// used; its scale is (1, 1) afterwards.
void DrawSpriteBox(CSprite2D* sprite, int n, float x, float y, float w, float h);
