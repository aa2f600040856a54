/*
 * Turns an index image into a numbered table of sprite rectangles, stores that table as a small
 * binary file and answers lookups in pixels or texture coordinates. A request enters through
 * sprite_atlas_get, which keeps one CMultiSprite per texture path; a new one reads its cache file
 * or, failing that, scans the index image and writes the cache. Both routes fill Width, Height and
 * SpriteInfo first and derive the kept coordinates last. Entry 0 means the whole texture, so
 * sprite numbers equal palette indices.
 */
#include "game/engine3d/texture/MultiSprite.h"

#include "game/engine3d/texture/ImagePixels.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineFileText.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "platform/Paths.h"

#include <cctype>
#include <cstring>
#include <strings.h>
#include <map>
#include <memory>
#include <string>

GVarInt gvBuildMST("BuildMST", 0, 1, "Build and load MultiSprite MST files (0/1)");

namespace {

// Written by mst_save and matched exactly by mst_load, so changing it makes existing cache files
// rebuild.
constexpr int kMstVersion = 100;
// More entries than any index image can give (palette indices 1..255) and
// than any font range (256 characters and entry 0) mark a damaged cache.
constexpr int kMaxEntries = 257;

// Goes through unsigned char so bytes above 127 don't sign-extend, and widens the top byte before
// shifting because a shift by 24 could overflow int. Bytes 100, 0, 0, 0 give 100.
int32_t ReadLe32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return int32_t(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24);
}
uint16_t ReadLe16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint16_t(b[0] | b[1] << 8);
}
void PutLe32(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(uint32_t(v) >> (8 * i)));
}
void PutLe16(std::string& out, uint16_t v) {
  out.push_back(char(v));
  out.push_back(char(v >> 8));
}

bool DamagedCache(const char* path, const char* why) {
  LogError("CMultiSprite: '%s': %s; the table is built again\n", path, why);
  return false;
}

// Lower case and one slash style let different spellings of a path share one atlas.
std::string AtlasKey(const char* path) {
  std::string key = ToForwardSlashes(path);
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// A null value records a path that gave no table. Growing the map doesn't move the atlases, since
// each lives behind its own pointer.
std::map<std::string, std::unique_ptr<CMultiSprite>>& Atlases() {
  static std::map<std::string, std::unique_ptr<CMultiSprite>> atlases;
  return atlases;
}

} // namespace

void CMultiSprite::Free() {
  SpriteInfo.clear();
  coords_.clear();
  Width = Height = 0;
}

void CMultiSprite::Create(int width, int height, int count) {
  CheckText(SpriteInfo.empty() && count > 0, "!p && num>0");
  Width = width;
  Height = height;
  SpriteInfo.assign(size_t(count), SpriteRect{});
}

// Layout: tag at 0, block size at 4, then version, width, height and count at 8, 12, 16 and 20,
// and 8-byte entries from 24. The block size excludes the first 8 bytes: four entries make a block
// of 16 + 32 = 48 in a file of 56.
bool CMultiSprite::mst_load(const char* path) {
  if (gvBuildMST.value == 0) return false;
  std::string bytes;
  if (!ReadEngineFile(path, bytes)) return false;
  if (bytes.size() < 24 || std::memcmp(bytes.data(), "MST\0", 4) != 0) return DamagedCache(path, "not an MST block");
  const int32_t blockSize = ReadLe32(&bytes[4]);
  // The lower bound also rejects negative sizes before the cast; the 24-byte check above keeps the
  // subtraction from wrapping.
  if (blockSize < 16 || size_t(blockSize) > bytes.size() - 8) return DamagedCache(path, "block size past the end");
  const int32_t version = ReadLe32(&bytes[8]);
  if (version != kMstVersion) return DamagedCache(path, "version is not 100");
  const int32_t width = ReadLe32(&bytes[12]), height = ReadLe32(&bytes[16]), count = ReadLe32(&bytes[20]);
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return DamagedCache(path, "bad texture size");
  if (count <= 0 || count > kMaxEntries || 16 + 8 * size_t(count) > size_t(blockSize))
    return DamagedCache(path, "entry count past the block");
  // Entries are parsed aside, so a damaged file leaves the current table untouched.
  std::vector<SpriteRect> entries(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* e = &bytes[24 + 8 * size_t(i)];
    SpriteRect& r = entries[size_t(i)];
    r = {ReadLe16(e), ReadLe16(e + 2), ReadLe16(e + 4), ReadLe16(e + 6)};
    // The 16-bit values are added as int, so the sums can't wrap. A sprite may touch the right or
    // bottom edge.
    if (r.x + r.cx > width || r.y + r.cy > height) return DamagedCache(path, "a sprite lies outside the texture");
  }
  Free();
  Width = width;
  Height = height;
  SpriteInfo = std::move(entries);
  KeepCoords();
  return true;
}

