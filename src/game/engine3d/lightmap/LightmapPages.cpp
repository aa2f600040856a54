// Packing the lists' lightmaps into pages of text_tam_x x text_tam_y texels,
// written as images beside the map ("<map>.0001.LMAP1.tga", and ".LMAP2.tga"
// for the secondary lightmaps) and turned into the pages' lightmap
// materials. Lists of one material and sector share pages; a page is never
// reopened once the material or sector changes.
#include "game/engine3d/lightmap/LightmapPages.h"

#include "game/engine3d/lightmap/LightmapStages.h"

#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/texture/Bmp.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Memory.h"

#include <algorithm>
#include <cmath>

// The cursor starts one beyond the page in both directions, so the first search is not refused.
// The extra row and column of placed_ stay zero, which lets the sums be read at the page's edges
// without special cases.
LightmapPage::LightmapPage(int number, int width, int height) : cursorW_(width + 1), cursorH_(height + 1) {
  page = new CLMap;
  page->numero = number;
  image.Create(width, height, false);
  image.Fill(kFreeTexel);
  placed_.assign(static_cast<size_t>(width + 1) * static_cast<size_t>(height + 1), 0);
}

void LightmapPage::AddSecondary() {
  page->secundario = new CLMap;
  page->secundario->numero = page->numero;
  second.Create(W(), H(), false);
  second.Fill(kFreeTexel);
}

// Counts the placed texels with x0 <= x < x1 and y0 <= y < y1 from four sums; the corner
// subtracted twice is added back. With only texel (2, 1) placed, the block from (2, 1) to (4, 3)
// gives 1 - 0 - 0 + 0 = 1.
int LightmapPage::PlacedIn(int x0, int y0, int x1, int y1) const {
  const size_t stride = static_cast<size_t>(W()) + 1;
  return placed_[y1 * stride + x1] - placed_[y0 * stride + x1] - placed_[y1 * stride + x0] + placed_[y0 * stride + x0];
}

void LightmapPage::Recount() {
  const size_t stride = static_cast<size_t>(W()) + 1;
  for (int y = 0; y < H(); ++y)
    for (int x = 0, row = 0; x < W(); ++x) {
      // row counts the placed texels of this line up to x; adding the sum from the line above
      // gives the whole rectangle from the origin.
      row += Free(x, y) ? 0 : 1;
      placed_[(y + 1) * stride + x + 1] = placed_[y * stride + x + 1] + row;
    }
}

bool LightmapPage::Find(int w, int h, int* px, int* py) {
  // Both sizes must reach the cursor: after a 32 x 16 list failed, 40 x 16 is refused at once, but
  // 8 x 64 is still searched. This holds because placed texels are never freed again.
  if (w >= cursorW_ && h >= cursorH_) return false;
  if (w <= W() && h <= H()) {
    auto fits = [&](int x, int y) {
      // Testing the corner texel first skips most occupied positions without reading the sums.
      if (!Free(x, y) || PlacedIn(x, y, x + w, y + h) != 0) return false;
      *px = x;
      *py = y;
      return true;
    };
    // Wide lists therefore stack down the left edge, while the others line up along the top.
    if (h < w) {
      for (int x = 0; x <= W() - w; ++x)
        for (int y = 0; y <= H() - h; ++y)
          if (fits(x, y)) return true;
    } else {
      for (int y = 0; y <= H() - h; ++y)
        for (int x = 0; x <= W() - w; ++x)
          if (fits(x, y)) return true;
    }
  }
  cursorW_ = w;
  cursorH_ = h;
  return false;
}

namespace {

// Writes a list's float bitmap into a page image at (x, y); texels no
// triangle covers get the complementary colour and stay free.
void WriteTexels(CBMP& image, const LmList& list, const CBmpFlt& source, int x, int y, bool modulate4x) {
  for (int oy = 0; oy < list.height; ++oy)
    for (int ox = 0; ox < list.width; ++ox) {
      unsigned char c[3];
      // Alpha decides what Free sees later: uncovered texels keep 255, so another list's rectangle
      // may overlap them. The block had no placed texels before, so none is freed by this.
      lightmap_texel_bytes(*source.Texel(ox, oy), modulate4x, c);
      *image.Pixel(x + ox, y + oy) = list.Owner(ox, oy) < 0 ? bmp_rgba(255 - c[0], 255 - c[1], 255 - c[2], 255)
                                                            : bmp_rgba(c[0], c[1], c[2], 0);
    }
}

// Sorts by sector, opaque before transparent, lightmapped before not, then by material. Keeping
// lists of one sector and material together matters because lightmap_pages leaves earlier pages
// behind at each change.
bool ListBefore(const std::unique_ptr<LmList>& a, const std::unique_ptr<LmList>& b) {
  if (a->zona != b->zona) return a->zona < b->zona;
  const bool ta = MapMaterialIsTransparent(a->Mat), tb = MapMaterialIsTransparent(b->Mat);
  if (ta != tb) return !ta;
  if (a->HasLightmap() != b->HasLightmap()) return a->HasLightmap();
  if (a->Mat != b->Mat && a->Mat && b->Mat) return compare_materials(a->Mat, b->Mat) < 0;
  return false;
}

std::string PagePath(const char* mapName, int number, const char* suffix) {
  char templ[64], path[MAX_RUTA];
  // Number 1 gives "&u&d&n.0001.LMAP1.tga"; path_template then fills in the & parts from the map
  // name.
  bprintf(templ, sizeof templ, "&u&d&n.%04d%s", number, suffix);
  return path_template(path, mapName, templ);
}

void SaveImage(const CBMP& image, const std::string& path) {
  if (image.Save(path.c_str(), IMG_OVERWRITE) != 0) CEngineLog::Error("ERROR: Lightmap page not written: %s", path.c_str());
}

} // namespace

