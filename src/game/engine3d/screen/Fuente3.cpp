/*
 * Turns a glyph sheet into a table of texture edges, then measures, aligns and draws text with it.
 * The constructor takes the table from a cache file or finds it by scanning the sheet for its
 * border colour. Measuring and all drawing but the wobble step through the text by the same rules,
 * so widths and pen positions agree. Drawing rewrites the fields of one quad for each glyph and
 * adds it to a batch shared by all fonts, which must be closed before another texture or material
 * is used.
 */
#include "game/engine3d/screen/Fuente3.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/screen/UnicodeFont.h"
#include "game/engine3d/texture/ImagePixels.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The batches every print draws through: one for this font's texture, one
// for the Unicode font's. Prints never nest, so one pair serves all fonts.
Grafico2DBatch gFontBatch, gUnicodeBatch;

// The outline materials: the font's texture (slot 0) and the Unicode font's
// (slot 1), kept until the device objects are made anew or another texture
// asks for them.
struct OutlineMaterial {
  CMaterial* material = nullptr;
  // The count of device object creations the material was made under; any other current count
  // makes it stale.
  int deviceObjects = -1;
};
OutlineMaterial gOutline[2];
constexpr const char* kOutlineNames[2] = {"Font_FX_Outline", "Font_FX_Outline_Unifont"};

// Returns the kept outline material, or makes one around the quad's texture. It gives null when
// the quad has no texture, and the caller then draws with no forced material, as a plain print
// does.
CMaterial* OutlineMaterialFor(int slot, const Grafico2D* quad) {
  if (!quad || !quad->Mat || !quad->Mat->mapa[MAPA_TEXTURA]) return nullptr;
  CMapaMat* map = quad->Mat->mapa[MAPA_TEXTURA];
  OutlineMaterial& o = gOutline[slot];
  const char* wanted = map->Nombre.Get();
  const char* held = o.material ? o.material->obt_Nombre_mapa(MAPA_TEXTURA) : nullptr;
  // Textures are compared by name, so fonts that use the same texture share the material, while
  // switching to a font with another texture asks for a new one.
  if (o.material && o.deviceObjects == EngineTime.deviceObjectCreations && held && wanted &&
      std::strcmp(held, wanted) == 0)
    return o.material;
  CMaterial local;
  local.Nombre.Set(kOutlineNames[slot]);
  local.SetMap(MAPA_TEXTURA, map);
  MaterialParams& p = local.params;
  p.orig = D3DBLEND_SRCALPHA;
  p.dest = D3DBLEND_INVSRCALPHA;
  p.lighting = 0;
  p.dif_alpha = 1;
  p.fog = 0;
  // No depth is written and every depth test passes, so the outline shows over whatever is already
  // drawn and hides nothing drawn later.
  p.zwrite = 0;
  p.zfunc = D3DCMP_ALWAYS;
  p.atrib = MAT_ENGINE_OWNED;
  o.material = share_material(&local, true);
  o.deviceObjects = EngineTime.deviceObjectCreations;
  return o.material;
}

void SetOutlineBlend(int dest) {
  // The change lasts beyond the current pass because the materials are kept; PrintOutline has to
  // put the blend back after its glow.
  for (OutlineMaterial& o : gOutline)
    if (o.material) o.material->params.dest = dest;
}

// Adds the graphic's rectangle to the batch, opening it on first use.
void AddToBatch(Grafico2DBatch& batch, Grafico2D* quad, CMaterial* forced, bool& refused) {
  if (!batch.IsOpen()) {
    // A batch that would not open is not tried again for each glyph. The flag lives in the caller,
    // so the next pass makes a new attempt.
    if (refused) return;
    if (!batch.Begin(quad, forced)) {
      refused = true;
      return;
    }
  }
  batch.Add();
}

// Alpha is left out, so border pixels that differ only in transparency still count as border.
bool SameRgb(uint32_t a, uint32_t b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

} // namespace

void FontEffectsReset() {
  for (OutlineMaterial& o : gOutline) o = OutlineMaterial();
}

