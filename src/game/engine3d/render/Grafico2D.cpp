/*
 * Turns image files into materials and draws them as screen rectangles, either one at a time or
 * collected in batches. SetMaterial finds or makes a material in ListaMat; GetLayout, Place and
 * MakeRect then turn the graphic's fields into four vertices. Render and Draw send these to the
 * device at once, while Grafico2DBatch stores them and, once closed, waits in gPending.
 * Flush2DPending draws the waiting batches in order, and gFlushing keeps the material changes made
 * during that from starting another flush. Waiting batches point to their graphic, so a graphic
 * flushes them before it changes or loses its material.
 */
#include "game/engine3d/render/Grafico2D.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/texture/FrameCounter.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "platform/device/Device.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace {

// Texture corner shown by each strip vertex, per quarter turn.
constexpr int kRotationCorners[4][4] = {{0, 1, 2, 3}, {2, 0, 3, 1}, {3, 2, 1, 0}, {1, 3, 0, 2}};

// Quads of one batched draw: their vertices must fit 16-bit indices.
constexpr size_t kMaxBatchQuads = 8192;

// With diffuseMod4x set, each colour channel is divided by four and alpha is kept: 0x80FFFFFF
// becomes 0x803F3F3F. The mask removes the bits that the shift pushes from one channel into the
// next.
D3DCOLOR DeviceColor(D3DCOLOR c) {
  if (!gRenderSettings.diffuseMod4x) return c;
  return (c & 0xFF000000u) | ((c >> 2) & 0x003F3F3Fu);
}

const WORD* QuadIndices() {
  static const std::vector<WORD> indices = [] {
    std::vector<WORD> list;
    list.reserve(kMaxBatchQuads * 6);
    // Quad 1 gives 4, 5, 6 and 6, 5, 7: the same two triangles a strip of its four vertices would
    // make. The last quad ends at index 8191 * 4 + 3 = 32767, which fits a WORD.
    for (size_t q = 0; q < kMaxBatchQuads; ++q) {
      const WORD b = WORD(q * 4);
      for (WORD i : {WORD(b), WORD(b + 1), WORD(b + 2), WORD(b + 2), WORD(b + 1), WORD(b + 3)}) list.push_back(i);
    }
    return list;
  }();
  return indices.data();
}

unsigned gDrawCalls = 0;

void CountDrawn(int triangles, int vertices) {
  ++gDrawCalls;
  RenderStats.counters[kStatTriangles] += triangles;
  RenderStats.counters[kStatVertices] += vertices;
}

void CheckCanDraw(const CMaterial* material) {
  RenderCheck(_pd3dDevice != nullptr, "pd3dDevice");
  RenderCheck(material != nullptr, "Mat");
}

} // namespace

Grafico2D::Grafico2D() = default;

// The two virtual-screen flags take effect only here; a later SetImage or SetMaterial ignores them
// and leaves VirtualPos and VirtualSize as they are.
Grafico2D::Grafico2D(const char* image, const char* opacity, unsigned flags) {
  SetImage(image, opacity, flags);
  VirtualPos = (flags & GRF2D_VIRTUAL_POS) ? 1 : 0;
  VirtualSize = (flags & GRF2D_VIRTUAL_SIZE) ? 1 : 0;
  OwnMaterial = (flags & GRF2D_OWN_MATERIAL) ? 1 : 0;
}

Grafico2D::~Grafico2D() { Free(); }

// Mat and FrameCounter are forgotten, not deleted. Call Free first if the graphic may hold an own
// material or a counter, or nothing will own them any more.
void Grafico2D::Reset() {
  PosX = PosY = PivotX = PivotY = 0;
  ScaleX = ScaleY = SizeX = SizeY = 1;
  VirtualPos = VirtualSize = Centered = UnitSize = OwnMaterial = 0;
  Rotation = 0;
  U0 = V0 = 0;
  U1 = V1 = 1;
  Color = 0x00FFFFFF;
  Mat = nullptr;
  FrameCounter = nullptr;
}

void Grafico2D::SetImage(const char* image, const char* opacity, unsigned flags) {
  SetMaterial(image, opacity, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, flags);
}

