/*
 * Maps character codes to glyphs of one atlas image and sets up a shared quad to draw them. Load
 * reads the code table and the atlas; Decode then turns an escaped character into a glyph number,
 * which GlyphWidth measures and SetupGlyph places in the quad. Glyph 0 stands for a character that
 * cannot be drawn.
 */
#include "game/engine3d/screen/UnicodeFont.h"

#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/EngineFileExists.h"
#include "game/engine3d/util/EngineFileText.h"
#include "game/global/Log.h"

#include <string>

UnicodeFont gUnicodeFont;

namespace {

constexpr const char* kTable = "2D/Fonts/Unicode.alpha.uct";
constexpr const char* kImage = "2D/Fonts/Unicode.alpha.tga";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the low byte first: 0x41 0x30 gives 0x3041. Both bytes must lie inside the string.
uint16_t CodeAt(const std::string& s, size_t at) {
  return uint16_t(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

} // namespace

UnicodeFont::~UnicodeFont() { Free(); }

void UnicodeFont::Load() {
  Free();
  if (!EngineFileExists(kTable)) return;
  std::string bytes;
  if (!ReadEngineFile(kTable, bytes) || bytes.size() < 4) {
    LogError("UnicodeFont: '%s' is too short\n", kTable);
    return;
  }
  const uint16_t first = CodeAt(bytes, 0), last = CodeAt(bytes, 2);
  // Codes 0x3041 to 0x3043 give a count of 3 and need 4 + 6 = 10 bytes. A reversed range wraps
  // this value, so it is tested before the count is used.
  const size_t count = size_t(last) - first + 1;
  if (first == 0 || last < first || bytes.size() < 4 + 2 * count) {
    LogError("UnicodeFont: '%s' holds no valid code range\n", kTable);
    return;
  }
  CMultiSprite* atlas = sprite_atlas_get(kImage);
  if (!atlas) {
    LogError("UnicodeFont: '%s' has no glyph table\n", kImage);
    return;
  }
  // Members are filled after all checks, so a failed load leaves the font as Free emptied it.
  map_.resize(count);
  for (size_t i = 0; i < count; ++i) map_[i] = CodeAt(bytes, 4 + 2 * i);
  firstCode_ = first;
  lastCode_ = last;
  atlas_ = atlas;
  quad_ = new Grafico2D(kImage, nullptr, GRF2D_VIRTUAL_POS | GRF2D_VIRTUAL_SIZE);
}

void UnicodeFont::Free() {
  delete quad_;
  quad_ = nullptr;
  // The atlas is just forgotten, while the quad is owned and deleted.
  atlas_ = nullptr;
  map_.clear();
  firstCode_ = lastCode_ = 0;
}

bool UnicodeFont::Decode(const char* text, int* glyph) const {
  if (!IsLoaded() || !text || text[0] != 0x01) return false;
  int code = 0;
  for (int i = 1; i <= 4; ++i) {
    // A text that ends early stops here, since its terminator is not a hex digit, and nothing past
    // it is read.
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    code = code * 16 + digit;
  }
  *glyph = code < firstCode_ || code > lastCode_ ? 0 : map_[size_t(code - firstCode_)];
  // A code outside the table still counts as decoded, with glyph 0. With a first code of 0x3041,
  // "3042" picks map_[1].
  return true;
}

bool UnicodeFont::SetupGlyph(int glyph, float width, float height) {
  if (!IsLoaded() || glyph <= 0 || glyph >= atlas_->Count()) return false;
  const SpriteRect& r = atlas_->SpriteInfo[size_t(glyph)];
  if (r.cx == 0 || r.cy == 0) return false;
  quad_->U0 = float(r.x) / float(atlas_->Width);
  quad_->V0 = float(r.y) / float(atlas_->Height);
  quad_->U1 = float(r.x + r.cx) / float(atlas_->Width);
  quad_->V1 = float(r.y + r.cy) / float(atlas_->Height);
  // The scale is relative to the glyph's pixels: one of 16 x 32 drawn at 8 x 16 gets 0.5 both
  // ways.
  quad_->ScaleX = width / float(r.cx);
  quad_->ScaleY = height / float(r.cy);
  return true;
}

float UnicodeFont::GlyphWidth(int glyph, float height) const {
  if (!IsLoaded() || glyph <= 0 || glyph >= atlas_->Count()) return 0.0f;
  const SpriteRect& r = atlas_->SpriteInfo[size_t(glyph)];
  // Keeps the proportions: a 16 x 32 glyph at height 24 is 12 wide.
  return r.cy ? float(r.cx) * height / float(r.cy) : 0.0f;
}