// Fills the glyph table from the cache if possible, else from the sheet, and marks the font loaded
// only once glyphs are there. In build mode the cache is not read, and the range is cut to the
// glyphs really found.
CFuente3::CFuente3(const char* image, const char* alpha, int first, int last, float advance, bool buildMode,
                   unsigned quadFlags) {
  // Build mode only handles pixels and has no quad, which is why the drawing methods test for
  // null.
  if (!buildMode) Quad = new Grafico2D(image, alpha, quadFlags | GRF2D_VIRTUAL_POS | GRF2D_VIRTUAL_SIZE);
  RenderCheck(first <= last, "pri <= ult");
  First = first;
  Last = last;
  FixedAdvance = advance;
  // Zeroed edges have left equal to right, which GlyphWidth reads as no width, so a glyph that is
  // never found takes no room.
  Glyphs.assign(size_t(last - first + 1), GlyphEdges{});
  char cachePath[MAX_RUTA];
  if (!ImageSiblingPath(cachePath, image, "&u&d&n.MST")) {
    LogError("CFuente3: font image path too long: '%s'\n", image);
    return;
  }
  if (!buildMode) {
    // When the sheet is newer than its cache, the old table is passed over, the sheet is scanned
    // and the cache is written afresh.
    if (compare_file_times(cachePath, image, 0) < 0)
      CEngineLog::Warning("WARN: [%s] is older than [%s]", cachePath, image);
    else if (LoadCache(cachePath))
      return;
  }
  ArgbImage sheet;
  std::string error;
  if (!LoadArgbImage(image, sheet, error)) {
    CEngineLog::Error("\n'%s'", image);
    LogError("CFuente3: font image '%s' could not be read (%s): the font prints nothing\n", image, error.c_str());
    return;
  }
  const int found = ScanSheet(sheet);
  if (buildMode) {
    if (found == 0 && last > 0) {
      LogError("CFuente3: '%s' holds no glyph\n", image);
      return;
    }
    // With First at 32 and 96 glyphs found, Last becomes 127. The table shrinks with it, so
    // packing and saving see only real glyphs.
    Last = First + found - 1;
    Glyphs.resize(size_t(found));
    PackSheet(image, sheet);
  } else if (found < GlyphCount()) {
    LogError("CFuente3: '%s' holds %d glyphs of %d; the rest print nothing\n", image, found, GlyphCount());
    // The glyphs that were found stay usable, but this way out skips SaveCache, so an incomplete
    // table is never stored and the sheet is scanned again next time.
    loaded_ = found > 0;
    return;
  }
  // Code 31 is given zero width, so it neither shows nor moves the pen. LoadCache does the same
  // for tables it reads.
  if (First <= 31 && Last >= 31) Glyphs[size_t(31 - First)].right = Glyphs[size_t(31 - First)].left;
  loaded_ = true;
  SaveCache(cachePath);
}

CFuente3::~CFuente3() { Free(); }

void CFuente3::Free() {
  delete Quad;
  Quad = nullptr;
  Glyphs.clear();
  loaded_ = false;
}

bool CFuente3::LoadCache(const char* cachePath) {
  CMultiSprite table;
  if (!table.mst_load(cachePath)) return false;
  // Entry 0 is not a glyph: glyph g sits at entry g + 1, so a font of 96 glyphs needs 97 entries.
  // A cache made for a range of another length fails here and is rebuilt.
  if (table.Count() != GlyphCount() + 1) {
    LogError("CFuente3: '%s' holds %d entries, not %d; the table is built again\n", cachePath, table.Count(),
             GlyphCount() + 1);
    return false;
  }
  TexWidth = table.Width;
  TexHeight = table.Height;
  for (int g = 0; g < GlyphCount(); ++g) {
    float mn[2], mx[2];
    table.GetSpriteMinMax(g + 1, mn, mx);
    Glyphs[size_t(g)] = {mn[0], mn[1], mx[0], mx[1]};
  }
  if (First <= 31 && Last >= 31) Glyphs[size_t(31 - First)].right = Glyphs[size_t(31 - First)].left;
  loaded_ = true;
  return true;
}

