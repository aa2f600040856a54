// Brightness and gamma of every list's lightmaps; the secondary lightmap
// becomes the light of every light but the stencil lights; the corners of
// the lists take the average colour of the lightmap around them, which the
// map shows where no lightmap is drawn.
#include "game/engine3d/lightmap/LightmapStages.h"

#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineMath.h"

namespace {

// The mean of the covered texels of the 5 x 5 block around (x, y); black
// when none is covered.
TexelF Around(const LmList& list, int x, int y) {
  TexelF sum{0, 0, 0, 0};
  int count = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= list.width || ty >= list.height || list.Owner(tx, ty) < 0) continue;
      const TexelF* t = list.primary.Texel(tx, ty);
      sum = {sum.r + t->r, sum.g + t->g, sum.b + t->b, 0};
      ++count;
    }
  if (count == 0) return sum;
  const float k = 1.0f / static_cast<float>(count);
  return {sum.r * k, sum.g * k, sum.b * k, 0};
}

void CornerColours(LmList& list, const LightmapJob& job) {
  const float quarter = gRenderSettings.diffuseMod4x ? 0.25f : 1.0f;
  for (LmTri& t : list.tris)
    for (int k = 0; k < 3; ++k) {
      const int x = static_cast<int>(static_cast<float>(job.settings.textureWidth) * t.lm[k].u);
      const int y = static_cast<int>(static_cast<float>(job.settings.textureHeight) * t.lm[k].v);
      const TexelF c = Around(list, x, y);
      const float alpha = static_cast<float>(t.colour[k] >> 24) / 255.0f;
      t.colour[k] = color_to_argb(c.r * quarter, c.g * quarter, c.b * quarter, alpha);
    }
}

} // namespace

void lightmap_gamma(LightmapJob& job) {
  const LightmapSettings& s = job.settings;
  const int count = static_cast<int>(job.lists.size());
  for (int i = 0; i < count; ++i) {
    LmList& list = *job.lists[static_cast<size_t>(i)];
    eng_debug_printf("ajustar gamma:  %d / %d  \r", i + 1, count);
    if (!list.secondary.Empty()) {
      list.secondary.Blend(0, 0, &list.primary, 0, 0, list.width, list.height, 256, -256);
      list.secondary.Scale(s.brightness);
      list.secondary.ApplyGamma(s.gamma, 1.0f);
    }
    if (list.primary.Empty()) continue;
    list.primary.Scale(s.brightness);
    list.primary.ApplyGamma(s.gamma, 1.0f);
    CornerColours(list, job);
  }
  eng_debug_printf("%*s\r", 40, "");
}
