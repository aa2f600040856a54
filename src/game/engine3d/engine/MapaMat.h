#pragma once
#include "game/engine3d/engine/Cadena.h"

class Direct3DTexture8;
class Direct3DDevice8;

// One texture map of a material: the texture file it names, its options,
// offsets and scales, and the texture it has loaded.
class CMapaMat {
public:
  CMapaMat() = default;
  ~CMapaMat();
  CMapaMat(const CMapaMat&) = delete;
  CMapaMat& operator=(const CMapaMat&) = delete;

  // Copies the name, the option bytes and the floats (not the texture).
  void CopyFrom(const CMapaMat& other);
  bool Equals(const CMapaMat& other) const;

  // The map's texture, loaded on demand when `create` is set.
  Direct3DTexture8* GetTexture(bool create);
  // Takes one reference of `texture` (null clears) and its alpha flag.
  void SetTexture(Direct3DTexture8* texture, bool hasAlpha);
  void ReleaseTexture();
  bool HasAlpha() const { return hasAlpha != 0; }

  CCadena Nombre;
  unsigned char filter = 1;     // 0: no mipmap filtering
  unsigned char noAnisotropy = 0;
  unsigned char env2 = 0;       // reflection maps: 1 reflects the view, else the view-space normal
  unsigned char tiling = 3;     // bit 0 repeats in U, bit 1 in V; a clear bit clamps
  float offsetU = 0.0f, offsetV = 0.0f; // also the scroll speeds of an animated map
  float scaleU = 1.0f, scaleV = 1.0f;
  float rotation = 0.0f;
  float amount = 1.0f;
  unsigned char hasAlpha = 0;
  unsigned char biasedBump = 0; // a bump texture stored unsigned (0.5 = flat)
  int state = 0;                // 2: the texture could not be found

private:
  Direct3DTexture8* texture_ = nullptr;
};

// Loads the texture file of a map for the renderer's device; answers the
// texture (one reference for the map) and whether it has an alpha channel, or
// null (logged) when the file is missing or unreadable.
Direct3DTexture8* LoadMapTexture(const char* fileName, bool* hasAlpha);