// Finds the glyphs band by band, from left to right, and returns how many there are. A band lies
// between border rows, and its glyphs are told apart on its top row alone, so each glyph's box
// must reach that row in a colour other than the border's.
int CFuente3::ScanSheet(const ArgbImage& sheet) {
  TexWidth = sheet.width;
  TexHeight = sheet.height;
  // The top left pixel defines the border colour for the whole sheet.
  const uint32_t border = sheet.At(0, 0);
  auto isBorderRow = [&](int y) {
    for (int x = 0; x < sheet.width; ++x)
      if (!SameRgb(sheet.At(x, y), border)) return false;
    return true;
  };
  const float w = float(sheet.width), h = float(sheet.height);
  int found = 0;
  int row = 0;
  while (found < GlyphCount() && row < sheet.height) {
    if (!isBorderRow(row)) {
      LogError("CFuente3: glyph sheet row %d does not begin a band with a border row\n", row);
      break;
    }
    int top = row;
    while (top < sheet.height && isBorderRow(top)) ++top;
    if (top >= sheet.height) break;
    int bottom = top;
    while (bottom < sheet.height && !isBorderRow(bottom)) ++bottom;
    // A band has to be closed by a border row; glyphs that run to the last row of the image are
    // not taken.
    if (bottom >= sheet.height) break;
    for (int x = 0; x < sheet.width && found < GlyphCount(); ++x) {
      if (SameRgb(sheet.At(x, top), border)) continue;
      const int x0 = x;
      while (x < sheet.width && !SameRgb(sheet.At(x, top), border)) ++x;
      // The right and bottom edges are exclusive. A box over columns 1 to 8 of a sheet 256 wide
      // gets left 1/256 and right 9/256, hence a width of 8 pixels.
      Glyphs[size_t(found++)] = {float(x0) / w, float(top) / h, float(x) / w, float(bottom) / h};
    }
    // The row below the band is a border row, as the check at the top of the loop needs.
    row = bottom;
  }
  return found;
}

// Copies the glyph boxes into a square image, row by row with a pixel between them, and writes it
// beside the sheet. Coverage is taken from the sheet's green channel.
void CFuente3::PackSheet(const char* image, const ArgbImage& sheet) {
  // In build mode FixedAdvance carries the side of the image; anything below 4 means 256.
  const int size = FixedAdvance < 4 ? 256 : int(FixedAdvance);
  ArgbImage packed;
  packed.width = packed.height = size;
  packed.pixels.assign(size_t(size) * size, 0x00F5F5F5u);
  ArgbImage white = sheet;
  // Green becomes alpha and the colour turns white, so the print colour can tint it: 0xFF204080
  // becomes 0x40FFFFFF.
  for (uint32_t& p : white.pixels) p = 0x00FFFFFFu | (((p >> 8) & 0xFF) << 24);
  int x = 1, y = 1;
  for (int g = 0; g < GlyphCount() && First + g <= 255; ++g) {
    const GlyphEdges& e = Glyphs[size_t(g)];
    // The edges are pixel positions divided by the sheet size, so rounding after the
    // multiplication gives the whole pixel back.
    const int x1 = int(std::lround(e.left * sheet.width)), x2 = int(std::lround(e.right * sheet.width));
    const int y1 = int(std::lround(e.top * sheet.height)), y2 = int(std::lround(e.bottom * sheet.height));
    RenderCheck(x1 < x2, "x1 < x2");
    RenderCheck(y1 < y2, "y1 < y2");
    const int gw = x2 - x1, gh = y2 - y1;
    // At x = 250 in an image 256 wide, a glyph 8 wide would end at 258, so it starts a new row at
    // x = 1.
    if (x + gw > size) {
      x = 1;
      y += gh + 1;
    }
    // A glyph that fits neither here nor on a new row ends the packing before any image is
    // written.
    if (x + gw > size || y + gh > size) {
      CEngineLog::Error("'%s' no cabe en %dx%d (letra: %d)", image, size, size, First + g);
      return;
    }
    for (int r = 0; r < gh; ++r)
      for (int c = 0; c < gw; ++c) packed.At(x + c, y + r) = white.At(x1 + c, y1 + r);
    x += gw + 1;
  }
  char out[MAX_RUTA];
  if (!ImageSiblingPath(out, image, "&u&d&n.Alpha.TGA") || !SaveTga32(out, packed)) {
    LogError("CFuente3: could not write the packed font image of '%s'\n", image);
    return;
  }
  CEngineLog::System("creado: %s", out);
}

void CFuente3::SaveCache(const char* cachePath) const {
  CMultiSprite table;
  table.Create(TexWidth, TexHeight, GlyphCount() + 1);
  for (int g = 0; g < GlyphCount(); ++g) {
    const GlyphEdges& e = Glyphs[size_t(g)];
    // The edges are whole pixels divided by the texture size: round back,
    // so that float error never takes a pixel off.
    auto pixels = [](float v, int size) { return uint16_t(std::lround(v * float(size))); };
    table.SpriteInfo[size_t(g + 1)] = {pixels(e.left, TexWidth), pixels(e.top, TexHeight),
                                       pixels(e.right - e.left, TexWidth), pixels(e.bottom - e.top, TexHeight)};
  }
  if (table.mst_save(cachePath))
    LogNotice("CFuente3: SaveMultiSpriteTable: '%s'\n", cachePath);
  else
    LogError("CFuente3: SaveMultiSpriteTable: Could not write to file: '%s'\n", cachePath);
}