bool CMultiSprite::mst_save(const char* path) const {
  if (!IsRelativeDataPath(path)) return false;
  // The block is assembled first because its length precedes it in the file.
  std::string block;
  PutLe32(block, kMstVersion);
  PutLe32(block, Width);
  PutLe32(block, Height);
  PutLe32(block, Count());
  for (const SpriteRect& r : SpriteInfo) {
    PutLe16(block, r.x);
    PutLe16(block, r.y);
    PutLe16(block, r.cx);
    PutLe16(block, r.cy);
  }
  // The explicit length keeps the tag's zero byte.
  std::string file("MST\0", 4);
  PutLe32(file, int32_t(block.size()));
  file += block;
  AtomicFileWriter writer(path, "wb");
  if (!writer.File()) return false;
  bool ok = std::fwrite(file.data(), 1, file.size(), writer.File()) == file.size();
  return writer.Commit() && ok;
}

bool CMultiSprite::BuildTable(const char* texturePath) {
  char indexPath[MAX_RUTA];
  if (!ImageSiblingPath(indexPath, texturePath, "&U&D&N.index.bmp")) {
    LogError("CMultiSprite: BuildMultiSpriteTable: File not found: '%s'\n", texturePath);
    return false;
  }
  char extension[MAX_RUTA];
  path_extract(extension, texturePath, PATH_EXTENSION);
  ArgbImage texture;
  std::string error;
  bool haveTexture = false;
  // A .dds texture isn't opened here, so its size goes unchecked against the index image. Another
  // texture that fails to load is logged, and the build goes on with the index image's size.
  if (strcasecmp(extension, ".dds") != 0) {
    haveTexture = LoadArgbImage(texturePath, texture, error);
    if (!haveTexture) LogError("CMultiSprite: BuildMultiSpriteTable: File not found: '%s'\n", texturePath);
  }
  IndexImage index;
  if (!LoadIndexImage(indexPath, index, error)) {
    LogError("CMultiSprite: BuildMultiSpriteTable: File not found: '%s'\n", indexPath);
    return false;
  }
  if (haveTexture && (texture.width != index.width || texture.height != index.height)) {
    LogError("CMultiSprite: '%s' is %dx%d, its texture %dx%d\n", indexPath, index.width, index.height, texture.width,
             texture.height);
    return false;
  }
  // Rectangles hold 16-bit values.
  if (index.width > 0xFFFF || index.height > 0xFFFF) {
    LogError("CMultiSprite: '%s' is too large for an atlas\n", indexPath);
    return false;
  }
  SpriteRect work[256] = {};
  size_t pixels[256] = {};
  int maxIndex = 0;
  for (int y = 0; y < index.height; ++y) {
    const uint8_t* row = index.Row(y);
    for (int x = 0; x < index.width; ++x) {
      const int k = row[x];
      if (k == 0) continue;
      if (k > maxIndex) maxIndex = k;
      ++pixels[k];
      SpriteRect& r = work[k];
      // Zero width means the index is new. Rows are scanned from y = 0, so its first pixel fixes
      // the corner, and the runs along that row and column fix the size. An index first met at
      // (10,4), 3 wide and 2 high, then accepts only x 10 to 12 and y 4 to 5.
      if (r.cx == 0) {
        int cx = 1, cy = 1;
        while (x + cx < index.width && row[x + cx] == k) ++cx;
        while (y + cy < index.height && index.At(x, y + cy) == k) ++cy;
        r = {uint16_t(x), uint16_t(y), uint16_t(cx), uint16_t(cy)};
      } else if (x < r.x || y < r.y || x > r.x + r.cx - 1 || y > r.y + r.cy - 1) {
        LogError("CMultiSprite: '%s': sprite %d is not a filled rectangle (pixel %d,%d)\n", indexPath, k, x, y);
        return false;
      }
    }
  }
  if (maxIndex == 0) {
    LogError("CMultiSprite: '%s' holds no sprite\n", indexPath);
    return false;
  }
  for (int k = 1; k <= maxIndex; ++k) {
    // No counted pixel lies outside its rectangle, so a count equal to the area proves it full: 3
    // by 2 needs 6. An unused index below the highest passes as 0 = 0 and keeps an empty entry.
    if (pixels[k] != size_t(work[k].cx) * work[k].cy) {
      LogError("CMultiSprite: '%s': sprite %d is not a filled rectangle (it has holes)\n", indexPath, k);
      return false;
    }
  }
  // Create requires an empty table, and the extra entry is number 0.
  Free();
  Create(index.width, index.height, maxIndex + 1);
  for (int k = 1; k <= maxIndex; ++k) SpriteInfo[size_t(k)] = work[k];
  KeepCoords();
  return true;
}

