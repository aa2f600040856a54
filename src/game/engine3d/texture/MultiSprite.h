#pragma once

// Sprite atlases: one texture holding many small pictures ("sprites") and
// the table of their rectangles by number. The table is built from an index
// image beside the texture ("<name>.index.bmp", each sprite painted with its
// own palette index 1..255) and cached beside it as "<name>.mst"; later runs
// read the cache unless the texture is newer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class GVarInt;
extern GVarInt gvBuildMST;

struct SpriteRect {
  uint16_t x = 0, y = 0, cx = 0, cy = 0;
};

class CMultiSprite {
public:
  void Free();
  // Loads the cache or builds the table from the index image and saves it.
  // False (logged) when neither gives a table.
  bool BuildMultiSpriteTable(const char* texturePath);
  // Texture coordinates of a sprite; index 0 or an empty table: the whole
  // texture and false. Particles ask it many times a frame: the coordinates
  // kept for the sprite are read here, anything else is worked out aside.
  bool GetSpriteMinMax(int index, float* texMin, float* texMax) const {
    const SpriteCoords* kept = texMin && texMax ? KeptCoords(index) : nullptr;
    if (!kept) return WorkOutSpriteMinMax(index, texMin, texMax);
    texMin[0] = kept->min[0];
    texMin[1] = kept->min[1];
    texMax[0] = kept->max[0];
    texMax[1] = kept->max[1];
    return true;
  }
  // Pixel size; index 0 or an empty table: the texture's size and false.
  bool GetSpriteSize(int index, int* cx, int* cy) const;
  // The cache file: false when it is missing, switched off (BuildMST 0) or
  // damaged (logged); never trusted beyond its own bytes.
  bool mst_load(const char* path);
  bool mst_save(const char* path) const;
  // Builds the table from the index image; false (logged) when that image is
  // missing, does not match the texture or holds a sprite that is not a
  // filled rectangle.
  bool BuildTable(const char* texturePath);
  // Sets an empty table to `count` zero entries for a texture of that size.
  void Create(int width, int height, int count);

  int Count() const { return int(SpriteInfo.size()); }

  int Width = 0, Height = 0;
  // Entry 0 stands for the whole texture and is never a real sprite.
  std::vector<SpriteRect> SpriteInfo;

private:
  // Each sprite's texture coordinates as worked out when the table was
  // read or built (particles ask for them many times a frame), with the
  // rectangle and texture size they came from: an entry changed in place
  // since then is worked out afresh.
  struct SpriteCoords {
    SpriteRect from;
    int width, height;
    float min[2], max[2];
  };
  static SpriteCoords CoordsOf(const SpriteRect& r, int width, int height);
  // The kept coordinates of a real sprite (not 0) while its entry and the
  // texture size are still the ones they came from; null otherwise.
  const SpriteCoords* KeptCoords(int index) const {
    const size_t i = size_t(index);
    if (index <= 0 || i >= SpriteInfo.size() || i >= coords_.size()) return nullptr;
    const SpriteCoords& c = coords_[i];
    return c.width == Width && c.height == Height && std::memcmp(&c.from, &SpriteInfo[i], sizeof c.from) == 0
               ? &c
               : nullptr;
  }
  bool WorkOutSpriteMinMax(int index, float* texMin, float* texMax) const;
  void KeepCoords();
  std::vector<SpriteCoords> coords_;
};

// The atlas of a texture file, shared by every quad and sprite drawn from it;
// built on first request. Null when the file has no atlas.
CMultiSprite* sprite_atlas_get(const char* texturePath);
// The atlas already built for the file, or null.
CMultiSprite* sprite_atlas_find(const char* texturePath);
// Drops every atlas (with the engine's textures, at the end of a level).
void sprite_atlases_free();
