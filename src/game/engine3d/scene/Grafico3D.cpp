/*
 * Draws a rectangle that faces the camera and stores it in, or loads it from, a scene block.
 * Loading ends in SetMaterial, which describes the look in a temporary material, exchanges it for
 * a shared one and starts a separate frame counter if the image is animated. Rendering copies the
 * place from the node, applies the sector test and then draws. Since the material is shared, Draw
 * lends it the sprite's counter just while the material is being set. Draw asserts that a device
 * and a material exist, so SetMaterial must come first.
 */
#include "game/engine3d/scene/Grafico3D.h"
#include "platform/device/D3DTypes.h"

#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/engine3d/texture/FrameCounter.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "platform/device/Device.h"

#include <algorithm>

GVarInt gvR_SpriteSector("R_SpriteSector", 0, 1, "Use sector visibility for sprites");

namespace {

constexpr char kSpriteBlockId[] = "SPR3";
// LoadObject3D refuses any other number, so a change to the order or size of the stored fields
// needs a new one.
constexpr int kSpriteBlockVersion = 1;

// The order of the members must match kSpriteFvf: position, diffuse, specular, one pair of texture
// coordinates. That is 12 + 8 + 8 = 28 bytes, which is also the stride given to the draw call.
struct SpriteVertex {
  float x, y, z;
  D3DCOLOR diffuse, specular;
  float u, v;
};
static_assert(sizeof(SpriteVertex) == 28);
constexpr DWORD kSpriteFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

} // namespace

Grafico3D::~Grafico3D() {
  SetNode(nullptr);
  delete frameCounter;
}

void Grafico3D::SetNode(Nodo3D* node) { move_node_ref(&nodo, node, "!nodo || nodo->Refs > 1"); }

void Grafico3D::SetMaterial(const char* image, const char* opacity, int orig, int dest, unsigned char alpha) {
  CMaterial temp;
  temp.Nombre.Set(image);
  if (CMapaMat* map = temp.SetMapFile(MAPA_TEXTURA, image)) {
    map->filter = 0;
    map->tiling = 0;
  }
  temp.SetMapFile(MAPA_OPACIDAD, opacity);
  temp.params.diffuse.a = alpha;
  temp.params.lighting = 0;
  // An opacity byte of 0 switches dif_alpha off as well as being stored in the diffuse colour.
  temp.params.dif_alpha = alpha != 0;
  temp.params.orig = orig;
  temp.params.dest = dest;
  temp.params.zwrite = 0;
  // Mat takes the material returned by the sharing call, because temp is destroyed when this
  // method ends.
  Mat = share_material(&temp, true);
  delete frameCounter;
  // Cleared here because the new image may have no animation, and the branch below then leaves the
  // pointer alone.
  frameCounter = nullptr;
  const CMapaMat* map = Mat->obt_mapa(MAPA_TEXTURA);
  if (map && map->AnimMat) {
    // A copy of the map's counter, owned by this sprite, lets sprites with the same material run
    // at different frames.
    frameCounter = new CFrameCounter(*map->AnimMat);
    frameCounter->Start();
  }
}

void Grafico3D::Render(bool skipTest) {
  // The fourth row of the node's world matrix is its place. It is copied first because both the
  // sector test and Draw read position; a sprite without a node keeps the one it has.
  if (nodo) position.Set(nodo->world.m[3][0], nodo->world.m[3][1], nodo->world.m[3][2]);
  if (!skipTest && !PassesSectorTest()) return;
  Draw();
}

bool Grafico3D::PassesSectorTest() {
  if (gvR_SpriteSector.value == 0) return true;
  const char* name = nodo ? nodo->Name() : "";
  const bool visible = Portals_IsVisible(&sectorRef, position, position, std::max(width, height) * 0.5f, name);
  if (gvR_SpriteSector.value > 1) sectorRef.PrintDebug(position, visible, false);
  if (gvR_SpriteSector.value > 2 && gFntTerm8) font_print_3d(gFntTerm8, 4, -12, position, 0x8000, "%s", name);
  return visible;
}

