#pragma once

// The sprite handle game code draws pictures with: a positioned, scaled,
// tinted image drawn as a screen quad, optionally one frame of the image's
// sprite atlas. Coordinates are those of the virtual screen unless a flag
// asks for device pixels.

#include "platform/device/D3DTypes.h"

class CMultiSprite;
class Grafico2D;

// Creation flags.
enum Sprite2DFlag : unsigned {
  SPR2D_DEVICE_POS = 0x1,     // position in device pixels
  SPR2D_DEVICE_SIZE = 0x2,    // size in device pixels
  SPR2D_UNIT_SCALE = 0x4,     // size from the scale alone
  SPR2D_CENTERED = 0x8,       // pivot at the centre
  SPR2D_ALPHA_REF = 0x20,     // alpha reference 128
  SPR2D_ATLAS = 0x40,         // the image has a sprite atlas
  SPR2D_ZMASK = 0x1000,       // writes depth (a mask for later sprites)
  SPR2D_HALF_SCALE = 0x10000, // 2D scale (0.5, 0.5)
  SPR2D_UNIT_2D_SCALE = 0x20000,
  SPR2D_OWN_MATERIAL = 0x40000
};

// Blend modes 0 to 6: rows of mode number, source factor, destination factor.
constexpr int BLENDMODE_NUM_MODES = 7;
constexpr int BLENDMODE_ADD_ONE = 1;
extern const int BlendModeTable[BLENDMODE_NUM_MODES][3];

// Live sprite handles; none may be alive when a level starts or ends.
extern int CountSprite2D;

class CSprite2D {
public:
  // Blend mode 3 (source alpha over the screen), no opacity image.
  CSprite2D(const char* image, unsigned flags);
  CSprite2D(const char* image, const char* opacity, unsigned flags);
  CSprite2D(const char* image, const char* opacity, int blendMode, unsigned flags);
  ~CSprite2D();
  CSprite2D(const CSprite2D&) = delete;
  CSprite2D& operator=(const CSprite2D&) = delete;

  int GetFrameCount() const;
  void GetFrameSize(int frame, int* width, int* height) const;
  // Whether the atlas has that frame (frame 0 is the whole image, no frame).
  bool HasFrame(int frame) const;
  // The atlas frame and true; frame 0, a frame the atlas does not have, or
  // any frame without an atlas: the sprite's own rectangle and false.
  bool GetFrameTexCoords(int frame, float* texMin, float* texMax) const;
  void Draw(float x, float y);
  // One atlas frame; the sprite's own rectangle is drawn again afterwards.
  void DrawFrame(int frame, float x, float y);
  // Quarter turns and mirror (bit 1 swaps u, bit 2 swaps v) stay in effect.
  void DrawFrameEx(int frame, float x, float y, int rotate, int mirror);
  // Type 0 the quad; 4, 5 and 6 a triangle list, strip or fan of `count`
  // vertices at `positions` (units of the sprite's size) with the sprite's
  // material; any other type is logged and draws nothing.
  void DrawPrimitive(const float* positions, const float* texCoords, const D3DCOLOR* colors, int count, int type);

  float PosX = 0, PosY = 0;
  float PivotX = 0, PivotY = 0;
  float ScaleX = 1, ScaleY = 1;
  float Scale2DX = 1, Scale2DY = 1;
  unsigned char DevicePos = 0, DeviceSize = 0, UnitScale = 0;
  float TexMin[2] = {0, 0}, TexMax[2] = {1, 1};
  D3DCOLOR Color = 0xFFFFFF;
  int Mirror = 0;
  Grafico2D* Sprite = nullptr;
  int Frame = 0;
  CMultiSprite* MultiSprite = nullptr;

private:
  void Load(const char* image, const char* opacity, int blendMode, unsigned flags);
  // Copies the handle's fields into the quad before a draw.
  void Sync();
};