void Grafico2D::SetMaterial(const char* image, const char* opacity, int srcBlend, int destBlend, int alpha,
                            unsigned flags) {
  Flush2DPending();
  Free();
  // The wanted material is first described in a local object, so that it can be compared with the
  // existing ones before anything is added to the list.
  CMaterial local;
  local.Nombre.Set(image);
  CMapaMat* texture = local.SetMapFile(MAPA_TEXTURA, image);
  if (opacity && *opacity) local.SetMapFile(MAPA_OPACIDAD, opacity);
  MaterialParams& p = local.params;
  p.orig = srcBlend;
  p.dest = destBlend;
  p.diffuse.a = (unsigned char)alpha;
  p.dif_alpha = alpha != 0;
  p.lighting = 0;
  p.fog = 0;
  p.zwrite = (flags & GRF2D_ZWRITE) ? 1 : 0;
  p.zfunc = (flags & GRF2D_ZLESS) ? D3DCMP_LESS : D3DCMP_ALWAYS;
  p.atrib = MAT_ENGINE_OWNED | ((flags & GRF2D_ALPHA_TEST) ? MAT_ALPHA_TEST : 0);
  if (texture) {
    texture->filter = 0;
    if (!(flags & GRF2D_WRAP)) texture->tiling = 0;
    // Screen images that must keep every pixel stay out of the DDS build.
    if (flags & GRF2D_LOAD_OPTION) texture->uncompressed = 1;
  }
  // The flag only ever switches OwnMaterial on. Once set, it stays for later SetMaterial calls
  // until Reset clears it.
  if (flags & GRF2D_OWN_MATERIAL) {
    p.atrib |= MAT_NOT_SHAREABLE;
    OwnMaterial = 1;
  }
  // An own material skips the search because Free deletes it; if it were one found in the list,
  // other graphics would be left with a dead pointer.
  CMaterial* material = OwnMaterial ? nullptr : ListaMat.FindEqual(local);
  if (!material) {
    material = new CMaterial;
    material->CopyFrom(local);
    ListaMat.Append(material);
  }
  // Without a device (while a level's world is created) the textures load
  // with the device objects.
  if (_pd3dDevice) material->LoadTextures(_pd3dDevice);
  Mat = material;
  // Does nothing if the map has no frames yet; ApplyMaterial tries again at each draw.
  StartOwnFrameCounter();
  if ((flags & GRF2D_ATLAS) && image) sprite_atlas_get(image);
}

void Grafico2D::Free() {
  // Batches waiting to be drawn may hold this graphic.
  Flush2DPending();
  if (Mat && OwnMaterial) {
    // Unsets the current material first, so that the one about to be deleted is not still in use.
    MatLog(nullptr, -1);
    ListaMat.DeleteMaterial(Mat);
  }
  Mat = nullptr;
  delete FrameCounter;
  FrameCounter = nullptr;
}

void Grafico2D::StartOwnFrameCounter() {
  CMapaMat* map = Mat ? Mat->mapa[MAPA_TEXTURA] : nullptr;
  if (FrameCounter || !map || !map->AnimMat) return;
  FrameCounter = new CFrameCounter(*map->AnimMat);
  FrameCounter->Start();
}

void Grafico2D::ApplyMaterial() {
  CMapaMat* map = Mat ? Mat->mapa[MAPA_TEXTURA] : nullptr;
  // The map's frames load with the device: the copy starts at the first draw
  // after that.
  StartOwnFrameCounter();
  if (!FrameCounter || !map->AnimMat) {
    MatLog(Mat, 0);
    return;
  }
  // The map may be shared by several graphics, so this graphic's counter stands in only while the
  // material is set. The shared counter must go back afterwards: Free deletes FrameCounter, and
  // the map would otherwise keep pointing to it.
  CFrameCounter* const shared = map->AnimMat;
  map->AnimMat = FrameCounter;
  MatLog(Mat, 0);
  map->AnimMat = shared;
}

bool Grafico2D::GetLayout(Layout& out) const {
  // With a texture size of 1, SizeX and SizeY are the drawn size themselves, and no texture has to
  // be loaded.
  if (UnitSize) {
    out.texWidth = out.texHeight = 1;
  } else {
    CMapaMat* map = Mat ? Mat->mapa[MAPA_TEXTURA] : nullptr;
    Direct3DTexture8* texture = map ? map->GetTexture(true) : nullptr;
    D3DSURFACE_DESC desc{};
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc))) return false;
    out.texWidth = float(desc.Width);
    out.texHeight = float(desc.Height);
  }
  float virtualWidth, virtualHeight;
  GetVirtualScreen(virtualWidth, virtualHeight);
  // If the scene is 1280 pixels wide and the virtual screen 640 units, sx is 2 and a virtual
  // position of 100 lands at pixel 200.
  out.sx = float(obt_ancho_render()) / virtualWidth;
  out.sy = float(obt_alto_render()) / virtualHeight;
  return true;
}

