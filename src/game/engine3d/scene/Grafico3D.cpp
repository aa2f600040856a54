#include "game/engine3d/scene/Grafico3D.h"
#include "platform/device/D3DTypes.h"

#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Check.h"

namespace {

constexpr char kSpriteBlockId[] = "SPR3";
constexpr int kSpriteBlockVersion = 1;

} // namespace

Grafico3D::~Grafico3D() { SetNode(nullptr); }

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
  temp.params.dif_alpha = alpha != 0;
  temp.params.orig = orig;
  temp.params.dest = dest;
  temp.params.zwrite = 0;
  Mat = share_material(&temp, true);
}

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
  BLOCK_CHECK(f, version == kSpriteBlockVersion, "f->lee_int() == 1");
  if (!blk_floats(f, values, 5) || !blk_string(f, image, sizeof image) || !blk_string(f, opacity, sizeof opacity) ||
      !blk_bytes(f, color, 4))
    return false;
  position.Set(values[0], values[1], values[2]);
  width = values[3];
  height = values[4];
  SetMaterial(*image ? image : nullptr, *opacity ? opacity : nullptr, D3DBLEND_SRCALPHA, D3DBLEND_ONE, color[3]);
  return blk_end(f, kSpriteBlockId, end);
}