void CFuente3::SetColor(D3DCOLOR color) { Color = color; }

void CFuente3::SetScale(float sx, float sy) {
  RenderCheck(Quad != nullptr, "grf");
  Quad->ScaleX = sx;
  Quad->ScaleY = sy;
}

float CFuente3::GlyphWidth(int glyph) const {
  const GlyphEdges& e = Glyphs[size_t(glyph)];
  // This test comes before the fixed advance, so an empty glyph has no width even in a fixed-pitch
  // font.
  if (e.left == e.right) return 0.0f;
  const float scale = Quad ? Quad->ScaleX : 1.0f;
  if (FixedWidth) return FixedAdvance * scale;
  // Eight pixels of a texture 256 wide are 0.03125 of it; at scale 0.5 that makes 0.03125 * 0.5 *
  // 256 = 4 units.
  return (e.right - e.left) * scale * float(TexWidth);
}

float CFuente3::GlyphHeight(int glyph) const {
  const GlyphEdges& e = Glyphs[size_t(glyph)];
  return (e.bottom - e.top) * (Quad ? Quad->ScaleY : 1.0f) * float(TexHeight);
}

// The height the Unicode glyphs take after: the glyph stored at the table
// position of the first character's code (the '@' of a font from the space
// on), or the first glyph of a range too short for that.
int CFuente3::UnicodeHeightGlyph() const { return First < GlyphCount() ? First : 0; }

// Decides what the text at p means for both drawing and measuring. The font's own range is tried
// first, so a byte inside it is never read as the start of a Unicode code. Each result consumes at
// least one byte, which keeps the callers' loops moving.
CFuente3::Step CFuente3::Next(const char* p) const {
  const int c = static_cast<unsigned char>(*p);
  if (c >= First && c <= Last && c - First < GlyphCount()) {
    const int g = c - First;
    return {kFontGlyph, 1, g, GlyphWidth(g), GlyphHeight(g)};
  }
  int glyph;
  if (GlyphCount() > 0 && gUnicodeFont.Decode(p, &glyph)) {
    // The Unicode glyph takes its height from a glyph of this font, so that mixed text matches in
    // size. This is why the test above wants at least one glyph.
    const float h = GlyphHeight(UnicodeHeightGlyph()) * UnicodeHeightFactor;
    return {kUnicodeGlyph, 5, glyph, gUnicodeFont.GlyphWidth(glyph, h) * UnicodeWidthFactor, h};
  }
  // An unknown byte is passed over without width, and the text goes on after it.
  return {kSkip, 1, 0, 0.0f, 0.0f};
}

void CFuente3::SnapToPixels(float& x, float& y) const {
  if (!PixelSnap) return;
  // Halves round up: 10.5 becomes 11 and 10.4 becomes 10.
  x = std::floor(x + 0.5f);
  y = std::floor(y + 0.5f);
}