void Grafico3D::Draw() {
  if (!_pd3dDevice) eng_assert_fail("pd3dDevice", __FILE__, __LINE__);
  if (!Mat) eng_assert_fail("Mat", __FILE__, __LINE__);
  // The sprite's own animation clock stands in the material's while it is set.
  CMapaMat* map = Mat->obt_mapa(MAPA_TEXTURA);
  if (frameCounter && map) {
    CFrameCounter* shared = map->AnimMat;
    map->AnimMat = frameCounter;
    MatLog(nullptr, -1);
    MatLog(Mat, 0);
    // The map's own counter must go back before anything else uses the material, or the map would
    // keep a pointer to a counter that this sprite deletes.
    map->AnimMat = shared;
    MatLog(nullptr, -1);
  } else {
    MatLog(Mat, 0);
  }
  // The inverse view matrix turns the quad's axes into the camera's axes, so the quad faces the
  // viewer. Its fourth row holds the camera's place and is replaced by the sprite's.
  Matrix4 world = RenderGetViewInverse();
  world.m[3][0] = position.x;
  world.m[3][1] = position.y;
  world.m[3][2] = position.z;
  RenderSetWorldNow(world);
  const float w = width * 0.5f, h = height * 0.5f;
  // 0x3F is about a quarter of 0xFF, so a fourfold multiplication brings it back to 252. An
  // opacity of 128 then gives the colour 0x803F3F3F.
  const DWORD grey = gRenderSettings.diffuseMod4x ? 0x3F : 0xFF;
  const D3DCOLOR colour = (DWORD(Mat->params.diffuse.a) << 24) | (grey << 16) | (grey << 8) | grey;
  // Strip order is top left, top right, bottom left, bottom right, and the two triangles share the
  // middle pair. v grows downwards, so the top of the image lies at +h.
  const SpriteVertex quad[4] = {{-w, h, 0, colour, 0, 0, 0},
                                {w, h, 0, colour, 0, 1, 0},
                                {-w, -h, 0, colour, 0, 0, 1},
                                {w, -h, 0, colour, 0, 1, 1}};
  _pd3dDevice->SetVertexShader(kSpriteFvf);
  // The count is in triangles, not vertices. The array may live on the stack because the device is
  // done with it when the call returns.
  _pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpriteVertex));
  gRenderCounters.triangles += 2;
  gRenderCounters.vertices += 4;
}

// Writes the fields in exactly the order LoadObject3D reads them. The node must be the one being
// saved and have a name that matches "sprite*".
bool Grafico3D::SaveObject3D(CArchIO* f, ObjFileCtx* ctx) {
  CheckText(nodo && nodo->Nombre.Get() && match_wildcard("sprite*", nodo->Name()), "SpriteOk");
  Check(nodo == ctx->Nodo);
  // Only additive sprites can be stored: the reader gives every stored
  // sprite source alpha and one. Another sprite keeps its scene out of the
  // cache instead of ending the program.
  if (!Mat || Mat->params.orig != D3DBLEND_SRCALPHA || Mat->params.dest != D3DBLEND_ONE) {
    CEngineLog::Error("ERROR: Grafico3D: only additive sprites can be stored: %s", nodo->Name());
    return false;
  }
  const float values[5] = {position.x, position.y, position.z, width, height};
  const MaterialColor& c = Mat->params.diffuse;
  const unsigned char color[4] = {c.r, c.g, c.b, c.a};
  f->escr_ini_bloque(kSpriteBlockId);
  f->escr_int(kSpriteBlockVersion);
  f->escr(values, sizeof values);
  f->escr_cadena(Mat->obt_Nombre_mapa(MAPA_TEXTURA));
  f->escr_cadena(Mat->obt_Nombre_mapa(MAPA_OPACIDAD));
  f->escr(color, sizeof color);
  f->escr_fin_bloque(kSpriteBlockId);
  return !f->error;
}

bool Grafico3D::LoadObject3D(CArchIO* f, ObjFileCtx* ctx) {
  SetNode(ctx->Nodo);
  int end = 0, version = 0;
  float values[5];
  char image[256], opacity[256];
  unsigned char color[4];
  if (!blk_begin(f, kSpriteBlockId, &end) || !blk_int(f, &version)) return false;
  // A block of another version, or one read while the device exists, comes
  // from a stale cache: the scene is made again from its model file.
  BLOCK_CHECK(f, version == kSpriteBlockVersion, "f->lee_int() == 1");
  // Everything is read into locals first, so a truncated block leaves position, size and material
  // unchanged.
  if (!blk_floats(f, values, 5) || !blk_string(f, image, sizeof image) || !blk_string(f, opacity, sizeof opacity) ||
      !blk_bytes(f, color, 4))
    return false;
  BLOCK_CHECK(f, !gRenderFramework.device, "!g_pD3DApp->m_pd3dDevice");
  position.Set(values[0], values[1], values[2]);
  width = values[3];
  height = values[4];
  // An empty name is passed on as null. Of the four colour bytes only the opacity is used; the
  // others are read to keep the place in the block.
  SetMaterial(*image ? image : nullptr, *opacity ? opacity : nullptr, D3DBLEND_SRCALPHA, D3DBLEND_ONE, color[3]);
  return blk_end(f, kSpriteBlockId, end);
}