void lightmap_texel_bytes(const TexelF& t, bool modulate4x, unsigned char rgb[3]) {
  const float k = modulate4x ? 0.25f : 1.0f, limit = modulate4x ? 1.0f : 1.2f;
  float c[3] = {t.r * k, t.g * k, t.b * k};
  const float top = std::max({c[0], c[1], c[2]});
  // Scaling all three components together keeps the hue. With modulate4x, (8, 4, 2) becomes (2, 1,
  // 0.5), is halved to (1, 0.5, 0.25) and stored as 255, 128, 64.
  if (top > limit)
    for (float& v : c) v *= limit / top;
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<unsigned char>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

void lightmap_pages(LightmapJob& job) {
  const LightmapSettings& s = job.settings;
  // Lists without lightmap join before the sort, so they take their place in the final order
  // although they are given no page.
  for (auto& l : job.nolmap) job.lists.push_back(std::move(l));
  job.nolmap.clear();
  std::stable_sort(job.lists.begin(), job.lists.end(), ListBefore);
  std::vector<std::unique_ptr<LightmapPage>> pages;
  pages.push_back(std::make_unique<LightmapPage>(1, s.textureWidth, s.textureHeight));
  size_t current = 0;
  const int count = static_cast<int>(job.lists.size());
  for (int i = 0; i < count; ++i) {
    LmList& list = *job.lists[static_cast<size_t>(i)];
    eng_debug_printf("agrupar mapas:  %d / %d   mem: %d Kb  \r", i + 1, count, g_MemStats.bytes / 1024);
    if (!list.HasLightmap()) {
      list.primary.Release();
      list.secondary.Release();
      continue;
    }
    const LmList& previous = *job.lists[static_cast<size_t>(std::max(i - 1, 0))];
    // A new material or sector may still use the last page, but the search no longer goes back to
    // those before it.
    if (i > 0 && (list.Mat != previous.Mat || list.zona != previous.zona)) current = pages.size() - 1;
    int x = 0, y = 0;
    size_t at = current;
    // current stays put while at moves on, so a later small list of the same group can still fill
    // gaps in earlier pages. A new page takes any list up to its own size, which ends the loop.
    while (!pages[at]->Find(list.width, list.height, &x, &y)) {
      if (at + 1 == pages.size())
        pages.push_back(std::make_unique<LightmapPage>(static_cast<int>(pages.size()) + 1, s.textureWidth, s.textureHeight));
      ++at;
    }
    LightmapPage& page = *pages[at];
    WriteTexels(page.image, list, list.primary, x, y, s.modulate4x);
    // The next Find relies on these sums, so they are renewed after every write.
    page.Recount();
    // The secondary page is made with the first list placed, even if that list has no secondary
    // bitmap; its presence marks the page as used.
    if (!page.page->secundario) page.AddSecondary();
    if (!list.secondary.Empty()) WriteTexels(page.second, list, list.secondary, x, y, s.modulate4x);
    list.LMap = page.page;
    list.primary.Release();
    list.secondary.Release();
    // Offsets are fractions of the page: x = 64 on a 256 texel page adds 0.25 to every u of the
    // list.
    const float du = static_cast<float>(x) / static_cast<float>(s.textureWidth);
    const float dv = static_cast<float>(y) / static_cast<float>(s.textureHeight);
    for (LmTri& t : list.tris)
      for (TexCoord& lm : t.lm) lm = {lm.u + du, lm.v + dv};
  }
  eng_debug_printf("\n");
  // The pages that hold lists, chained in order; a page nothing landed on
  // (a map without lightmaps) is not written.
  CLMap** tail = &job.map->pages;
  for (auto& work : pages) {
    CLMap* page = work->page;
    // LightmapPage does not delete its CLMap, so an unused one is freed here; the others pass to
    // the map's chain.
    if (!page->secundario) {
      delete page;
      continue;
    }
    const std::string first = PagePath(job.mapName, page->numero, ".LMAP1.tga");
    const std::string second = PagePath(job.mapName, page->numero, ".LMAP2.tga");
    // Both images are written before CreateMaterial is given their paths. A failed write is only
    // logged, and the page is still chained.
    SaveImage(work->image, first);
    SaveImage(work->second, second);
    page->texture = path_find_name(first.c_str());
    page->secundario->texture = path_find_name(second.c_str());
    page->CreateMaterial(first.c_str(), 1, s.multitexture, gRenderSettings.gamma2x);
    page->secundario->CreateMaterial(second.c_str(), 2, s.multitexture, gRenderSettings.gamma2x);
    *tail = page;
    // tail points at the link to fill next, so the chain keeps page number order.
    tail = &page->sig;
  }
}
