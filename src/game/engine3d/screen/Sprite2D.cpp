/*
 * Draws an image through one owned Grafico2D quad. The constructors meet in Load, which turns the
 * creation flags into handle fields and material options. The public fields can then be changed
 * freely, because the draw calls run Sync first to copy them into the quad. Frame and Mirror
 * choose the texture rectangle at that moment, while rotation is kept in the quad itself.
 */
#include "game/engine3d/screen/Sprite2D.h"

#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

#include <utility>

// Load uses the mode as the row index and checks it against the first column, so the rows must
// stay in the order of their numbers.
const int BlendModeTable[BLENDMODE_NUM_MODES][3] = {
    {0, D3DBLEND_ONE, D3DBLEND_ZERO},          {1, D3DBLEND_ONE, D3DBLEND_ONE},
    {2, D3DBLEND_SRCALPHA, D3DBLEND_ONE},      {3, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {4, D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA}, {5, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
    {6, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
};

int CountSprite2D = 0;

namespace {

constexpr int kDefaultBlendMode = 3;

// Sprite flags that are options of the quad's material.
unsigned MaterialOptions(unsigned flags) {
  // Pairs a sprite flag with its material option; flags missing from this table do not reach the
  // material.
  static const std::pair<unsigned, unsigned> kMap[] = {
      {0x10, GRF2D_WRAP},   {SPR2D_ATLAS, GRF2D_ATLAS},   {0x100, GRF2D_LOAD_OPTION},
      {SPR2D_ZMASK, GRF2D_ZWRITE}, {0x2000, GRF2D_ZLESS}, {SPR2D_OWN_MATERIAL, GRF2D_OWN_MATERIAL},
  };
  unsigned options = 0;
  for (const auto& [sprite, material] : kMap)
    if (flags & sprite) options |= material;
  return options;
}

} // namespace

CSprite2D::CSprite2D(const char* image, unsigned flags) { Load(image, nullptr, kDefaultBlendMode, flags); }

CSprite2D::CSprite2D(const char* image, const char* opacity, unsigned flags) {
  Load(image, opacity, kDefaultBlendMode, flags);
}

CSprite2D::CSprite2D(const char* image, const char* opacity, int blendMode, unsigned flags) {
  Load(image, opacity, blendMode, flags);
}

CSprite2D::~CSprite2D() {
  CheckText(CountSprite2D > 0, "CountSprite2D > 0");
  --CountSprite2D;
  // Just the quad is owned. The atlas was looked up in Load and is left alone.
  delete Sprite;
}

void CSprite2D::Load(const char* image, const char* opacity, int blendMode, unsigned flags) {
  // Counted before the checks so that it pairs with the decrement in the destructor.
  ++CountSprite2D;
  CheckText(!Sprite, "!Sprite");
  // A mode from a data file or a script that names none is drawn as mode 0.
  if (blendMode < 0 || blendMode >= BLENDMODE_NUM_MODES || BlendModeTable[blendMode][0] != blendMode) {
    CEngineLog::Error("CSprite2D: '%s': blending mode %d is none (0 to %d); 0 is used", image ? image : "", blendMode,
                      BLENDMODE_NUM_MODES - 1);
    blendMode = 0;
  }
  if (blendMode == BLENDMODE_ADD_ONE && (flags & SPR2D_ZMASK))
    LogWarning("CSprite2D: SPR2D_ZMASK: BLENDMODE_ADD_ONE does not use alpha test\n");
  DevicePos = (flags & SPR2D_DEVICE_POS) ? 1 : 0;
  DeviceSize = (flags & SPR2D_DEVICE_SIZE) ? 1 : 0;
  UnitScale = (flags & SPR2D_UNIT_SCALE) ? 1 : 0;
  if (flags & SPR2D_CENTERED) PivotX = PivotY = 0.5f;
  const float scale2D = (flags & SPR2D_HALF_SCALE) ? 0.5f : 1.0f;
  Scale2DX = Scale2DY = scale2D;
  // Multiplying by 4 moves 0x20 to 0x80, an alpha reference of 128. The bits 0x40 and 0x80 move to
  // 0x100 and 0x200 and are cut off by the mask, so SPR2D_ATLAS does not alter the reference.
  const int alphaReference = ((flags & 0xE0) * 4) & 0xFF;
  Sprite = new Grafico2D;
  Sprite->SetMaterial(image, opacity, BlendModeTable[blendMode][1], BlendModeTable[blendMode][2], alphaReference,
                      MaterialOptions(flags));
  // Without the atlas flag MultiSprite stays null, and HasFrame then refuses all frames.
  // GetFrameCount and GetFrameSize check for an atlas, so callers need one.
  if (flags & SPR2D_ATLAS) MultiSprite = sprite_atlas_find(image);
}

int CSprite2D::GetFrameCount() const {
  CheckText(MultiSprite, "MultiSprite");
  return MultiSprite->Count();
}

// Frame 0 is excluded: with a count of 10 the valid frames are 1 to 9.
bool CSprite2D::HasFrame(int frame) const { return MultiSprite && frame > 0 && frame < MultiSprite->Count(); }

void CSprite2D::GetFrameSize(int frame, int* width, int* height) const {
  CheckText(MultiSprite, "MultiSprite");
  // A frame the atlas does not have is measured as frame 0, the whole image.
  MultiSprite->GetSpriteSize(HasFrame(frame) ? frame : 0, width, height);
}

bool CSprite2D::GetFrameTexCoords(int frame, float* texMin, float* texMax) const {
  // Frame numbers come from scripts and data (a scorer's sprite index): one
  // the image does not have draws the whole image.
  if (HasFrame(frame) && MultiSprite->GetSpriteMinMax(frame, texMin, texMax)) return true;
  texMin[0] = TexMin[0], texMin[1] = TexMin[1];
  texMax[0] = TexMax[0], texMax[1] = TexMax[1];
  return false;
}

void CSprite2D::Sync() {
  CheckText(Sprite, "Sprite");
  Grafico2D& q = *Sprite;
  q.PosX = PosX;
  q.PosY = PosY;
  q.PivotX = PivotX;
  q.PivotY = PivotY;
  q.ScaleX = ScaleX;
  q.ScaleY = ScaleY;
  // With UnitScale the 2D scale is left out and the size is 1, so ScaleX and ScaleY alone set the
  // extent.
  q.SizeX = UnitScale ? 1.0f : Scale2DX;
  q.SizeY = UnitScale ? 1.0f : Scale2DY;
  q.VirtualPos = DevicePos ? 0 : 1;
  q.VirtualSize = DeviceSize ? 0 : 1;
  q.UnitSize = UnitScale;
  q.Color = Color;
  float mn[2], mx[2];
  GetFrameTexCoords(Frame, mn, mx);
  // Mirroring swaps the ends of the texture range, not the quad's corners: u from 0.25 to 0.5
  // becomes 0.5 to 0.25. The swap works on the local copies, so TexMin and TexMax keep their
  // values.
  if (Mirror & 1) std::swap(mn[0], mx[0]);
  if (Mirror & 2) std::swap(mn[1], mx[1]);
  q.U0 = mn[0], q.V0 = mn[1], q.U1 = mx[0], q.V1 = mx[1];
}

void CSprite2D::Draw(float x, float y) {
  PosX = x;
  PosY = y;
  Sync();
  Sprite->Render();
}

void CSprite2D::DrawFrame(int frame, float x, float y) {
  Frame = frame;
  Draw(x, y);
  // A frame number put in Frame by the caller beforehand is lost here.
  Frame = 0;
}

void CSprite2D::DrawFrameEx(int frame, float x, float y, int rotate, int mirror) {
  CheckText(rotate >= 0 && rotate <= 3, "rotate>=0 && rotate<=3");
  CheckText(mirror >= 0 && mirror <= 3, "mirror>=0 && mirror<=3");
  CheckText(Sprite, "Sprite");
  // Sync does not copy Rotation, so it is written straight to the quad and lasts until the next
  // DrawFrameEx. Mirror lasts because nothing here resets it.
  Sprite->Rotation = (unsigned char)rotate;
  Mirror = mirror;
  DrawFrame(frame, x, y);
}

void CSprite2D::DrawPrimitive(const float* positions, const float* texCoords, const D3DCOLOR* colors, int count,
                              int type) {
  // No position is passed in, so PosX and PosY apply as last set. Syncing first gives the quad and
  // the triangle paths the same current fields.
  Sync();
  if (type == 0) {
    Sprite->Render();
    return;
  }
  if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN) {
    LogError("ERROR: CSprite2D: Unsupported primitive type: %d\n", type);
    return;
  }
  Sprite->Draw(positions, texCoords, colors, count, type);
}