Grafico2D::Placement Grafico2D::Place(const Layout& l, float width, float height) const {
  Placement p;
  // Direct3D 8 has pixel centres at whole coordinates, so the rectangle moves half a pixel left
  // and up to line texels up with pixels.
  p.x = (VirtualPos ? PosX * l.sx : PosX) - 0.5f;
  const float y0 = VirtualPos ? PosY * l.sy : PosY;
  p.w = width;
  p.h = height;
  // An odd quarter turn swaps the sides before the virtual scaling, so that each side is scaled by
  // the factor of the axis it finally lies on.
  if (Rotation & 1) std::swap(p.w, p.h);
  if (VirtualSize) {
    p.w *= l.sx;
    p.h *= l.sy;
  }
  float above;
  // Centered overrides both pivots. A pivot is a fraction of the drawn size: PosX 100, width 40
  // and PivotX 0.25 put the left edge at 99.5 - 10 = 89.5.
  if (Centered) {
    p.x -= p.w * 0.5f;
    above = p.h * 0.5f;
  } else {
    p.x -= p.w * PivotX;
    above = p.h * PivotY;
  }
  p.y = y0 - 0.5f - above;
  return p;
}

void Grafico2D::MakeRect(const Layout& l, Vertex2D out[4]) const {
  // The size follows the part of the texture shown: U0 = 0.25 and U1 = 0.5 of 256 texels give 64
  // pixels. The absolute value lets U1 lie below U0, which mirrors the picture without a negative
  // width.
  const Placement p = Place(l, SizeX * ScaleX * l.texWidth * std::fabs(U1 - U0),
                            SizeY * ScaleY * l.texHeight * std::fabs(V1 - V0));
  const float corners[4][2] = {{U0, V0}, {U1, V0}, {U0, V1}, {U1, V1}};
  const float xs[4] = {p.x, p.x + p.w, p.x, p.x + p.w}, ys[4] = {p.y, p.y, p.y + p.h, p.y + p.h};
  const D3DCOLOR color = DeviceColor(Color);
  // With Rotation 1 the top left vertex shows texture corner 2, the bottom left one, so the
  // picture turns clockwise. The mask makes 4 equal to 0.
  const int* r = kRotationCorners[Rotation & 3];
  for (int k = 0; k < 4; ++k) out[k] = {xs[k], ys[k], 0.0f, 1.0f, color, 0, corners[r[k]][0], corners[r[k]][1]};
}

int Grafico2D::Render() { return Draw(nullptr, nullptr, nullptr, 0, 0); }

int Grafico2D::Draw(const float* positions, const float* texCoords, const D3DCOLOR* colors, int count, int type) {
  if (bEngineDedicated) return 0;
  CheckCanDraw(Mat);
  // Setting the material also draws the waiting batches, so earlier 2D output stays beneath this
  // one.
  ApplyMaterial();
  Layout l;
  if (!GetLayout(l)) return 0;
  Direct3DDevice8* d = _pd3dDevice;
  d->SetVertexShader(kVertex2DFvf);
  if (type == 0) {
    Vertex2D quad[4];
    MakeRect(l, quad);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D));
    CountDrawn(2, 4);
    return 4;
  }
  // The vertices go into the fixed array of 64 below.
  RenderCheck(positions && count < 64, "pPos && nVert<64");
  const int primitives = Grafico2DPrimitiveCount(type, count);
  // The texture rectangle plays no part for a vertex list, so unlike MakeRect the size is that of
  // the whole texture.
  const Placement p = Place(l, SizeX * ScaleX * l.texWidth, SizeY * ScaleY * l.texHeight);
  const float renderWidth = float(obt_ancho_render()), renderHeight = float(obt_alto_render());
  Vertex2D list[64];
  for (int i = 0; i < count; ++i) {
    Vertex2D& v = list[i];
    v.x = p.w * positions[2 * i] + p.x;
    v.y = p.h * positions[2 * i + 1] + p.y;
    v.z = 0.5f;
    v.rhw = 0.5f;
    v.diffuse = DeviceColor(colors ? colors[i] : Color);
    v.specular = 0;
    // Without texture coordinates the texture is stretched over the whole render area: x = 320 of
    // 640 gives u = 0.5.
    v.u = texCoords ? texCoords[2 * i] : v.x / renderWidth;
    v.v = texCoords ? texCoords[2 * i + 1] : v.y / renderHeight;
  }
  d->DrawPrimitiveUP(D3DPRIMITIVETYPE(type), UINT(primitives), list, sizeof(Vertex2D));
  CountDrawn(primitives, count);
  return count;
}

unsigned Grafico2DDrawCalls() { return gDrawCalls; }

// Six vertices are 2 triangles as a list but 4 as a strip or fan, where each vertex after the
// second adds one.
int Grafico2DPrimitiveCount(int type, int count) {
  RenderCheck(count > 0, "nVert > 0");
  switch (type) {
  case D3DPT_TRIANGLELIST:
    RenderCheck(count % 3 == 0, "(nVert%3) == 0");
    return count / 3;
  case D3DPT_TRIANGLESTRIP:
  case D3DPT_TRIANGLEFAN:
    RenderCheck(count > 2, "nVert > 2");
    return count - 2;
  default: eng_assert_fail("0", __FILE__, __LINE__);
  }
}