// Walks the text once and draws each glyph stampCount times, each with its own offset and colour,
// before the pen moves on. The offsets do not move the pen, so passes with different stamps line
// up. Returns the pen's final x.
float CFuente3::DrawPass(float x, float y, const char* text, const Stamp* stamps, int stampCount, bool iconColors,
                         CMaterial* fontMaterial, CMaterial* unicodeMaterial) {
  if (!text || !Quad) return x;
  bool fontRefused = false, unicodeRefused = false;
  Grafico2D* uni = gUnicodeFont.Quad();
  // The stamps overwrite the quad's colour, and Print reads its colour from there, so it is put
  // back at the end.
  const D3DCOLOR savedColor = Quad->Color;
  for (const char* p = text; *p;) {
    const Step s = Next(p);
    if (s.kind == kFontGlyph) {
      const GlyphEdges& e = Glyphs[size_t(s.glyph)];
      Quad->U0 = e.left, Quad->V0 = e.top, Quad->U1 = e.right, Quad->V1 = e.bottom;
      const bool icon = iconColors && First < 32 && static_cast<unsigned char>(*p) < 32;
      for (int i = 0; i < stampCount; ++i) {
        const D3DCOLOR c = stamps[i].color;
        // An icon keeps the colours of its picture and takes only the alpha of the stamp:
        // 0x80FF0000 becomes 0x80FFFFFF. Colour 0, which the shadow uses, is left alone so that an
        // icon's shadow does not turn white.
        Quad->Color = icon && c ? (0x00FFFFFFu | (c & 0xFF000000u)) : c;
        Quad->PosX = x + stamps[i].dx;
        Quad->PosY = y + stamps[i].dy;
        AddToBatch(gFontBatch, Quad, fontMaterial, fontRefused);
      }
      x += s.width;
    } else if (s.kind == kUnicodeGlyph) {
      if (gUnicodeFont.SetupGlyph(s.glyph, s.width, s.height)) {
        for (int i = 0; i < stampCount; ++i) {
          uni->Color = stamps[i].color;
          uni->PosX = x + UnicodeOffsetX + stamps[i].dx;
          uni->PosY = y + UnicodeOffsetY + stamps[i].dy;
          AddToBatch(gUnicodeBatch, uni, unicodeMaterial, unicodeRefused);
        }
      }
      // The pen moves even when the glyph could not be set up, and by the same extra unit that
      // Align counts, so aligned text stays where it was measured.
      x += s.width + 1.0f;
    }
    p += s.bytes;
  }
  Quad->Color = savedColor;
  // A batch left open would take the next pass's glyphs with this pass's texture and material.
  gFontBatch.End();
  gUnicodeBatch.End();
  return x;
}

void CFuente3::Print(float x, float y, const char* text) {
  if (!text) return;
  SnapToPixels(x, y);
  const Stamp stamp{0, 0, Quad ? Quad->Color : 0};
  // Only x comes back from the pass, because no character starts a new line.
  CursorX = DrawPass(x, y, text, &stamp, 1, true, nullptr, nullptr);
  CursorY = y;
}

void CFuente3::PrintColor(float x, float y, D3DCOLOR color, const char* text) {
  if (!Quad) return;
  Quad->Color = color;
  Print(x, y, text);
  // Plain Print draws in whatever colour the quad holds, so white is left behind for it.
  Quad->Color = 0xFFFFFF;
}

void CFuente3::PrintWobble(float x, float y, D3DCOLOR color, float scale, const char* text) {
  if (!text || !Quad) return;
  SnapToPixels(x, y);
  Quad->Color = color;
  // Each glyph is stretched one way and squeezed the other, turn about, and
  // grows about its centre; the quad is left at scale (1, 1).
  bool refused = false;
  for (int i = 0; text[i]; ++i) {
    const int c = static_cast<unsigned char>(text[i]);
    // Bytes outside the font's range are skipped, Unicode codes included. They still count in i,
    // so they affect which way the next glyph is stretched.
    if (c < First || c > Last || c - First >= GlyphCount()) continue;
    const int g = c - First;
    const GlyphEdges& e = Glyphs[size_t(g)];
    Quad->U0 = e.left, Quad->V0 = e.top, Quad->U1 = e.right, Quad->V1 = e.bottom;
    Quad->PosX = x;
    Quad->PosY = y;
    if (scale != 1.0f) {
      const bool odd = (i & 1) != 0;
      // At scale 1.25 the glyph at index 0 is 0.8 wide and 1.25 high, and the one at index 1 is
      // 1.25 wide and 0.8 high.
      Quad->ScaleX = odd ? scale : 1.0f / scale;
      Quad->ScaleY = odd ? 1.0f / scale : scale;
      Quad->PosX -= (Quad->ScaleX - 1.0f) * 0.5f * GlyphWidth(g);
      Quad->PosY -= (Quad->ScaleY - 1.0f) * 0.5f * GlyphHeight(g);
    }
    AddToBatch(gFontBatch, Quad, nullptr, refused);
    x += GlyphWidth(g);
  }
  gFontBatch.End();
  Quad->ScaleX = 1.0f;
  Quad->ScaleY = 1.0f;
  Quad->Color = 0xFFFFFF;
}

