#pragma once

// A lightmap page while the compiler places lists on it: its image (texels
// with alpha 255 are free: the page starts opaque red, placed texels get
// alpha 0), the image of its secondary page, and the search cursor: the
// size of the last list that did not fit, so that lists at least as wide
// and as high are refused without a search.

#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/texture/Bmp.h"

#include <vector>

constexpr uint32_t kFreeTexel = bmp_rgba(255, 0, 0, 255);

class LightmapPage {
public:
  // A new free page numbered `number` (its CLMap, owned by the caller once
  // handed on).
  LightmapPage(int number, int width, int height);
  LightmapPage(const LightmapPage&) = delete;
  LightmapPage& operator=(const LightmapPage&) = delete;

  // The first position whose w x h block is free, searched column by column
  // for a list wider than high, else row by row.
  bool Find(int w, int h, int* x, int* y);
  // After texels were written: the placed texels counted again.
  void Recount();
  void AddSecondary();
  bool Free(int x, int y) const { return (*image.Pixel(x, y) >> 24) == 255; }
  int W() const { return image.ancho; }
  int H() const { return image.alto; }

  CLMap* page = nullptr;
  CBMP image, second;

private:
  int PlacedIn(int x0, int y0, int x1, int y1) const;
  int cursorW_, cursorH_;
  std::vector<int> placed_; // (W + 1) x (H + 1) sums of placed texels
};