namespace {

// Closed batches waiting to be drawn, in the order they were closed.
Grafico2DBatch* gPending[4] = {};
// The queue holds plain pointers, so a closed batch must stay alive until it has been drawn.
int gPendingCount = 0;
bool gFlushing = false;

bool SameLayout(const Grafico2D::Layout& a, const Grafico2D::Layout& b) {
  return a.texWidth == b.texWidth && a.texHeight == b.texHeight && a.sx == b.sx && a.sy == b.sy;
}

} // namespace

void Flush2DPending() {
  // Drawing a batch sets a material, which asks for a flush again; the flag ends that inner call
  // at once.
  if (gFlushing || gPendingCount == 0) return;
  gFlushing = true;
  for (int i = 0; i < gPendingCount; ++i) {
    gPending[i]->Draw();
    gPending[i]->pending_ = false;
  }
  gPendingCount = 0;
  gFlushing = false;
}

bool Grafico2DBatch::Begin(Grafico2D* graphic, CMaterial* forced) {
  if (bEngineDedicated) return false;
  CheckCanDraw(graphic->Mat);
  Grafico2D::Layout layout;
  if (!graphic->GetLayout(layout)) return false;
  // A continued batch keeps its place in the queue and its vertices. If the graphic, forced
  // material or layout differs, the old vertices must be drawn before they are cleared for the new
  // content.
  if (pending_) {
    // Nothing was drawn since this batch closed: go on with it.
    if (graphic_ == graphic && forced_ == forced && SameLayout(layout, layout_)) {
      open_ = true;
      return true;
    }
    Flush2DPending();
  }
  // Other waiting batches stay ahead of this one. (A later print that goes
  // on with one of them may thus come before this batch where they overlap:
  // glyphs of the two font textures of one line never do.)
  vertices_.clear();
  graphic_ = graphic;
  forced_ = forced;
  layout_ = layout;
  open_ = true;
  return true;
}

void Grafico2DBatch::Add() {
  if (open_) Add(*graphic_);
}

bool Grafico2DBatch::Accepts(const Grafico2D& other) const {
  // One draw has one material state, so a graphic with its own animation frame cannot join, nor
  // can anything join a batch with a forced material.
  if (!open_ || forced_ || other.Mat != graphic_->Mat || other.FrameCounter || graphic_->FrameCounter) return false;
  Grafico2D::Layout layout;
  return other.GetLayout(layout) && SameLayout(layout, layout_);
}

void Grafico2DBatch::Add(const Grafico2D& other) {
  if (!open_) return;
  const size_t at = vertices_.size();
  vertices_.resize(at + 4);
  // The vertices are worked out now, with the layout taken in Begin, so the graphic's fields may
  // change as soon as this returns.
  other.MakeRect(layout_, &vertices_[at]);
  // A full batch, 8192 quads, is drawn at once and collecting goes on from empty; one more quad
  // would run past the index list.
  if (vertices_.size() >= kMaxBatchQuads * 4) Draw();
}

void Grafico2DBatch::End() {
  if (!open_) return;
  open_ = false;
  // A continued batch is still in the queue and must not be entered twice.
  if (vertices_.empty() || pending_) return;
  if (gPendingCount == int(std::size(gPending))) Flush2DPending();
  gPending[gPendingCount++] = this;
  pending_ = true;
}

void Grafico2DBatch::Draw() {
  if (!graphic_ || vertices_.empty()) return;
  // Both Flush2DPending and a full Add come here, so the flag returns to its earlier value instead
  // of simply to false.
  const bool flushing = gFlushing;
  gFlushing = true; // the material set below draws nothing else first
  // The forced material applies only while this material is set; the previous one is put back so
  // later draws do not inherit it.
  CMaterial* const own = RenderForcedMaterial;
  if (forced_) RenderForcedMaterial = forced_;
  graphic_->ApplyMaterial();
  RenderForcedMaterial = own;
  const UINT quads = UINT(vertices_.size() / 4);
  _pd3dDevice->SetVertexShader(kVertex2DFvf);
  _pd3dDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, quads * 4, quads * 2, QuadIndices(), D3DFMT_INDEX16,
                                      vertices_.data(), sizeof(Vertex2D));
  CountDrawn(int(quads * 2), int(quads * 4));
  vertices_.clear();
  gFlushing = flushing;
}

// The text goes in as an argument, not as the format, so a percent sign in it prints as it is.
void eng_debug_print(const char* text) { eng_debug_printf("%s", text); }