// Draws the text in three passes that depend on their order: a dark rim of four diagonal copies,
// the body over it, then a glow of fainter and wider rings added on top.
void CFuente3::PrintOutline(float x, float y, D3DCOLOR color, const char* text) {
  if (!text || !Quad) return;
  SnapToPixels(x, y);
  CMaterial* fontOutline = OutlineMaterialFor(0, Quad);
  CMaterial* unicodeOutline = gUnicodeFont.IsLoaded() ? OutlineMaterialFor(1, gUnicodeFont.Quad()) : nullptr;

  RenderResetMaterial();
  const Stamp rim[4] = {{-1, -1, 0xDC000000u}, {-1, 1, 0xDC000000u}, {1, -1, 0xDC000000u}, {1, 1, 0xDC000000u}};
  DrawPass(x, y, text, rim, 4, false, fontOutline, unicodeOutline);

  RenderResetMaterial();
  const Stamp body{0, 0, color};
  DrawPass(x, y, text, &body, 1, false, nullptr, nullptr);

  RenderResetMaterial();
  // With this blend the glow adds to the picture instead of covering the body just drawn.
  SetOutlineBlend(D3DBLEND_ONE);
  // This is the alpha of the colour divided by 7: 255 gives 36, and an alpha below 63 gives less
  // than 9, which is too little for even the first ring.
  const int k = int(color / (7u << 24));
  Stamp glow[7 * 4];
  int stamps = 0;
  for (int ring = 0; ring < 7; ++ring) {
    const float d = 0.5f + 0.4f * float(ring);
    if (d > 3.0f) break;
    // For k = 36 the rings at 0.5, 0.9, 1.3, 1.7 and 2.1 get n = 28, 22, 16, 9 and 3. The ring at
    // 2.5 would get -4 and ends the loop, leaving 20 stamps.
    const int n = k - int(16.0f * d);
    if (n < 1) break;
    const D3DCOLOR c = (color & 0xFFFFFFu) | (D3DCOLOR(n + 6) << 24);
    for (const float sx : {-d, d})
      for (const float sy : {-d, d}) glow[stamps++] = {sx, sy, c};
  }
  if (stamps) DrawPass(x, y, text, glow, stamps, false, fontOutline, unicodeOutline);

  RenderResetMaterial();
  // The materials outlive this call, so the next rim would be drawn additively without this.
  SetOutlineBlend(D3DBLEND_INVSRCALPHA);
  Quad->Color = 0xFFFFFF;
}

// Measures the text with the same steps DrawPass takes, then turns the anchor (x, y) into the top
// left corner for the mode. Null text measures as zero.
void CFuente3::Align(float x, float y, int mode, const char* text, float* position, float* size) {
  RenderCheck(position || size, "pos || dim");
  float width = 0, height = 0;
  // A print at the plain top left position needs no measure, so the walk is skipped for mode 0
  // when no size is asked for.
  if ((size || mode != 0) && text) {
    for (const char* p = text; *p;) {
      const Step s = Next(p);
      if (s.kind == kFontGlyph) width += s.width;
      if (s.kind == kUnicodeGlyph) width += s.width + 1.0f;
      if (s.kind != kSkip) height = std::max(height, s.height);
      p += s.bytes;
    }
  }
  if (size) {
    size[0] = width;
    size[1] = height;
  }
  if (!position) return;
  // The mode is compared as a whole, so a combination not listed is treated as top left. For a
  // text 120 wide anchored at x = 600, right alignment starts it at 480 and centring at 540.
  switch (mode) {
  case FONT_ALIGN_RIGHT: position[0] = x - width, position[1] = y; break;
  case FONT_ALIGN_BOTTOM: position[0] = x, position[1] = y - height; break;
  case FONT_ALIGN_RIGHT | FONT_ALIGN_BOTTOM: position[0] = x - width, position[1] = y - height; break;
  case FONT_ALIGN_CENTER: position[0] = x - width / 2, position[1] = y - height / 2; break;
  default: position[0] = x, position[1] = y; break;
  }
}

void CFuente3::PrintFlags(float x, float y, int flags, D3DCOLOR color, const char* text) {
  float at[2];
  // Only the low 16 bits go to Align, whose switch needs the exact mode.
  Align(x, y, flags & 0xFFFF, text, at, nullptr);
  // Wobble wins when both effects are set. A shadow is not handled here; CFont::PrintV draws it
  // with a call of its own.
  if (flags & FONT_WOBBLE)
    PrintWobble(at[0], at[1], color, WobbleScale, text);
  else if (flags & FONT_OUTLINE)
    PrintOutline(at[0], at[1], color, text);
  else
    PrintColor(at[0], at[1], color, text);
}
