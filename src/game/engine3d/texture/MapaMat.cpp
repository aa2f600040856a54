/*
 * Manages one map's options and the textures it holds, from copying and storing the options to
 * handing out the device texture. `current` points into the map itself, at TextEst or at an
 * element of TextAni; SelectCurrentFrame moves it and GetTexture follows it, so it must be cleared
 * before the frames are freed. CopyFrom, mapamat_equal, Save and Load work on the same set of
 * options, and a new option has to be added to each of them. Loaded textures are not part of that
 * set.
 */
#include "game/engine3d/texture/MapaMat.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/texture/FrameCounter.h"
#include "game/engine3d/texture/TexFX.h"
#include "game/engine3d/texture/Textura.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/EnginePaths.h"
#include "platform/device/Device.h"

#include <cstdio>
#include <cstring>

namespace {

// Null equals only null; an absent name and an empty one are different.
bool SameText(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

constexpr int kMapVersion = 3;

} // namespace

void TextureRef::Release() {
  // With a Hint the counted reference is on the texture object and `tex` is just a borrowed
  // pointer, so releasing `tex` as well would drop one reference too many. Without a Hint, `tex`
  // itself holds the reference.
  if (Hint) {
    const int left = Hint->Release();
    // The last user leaving does not by itself delete the texture object; that needs the flag,
    // which CMaterialList::DeleteMaterial raises around its delete.
    if (left == 0 && TexturesDeleteUnused) textures_delete(Hint);
  } else if (tex) {
    tex->Release();
  }
  tex = nullptr;
  Hint = nullptr;
}

CMapaMat::~CMapaMat() { ReleaseTexture(); }

// `ruta`, the textures and `state` stay as they are, so a new copy must load its own textures.
void CMapaMat::CopyFrom(const CMapaMat& o) {
  Nombre.Set(o.Nombre.Get());
  filter = o.filter;
  lightmap = o.lightmap;
  uncompressed = o.uncompressed;
  env2 = o.env2;
  tiling = o.tiling;
  mirror = o.mirror;
  fxKind = o.fxKind;
  offsetU = o.offsetU;
  offsetV = o.offsetV;
  scaleU = o.scaleU;
  scaleV = o.scaleV;
  reserved[0] = o.reserved[0];
  reserved[1] = o.reserved[1];
  rotation = o.rotation;
  amount = o.amount;
}

// Floats are compared exactly, so maps that differ by a rounding error count as different.
bool mapamat_equal(const CMapaMat* a, const CMapaMat* b) {
  if (!a || !b) return a == b;
  return SameText(a->Nombre.Get(), b->Nombre.Get()) && a->filter == b->filter && a->lightmap == b->lightmap &&
         a->uncompressed == b->uncompressed && a->env2 == b->env2 && a->tiling == b->tiling &&
         a->mirror == b->mirror && a->fxKind == b->fxKind && a->offsetU == b->offsetU && a->offsetV == b->offsetV &&
         a->scaleU == b->scaleU && a->scaleV == b->scaleV && a->reserved[0] == b->reserved[0] &&
         a->reserved[1] == b->reserved[1] && a->rotation == b->rotation && a->amount == b->amount;
}

void CMapaMat::ReleaseTexture() {
  // Cleared first because it may point into the TextAni array deleted below.
  current = nullptr;
  TextEst.Release();
  if (TextAni) {
    for (int i = nTextAni - 1; i >= 0; --i) TextAni[i].Release();
    delete[] TextAni;
    TextAni = nullptr;
  }
  nTextAni = 0;
  delete AnimMat;
  AnimMat = nullptr;
  delete FXTextura;
  FXTextura = nullptr;
  // Leaving state 2 lets a later LoadTexture search again for a file that was not found before.
  state = 0;
  animated = 0;
  nFrames = 0;
}

void CMapaMat::SetTexture(Direct3DTexture8* texture, bool alpha) {
  // The new reference is taken before the old one is dropped: `texture` may be the one already
  // bound, and its count could otherwise reach zero in between.
  if (texture) texture->AddRef();
  ReleaseTexture();
  TextEst.tex = texture;
  current = texture ? &TextEst : nullptr;
  hasAlpha = alpha;
}

void CMapaMat::SelectCurrentFrame() {
  if (!AnimMat || !TextAni) return;
  const int frame = AnimMat->GetFrame();
  // An index outside the array falls back to the still image: with 4 frames, 3 selects TextAni[3]
  // and 4 selects TextEst.
  current = frame >= 0 && frame < nTextAni ? &TextAni[frame] : &TextEst;
}

Direct3DTexture8* CMapaMat::GetTexture(bool create) {
  TextureRef* ref = current;
  if (!ref) return nullptr;
  if (!ref->Hint) return ref->tex;
  // The texture object owns the device texture: asking it each time never
  // hands out one it has released (device reset, cache eviction).
  CTextura* t = ref->Hint;
  // Objects with m_PngData get their texture by a separate call, and the result is not stored in
  // `ref->tex`.
  if (t->m_PngData) return create ? CTextura::GetTexture(t, _pd3dDevice) : t->m_pTextura;
  if (!t->m_pTextura && create) CTextura::EnsureDeviceTexture(t, _pd3dDevice);
  ref->tex = t->m_pTextura;
  return ref->tex;
}

CMultiSprite* CMapaMat::GetMultiSprite() {
  // Needs a texture object, which a map bound through SetTexture does not have.
  RenderCheck(TextEst.Hint != nullptr, "TextEst.Hint");
  CMultiSprite* table = CTextura::BuildMultiSpriteTable(TextEst.Hint, Nombre.Get());
  if (!table) CEngineLog::Error("CMapaMat: GetMultiSprite: no sprite table for '%s'", Nombre.Get() ? Nombre.Get() : "");
  return table;
}

bool CMapaMat::GetTextureSize(int* width, int* height) const {
  const CTextura* t = TextEst.Hint;
  // The texture object's size is preferred and needs no device texture. On false the outputs are
  // not written.
  if (t) {
    *width = t->width;
    *height = t->height;
    return true;
  }
  D3DSURFACE_DESC desc{};
  if (!TextEst.tex || FAILED(TextEst.tex->GetLevelDesc(0, &desc))) return false;
  *width = static_cast<int>(desc.Width);
  *height = static_cast<int>(desc.Height);
  return true;
}

// A map that is not animated ignores `index`, so a still opacity map gives the same file for each
// frame. Returning `buffer` lets the call stand as an argument.
const char* CMapaMat::GetFramePath(int index, char* buffer, int size) const {
  if (animated) {
    RenderCheck(rutaAni.Get() != nullptr, "rutaAni.Nombre");
    std::snprintf(buffer, static_cast<size_t>(size), rutaAni.Get(), index);
  } else {
    RenderCheck(ruta.Get() != nullptr, "ruta.Nombre");
    std::snprintf(buffer, static_cast<size_t>(size), "%s", ruta.Get());
  }
  return buffer;
}

int CMapaMat::Save(CArchIO& file) const {
  char path[260] = "";
  // The drive is left out of the stored name. A null name is written as null, so Load can restore
  // it as null.
  if (Nombre.Get()) path_extract(path, Nombre.Get(), PATH_FOLDER | PATH_NAME | PATH_EXTENSION);
  file.escr_ini_bloque("MAP");
  file.escr_int(kMapVersion);
  file.escr_cadena(Nombre.Get() ? path : nullptr);
  // The order of the bytes and floats is the file format; Load assigns them by the same positions.
  const unsigned char bytes[7] = {filter, lightmap, uncompressed, env2, tiling, mirror, fxKind};
  file.escr(bytes, sizeof bytes);
  const float floats[5] = {offsetU, offsetV, scaleU, scaleV, amount};
  file.escr(floats, sizeof floats);
  const float extra[3] = {reserved[0], reserved[1], rotation};
  file.escr(extra, sizeof extra);
  return file.escr_fin_bloque("MAP");
}

int CMapaMat::Load(CArchIO& file) {
  file.leer_ini_bloque("MAP");
  int version = 0;
  if (file.leer_int(&version) != 0) return -1;
  if (version < 2 || version > 3) {
    CEngineLog::Error("CMapaMat: unknown map block version %d", version);
    return file.marcar_error();
  }
  char path[260];
  bool isNull = true;
  if (file.leer_cadena_nula(path, sizeof path, &isNull) != 0) return -1;
  Nombre.Set(isNull ? nullptr : path);
  unsigned char bytes[7] = {};
  float floats[5] = {};
  // The options are read into locals first, so a short read leaves the option fields unchanged.
  if (file.leer(bytes, sizeof bytes) != 0 || file.leer(floats, sizeof floats) != 0) return -1;
  filter = bytes[0];
  lightmap = bytes[1];
  uncompressed = bytes[2];
  env2 = bytes[3];
  tiling = bytes[4];
  mirror = bytes[5];
  fxKind = bytes[6];
  offsetU = floats[0];
  offsetV = floats[1];
  scaleU = floats[2];
  scaleV = floats[3];
  amount = floats[4];
  // Version 2 blocks end before these three floats; the fields then keep their present values,
  // which are zero in a new map.
  if (version == 3) {
    float extra[3] = {};
    if (file.leer(extra, sizeof extra) != 0) return -1;
    reserved[0] = extra[0];
    reserved[1] = extra[1];
    rotation = extra[2];
  }
  return file.leer_fin_bloque("MAP");
}