// Needs an empty table. False doesn't always mean empty: when only the save fails, the built table
// stays in place, which sprite_atlas_get relies on. BuildMST 0 stops the cache being read, not
// written.
bool CMultiSprite::BuildMultiSpriteTable(const char* texturePath) {
  CheckText(SpriteInfo.empty(), "!SpriteInfo.nElem()");
  char cachePath[MAX_RUTA];
  if (!ImageSiblingPath(cachePath, texturePath, "&U&D&N.mst")) {
    LogError("CMultiSprite: path too long: '%s'\n", texturePath);
    return false;
  }
  if (compare_file_times(cachePath, texturePath, 0) < 0)
    CEngineLog::Warning("WARN: [%s] is older than [%s]", cachePath, texturePath);
  else if (mst_load(cachePath))
    return true;
  LogNotice("CMultiSprite: BuildMultiSpriteTable: Building table: '%s'\n", cachePath);
  if (!BuildTable(texturePath)) return false;
  if (mst_save(cachePath)) return true;
  LogError("CMultiSprite: BuildMultiSpriteTable: Could not write to file: '%s'\n", cachePath);
  return false;
}

// Slow path of GetSpriteMinMax, taken for index 0, an empty table or an entry changed since its
// coordinates were kept. The fresh result isn't stored, so such an entry is computed on each call
// until KeepCoords runs again.
bool CMultiSprite::WorkOutSpriteMinMax(int index, float* texMin, float* texMax) const {
  CheckText(texMin && texMax, "texMin && texMax");
  if (index == 0 || SpriteInfo.empty()) {
    texMin[0] = texMin[1] = 0.0f;
    texMax[0] = texMax[1] = 1.0f;
    return false;
  }
  // The unsigned cast makes a negative index fail too.
  CheckText((unsigned)index < (unsigned)SpriteInfo.size(), "(dword)index<(dword)SpriteInfo.n");
  const SpriteRect& r = SpriteInfo[size_t(index)];
  const SpriteCoords* kept = size_t(index) < coords_.size() ? &coords_[size_t(index)] : nullptr;
  const SpriteCoords c = kept && kept->width == Width && kept->height == Height &&
                                 std::memcmp(&kept->from, &r, sizeof r) == 0
                             ? *kept
                             : CoordsOf(r, Width, Height);
  texMin[0] = c.min[0];
  texMin[1] = c.min[1];
  texMax[0] = c.max[0];
  texMax[1] = c.max[1];
  return true;
}

// The maximum is the edge just past the last pixel. In a 256x128 texture, a sprite at (64,64) of
// 32x16 gives 0.25, 0.5 to 0.375, 0.625. Width and height must not be zero.
CMultiSprite::SpriteCoords CMultiSprite::CoordsOf(const SpriteRect& r, int width, int height) {
  return SpriteCoords{r, width, height, {float(r.x) / float(width), float(r.y) / float(height)},
                      {float(r.x + r.cx) / float(width), float(r.y + r.cy) / float(height)}};
}

// Must follow any change to the size or entries, as it copies both into each record for the later
// match.
void CMultiSprite::KeepCoords() {
  coords_.resize(SpriteInfo.size());
  for (size_t i = 0; i < SpriteInfo.size(); ++i) coords_[i] = CoordsOf(SpriteInfo[i], Width, Height);
}

bool CMultiSprite::GetSpriteSize(int index, int* cx, int* cy) const {
  CheckText(cx && cy, "cx && cy");
  if (index == 0 || SpriteInfo.empty()) {
    *cx = Width;
    *cy = Height;
    return false;
  }
  CheckText((unsigned)index < (unsigned)SpriteInfo.size(), "(dword)index<(dword)SpriteInfo.n");
  *cx = SpriteInfo[size_t(index)].cx;
  *cy = SpriteInfo[size_t(index)].cy;
  return true;
}

// Null means either not requested yet or requested without success; nothing is built.
CMultiSprite* sprite_atlas_find(const char* texturePath) {
  auto it = Atlases().find(AtlasKey(texturePath));
  return it == Atlases().end() ? nullptr : it->second.get();
}

CMultiSprite* sprite_atlas_get(const char* texturePath) {
  const std::string key = AtlasKey(texturePath);
  auto it = Atlases().find(key);
  if (it != Atlases().end()) return it->second.get();
  auto atlas = std::make_unique<CMultiSprite>();
  // A table that could not be cached is still used.
  if (!atlas->BuildMultiSpriteTable(texturePath) && atlas->Count() == 0) atlas.reset();
  // A failure is stored as null too, so the files aren't tried again on each request.
  return (Atlases()[key] = std::move(atlas)).get();
}

// Pointers handed out earlier become invalid. Remembered failures go as well, so the next request
// tries those files again.
void sprite_atlases_free() { Atlases().clear(); }
