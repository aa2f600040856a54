#pragma once
#include "game/engine3d/texture/Bmp.h"

class CMapaMat;
class Direct3DTexture8;

// A procedural effect that redraws a map's texture: lava distortion, a
// scrolling blend, or a render target's texture in place of the map's own.
class CTexFX {
public:
  virtual ~CTexFX() = default;
  // Called each time the renderer binds the map.
  virtual void Update(CMapaMat* map) {}
  // The texture to bind instead of the map's own, or null.
  virtual Direct3DTexture8* GetTexture() { return nullptr; }
};

// The effect kind named by a tag in the map's name; 0 when none.
unsigned char texfx_kind(const char* name);
// The effect of the kind for a map whose texture is loaded; null (logged)
// for an unknown kind or an image the effect cannot use.
CTexFX* texfx_create(unsigned char kind, CMapaMat* map);
