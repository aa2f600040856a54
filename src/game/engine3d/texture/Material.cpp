/*
 * Holds the materials and the lists that own them, and turns their parameters into the colours the
 * device takes. share_material ties the parts together: it looks in ListaMat for an equal
 * material, and failing that copies the given one, loads its textures and appends the copy.
 * `d3dMaterial` is derived data: after a change to `params` or to the texture slot it is stale
 * until BuildD3DMaterial runs on it again, as LoadTextures and UpdateD3DMaterial do. The lists are
 * threaded through the materials' own `ant` and `sig`, so a material can stand in one list at a
 * time.
 */
#include "game/engine3d/texture/Material.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/texture/Bmp.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Textura.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/global/GVar.h"

#include <cstring>
#include <functional>
#include <initializer_list>

GVarFloat gvMatEmissive("MatEmissive", 0, 0.0f, "Extra amount of emissive lighting");
// 2 loads only the textures of engine-owned materials; a dedicated server sets 0.
GVarInt gvLoadTextures("LoadTextures", 0, 1, "Load textures (except Sprite2D ones) (0/1)");

CMaterialList ListaMat;

namespace {

constexpr float kByteToFloat = 1.0f / 255.0f;

bool SameColor(const MaterialColor& a, const MaterialColor& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Decides whether two materials may be merged: a field added to MaterialParams but not here would
// let share_material return a material that differs in it.
bool SameParams(const MaterialParams& a, const MaterialParams& b) {
  return SameColor(a.ambient, b.ambient) && SameColor(a.diffuse, b.diffuse) && SameColor(a.specular, b.specular) &&
         SameColor(a.selfIllum, b.selfIllum) && a.Shine == b.Shine && a.ShineStrength == b.ShineStrength &&
         SameColor(a.colorFactor, b.colorFactor) && a.materialClass == b.materialClass && a.orig == b.orig &&
         a.dest == b.dest && a.twoSided == b.twoSided && a.lighting == b.lighting && a.dif_alpha == b.dif_alpha &&
         a.reflection == b.reflection && a.atrib == b.atrib && a.fog == b.fog && a.zwrite == b.zwrite &&
         a.zfunc == b.zfunc;
}

bool SameMaps(const CMaterial& a, const CMaterial& b) {
  for (int i = 0; i < MAPA_TOTAL; ++i)
    if (!mapamat_equal(a.mapa[i], b.mapa[i])) return false;
  return true;
}

bool Equal(const CMaterial& a, const CMaterial& b) {
  // The names come last because MatCompareNames requires both materials to have the same name
  // flags, which equal `atrib` values ensure.
  return SameParams(a.params, b.params) && SameMaps(a, b) && MatCompareNames(a, b);
}

constexpr int kMatVersion = 3;

} // namespace

// Names matter only for materials whose name carries meaning (area lights and
// custom shaders).
bool MatCompareNames(const CMaterial& a, const CMaterial& b) {
  constexpr unsigned kFlags = MAT_AREA_LIGHT | MAT_CUSTOM_SHADER;
  RenderCheck((a.params.atrib & kFlags) == (b.params.atrib & kFlags),
              "(Mat1.params.atrib & Flags) == (Mat2.params.atrib & Flags)");
  // Without either flag the names are ignored, so materials that differ only in name count as
  // equal.
  if (!(a.params.atrib & kFlags)) return true;
  RenderCheck(a.Nombre.Get() && b.Nombre.Get(), "Mat1.Nombre && Mat2.Nombre");
  if (std::strcmp(a.Nombre.Get(), b.Nombre.Get()) == 0) return true;
  CEngineLog::Debug1("MatCompareNames: [%s] [%s]", a.Nombre.Get(), b.Nombre.Get());
  return false;
}

CMaterial::CMaterial() { BuildD3DMaterial(d3dMaterial); }

CMaterial::~CMaterial() {
  // Closes the gap between the neighbours but cannot correct the list's own `pri` and `last`. A
  // material must therefore leave its list before it is deleted, which the Refs check at the end
  // also demands.
  if (ant) ant->sig = sig;
  if (sig) sig->ant = ant;
  for (CMapaMat*& map : mapa) {
    delete map;
    map = nullptr;
  }
  delete submat;
  RenderCheck(Refs == 0, "!Refs");
}

CMapaMat* CMaterial::obt_mapa(int idmapa) const {
  // The cast makes a negative index huge, so one comparison covers both ends of the range.
  RenderCheck(static_cast<unsigned>(idmapa) < MAPA_TOTAL, "(dword)idmapa < MAPA_TOTAL");
  return mapa[idmapa];
}

const char* CMaterial::obt_Nombre_mapa(int idmapa) const {
  const CMapaMat* map = obt_mapa(idmapa);
  return map ? map->Nombre.Get() : nullptr;
}

CMapaMat* CMaterial::SetMapFile(int idmapa, const char* fileName) {
  RenderCheck(static_cast<unsigned>(idmapa) < MAPA_TOTAL, "(dword)idmapa < MAPA_TOTAL");
  // The old map goes first, so `fileName` must not point into that map's name. A null name just
  // empties the slot.
  delete mapa[idmapa];
  mapa[idmapa] = nullptr;
  if (fileName) {
    mapa[idmapa] = new CMapaMat;
    mapa[idmapa]->Nombre.Set(fileName);
  }
  return mapa[idmapa];
}

CMapaMat* CMaterial::SetMap(int idmapa, const CMapaMat* map) {
  RenderCheck(static_cast<unsigned>(idmapa) < MAPA_TOTAL, "(dword)idmapa < MAPA_TOTAL");
  // The map already in the slot cannot be its own source, since it is deleted before the copy is
  // made.
  RenderCheck(map != mapa[idmapa] || map == nullptr, "Mapa != mapa[idmapa] || Mapa == NULL");
  delete mapa[idmapa];
  mapa[idmapa] = nullptr;
  if (map) {
    mapa[idmapa] = new CMapaMat;
    // Copies the options only; the new map has no textures until LoadTexture runs.
    mapa[idmapa]->CopyFrom(*map);
  }
  return mapa[idmapa];
}

// Takes the name, parameters and maps, but neither the submaterials nor `d3dMaterial`. The caller
// has to rebuild the latter, which share_material does through LoadTextures.
void CMaterial::CopyFrom(const CMaterial& other) {
  Nombre.Set(other.Nombre.Get());
  params = other.params;
  for (int i = 0; i < MAPA_TOTAL; ++i) SetMap(i, other.mapa[i]);
}

void CMaterial::BuildD3DMaterial(D3DMATERIAL8& out) const {
  out = D3DMATERIAL8{};
  const MaterialColor& f = params.colorFactor;
  D3DCOLORVALUE diffuse{f.r * kByteToFloat, f.g * kByteToFloat, f.b * kByteToFloat, 1.0f};
  D3DCOLORVALUE ambient{1.0f, 1.0f, 1.0f, 1.0f};
  // With a colour texture the surface colour comes from the image, so only colorFactor tints it
  // and ambient stays white. Without one, the stored diffuse and ambient colours apply.
  if (!mapa[MAPA_TEXTURA]) {
    diffuse.r *= params.diffuse.r * kByteToFloat;
    diffuse.g *= params.diffuse.g * kByteToFloat;
    diffuse.b *= params.diffuse.b * kByteToFloat;
    // The colour was taken from a removed texture, so ambient is derived from it too instead of
    // using the stored ambient.
    if (params.atrib & MAT_COLOR_FROM_TEXTURE) {
      ambient = {diffuse.r * 0.8f, diffuse.g * 0.8f, diffuse.b * 0.8f, 1.0f};
    } else {
      ambient = {params.ambient.r * kByteToFloat, params.ambient.g * kByteToFloat, params.ambient.b * kByteToFloat,
                 1.0f};
    }
  }
  const float strength = params.ShineStrength;
  out.Specular = {params.specular.r * kByteToFloat * strength, params.specular.g * kByteToFloat * strength,
                  params.specular.b * kByteToFloat * strength, 1.0f};
  // Scales Shine to the device's exponent: 0.5 gives 127.5.
  out.Power = params.Shine * 255.0f;
  const float sr = params.selfIllum.r * kByteToFloat, sg = params.selfIllum.g * kByteToFloat,
              sb = params.selfIllum.b * kByteToFloat;
  // Self-illumination moves a share of the light into Emissive, which must be computed before
  // diffuse is reduced. With diffuse 0.8 and selfIllum 51 (a share of 0.2), Emissive gets 0.16 and
  // diffuse keeps 0.64.
  out.Emissive = {diffuse.r * sr, diffuse.g * sg, diffuse.b * sb, diffuse.a};
  diffuse = {diffuse.r * (1 - sr), diffuse.g * (1 - sg), diffuse.b * (1 - sb), 0.0f};
  ambient = {ambient.r * (1 - sr), ambient.g * (1 - sg), ambient.b * (1 - sb), 0.0f};
  // Works on the diffuse that is left: 0.64 with an extra of 0.5 adds 0.32 to Emissive. Diffuse
  // alpha is 0 at this point, so Emissive alpha does not change.
  const float extra = gvMatEmissive;
  out.Emissive.r += diffuse.r * extra;
  out.Emissive.g += diffuse.g * extra;
  out.Emissive.b += diffuse.b * extra;
  out.Emissive.a += diffuse.a * extra;
  // The opacity goes in last, after the arithmetic that needed alpha at 0.
  diffuse.a = params.diffuse.a * kByteToFloat;
  out.Diffuse = diffuse;
  out.Ambient = ambient;
}

void CMaterial::UpdateD3DMaterial(float intensity) {
  // Starts from `params` each time, so the intensities of successive calls do not multiply up.
  BuildD3DMaterial(d3dMaterial);
  if (intensity == 1.0f) return;
  for (D3DCOLORVALUE* c : {&d3dMaterial.Diffuse, &d3dMaterial.Ambient, &d3dMaterial.Emissive}) {
    c->r *= intensity;
    c->g *= intensity;
    c->b *= intensity;
    c->a *= intensity;
  }
  // Alpha is opacity, not brightness, so the scaled value is replaced. Specular is not scaled at
  // all.
  d3dMaterial.Diffuse.a = params.diffuse.a * kByteToFloat;
}

// Refreshes the device colours and picks the shader mode even when the setting blocks the textures
// themselves.
int CMaterial::LoadTextures(Direct3DDevice8* device) {
  BuildD3DMaterial(d3dMaterial);
  if (submat) submat->LoadTextures(device);
  const int loadTextures = gvLoadTextures.value;
  // 0 loads nothing, 2 loads only for engine-owned materials, and other values load for each
  // material.
  if (loadTextures != 0 && (loadTextures != 2 || (params.atrib & MAT_ENGINE_OWNED))) {
    // The opacity map is not loaded by itself; it is handed to the colour map, which registers
    // both files as one texture.
    if (mapa[MAPA_TEXTURA]) mapa[MAPA_TEXTURA]->LoadTexture(device, mapa[MAPA_OPACIDAD]);
    // The environment map is skipped while `reflection` is 0, so a material that turns it on later
    // must load again.
    if (mapa[MAPA_ENTORNO] && params.reflection) mapa[MAPA_ENTORNO]->LoadTexture(device, nullptr);
    if (mapa[MAPA_BUMP]) mapa[MAPA_BUMP]->LoadTexture(device, nullptr);
    if (mapa[MAPA_GLOW]) mapa[MAPA_GLOW]->LoadTexture(device, nullptr);
  }
  return GetShaderMode();
}

void CMaterial::ReleaseTextures() { material_release_textures(this); }

void material_release_textures(CMaterial* material) {
  // Recurses: the submaterial list calls this function for each of its own materials.
  if (material->submat) material->submat->ReleaseTextures();
  for (CMapaMat* map : material->mapa)
    if (map) map->ReleaseTexture();
}

bool CMaterial::GetMapSize(int idmapa, int* width, int* height) const {
  const CMapaMat* map = obt_mapa(idmapa);
  // False for an empty slot or a map without a texture; the sizes are then not written.
  return map && map->GetTextureSize(width, height);
}

CMultiSprite* CMaterial::BuildMultiSpriteTable(int idmapa) {
  CMapaMat* map = obt_mapa(idmapa);
  if (!map) {
    CEngineLog::Debug2("BuildMultiSpriteTable: Map not found in Material: %s", Nombre.Get() ? Nombre.Get() : "");
    return nullptr;
  }
  return map->GetMultiSprite();
}

// Replaces the colour map by a plain diffuse colour. The flag is set and the map removed even when
// the image cannot be read. `d3dMaterial` is not rebuilt here.
void CMaterial::DiffuseMapToColor() {
  CMapaMat* map = mapa[MAPA_TEXTURA];
  if (!map) return;
  params.atrib |= MAT_COLOR_FROM_TEXTURE;
  // A file the bitmap readers cannot take (PNG, DDS) keeps the diffuse colour.
  CBMP image, pixel;
  // The order matters: `ruta` is read only after FindTextureFile has found a file.
  if (map->Nombre.Get() && map->FindTextureFile(false, nullptr) && image.Load(map->ruta.Get()) == 0 &&
      pixel.Create(1, 1)) {
    pixel.CopyChannels(&image, 15);
    // Red is the low byte: a pixel of 0x00332211 gives r 0x11, g 0x22 and b 0x33.
    params.diffuse.r = static_cast<unsigned char>(pixel.img[0] & 255);
    params.diffuse.g = static_cast<unsigned char>((pixel.img[0] >> 8) & 255);
    params.diffuse.b = static_cast<unsigned char>((pixel.img[0] >> 16) & 255);
  }
  SetMapFile(MAPA_TEXTURA, nullptr);
}

int CMaterial::GetShaderMode() {
  // -1 means that no mode has been chosen yet; a chosen mode is returned without asking again.
  if (shader.ShaderMode == -1) shader.SelectMode(this);
  return shader.ShaderMode;
}

int CMaterial::ResolveShaderMode(RenderShader** record) {
  shader.GetShaderMode(this);
  // The record is a member of this material, so the pointer is good only while the material lives.
  if (record) *record = &shader;
  return shader.ShaderMode;
}

// Cuts the name out of a tag in the material's name: "glass (+shader: water)" skips the blank
// after the colon, counts 5 characters up to the bracket and gives "water". Null without the
// custom shader flag or without a name.
const char* CMaterial::GetShaderName(char* buffer, int size) const {
  if (!(params.atrib & MAT_CUSTOM_SHADER) || !Nombre.Get()) return nullptr;
  RenderCheck(buffer != nullptr, "str");
  // Names come from model files: a malformed tag is reported and gives no shader.
  const char* name = std::strstr(Nombre.Get(), "(+shader:");
  // 9 is the length of "(+shader:".
  if (name) name += 9;
  while (name && (*name == ' ' || *name == '\t')) ++name;
  int count = 0;
  while (name && name[count] && name[count] != ' ' && name[count] != ')') ++count;
  // Reaching the end of the string means the tag was not closed. A count equal to `size` is
  // refused too, to leave room for the terminator: "water" needs 6 bytes.
  if (!name || *name == '\0' || name[count] == '\0' || static_cast<unsigned>(count) >= static_cast<unsigned>(size)) {
    CEngineLog::Error("ERROR: Invalid shader name in material: %s", Nombre.Get());
    return nullptr;
  }
  std::memcpy(buffer, name, count);
  buffer[count] = '\0';
  return buffer;
}

int CMaterial::Save(CArchIO& file) const {
  file.escr_ini_bloque("MAT");
  file.escr_int(kMatVersion);
  Nombre.Save(file);
  // Load takes the colours by position, so this order is part of the file format.
  const MaterialColor colors[5] = {params.ambient, params.diffuse, params.colorFactor, params.specular,
                                   params.selfIllum};
  file.escr(colors, sizeof colors);
  // Values go out as raw bytes of fixed width, 4 here and 2 for `atrib`, so changing a field's
  // type in MaterialParams changes the format.
  file.escr(&params.Shine, 4);
  file.escr(&params.ShineStrength, 4);
  file.escr(&params.materialClass, 4);
  file.escr(&params.orig, 4);
  file.escr(&params.dest, 4);
  const unsigned char flags[4] = {params.twoSided, params.lighting, params.dif_alpha, params.reflection};
  file.escr(flags, 4);
  file.escr(&params.atrib, 2);
  const unsigned char depth[2] = {params.fog, params.zwrite};
  file.escr(depth, 2);
  file.escr(&params.zfunc, 4);
  for (const CMapaMat* map : mapa) {
    // A presence value precedes each slot, so an empty slot costs one integer. The number of slots
    // is not written; Load derives it from the version.
    file.escr_int(map ? 1 : 0);
    if (map) map->Save(file);
  }
  return file.escr_fin_bloque("MAT");
}

int CMaterial::Load(CArchIO& file) {
  file.leer_ini_bloque("MAT");
  int version = 0;
  if (file.leer_int(&version) != 0) return -1;
  if (version < 1 || version > 3) {
    CEngineLog::Error("CMaterial: unknown material block version %d", version);
    return file.marcar_error();
  }
  // Version 1 blocks carry no name, so an old one is cleared instead of being kept.
  if (version >= 2) {
    if (Nombre.Load(file) != 0) return -1;
  } else {
    Nombre.Set(nullptr);
  }
  MaterialColor colors[5];
  if (file.leer(colors, sizeof colors) != 0) return -1;
  params.ambient = colors[0];
  params.diffuse = colors[1];
  params.colorFactor = colors[2];
  params.specular = colors[3];
  params.selfIllum = colors[4];
  unsigned char flags[4], depth[2];
  if (file.leer(&params.Shine, 4) != 0 || file.leer(&params.ShineStrength, 4) != 0 ||
      file.leer(&params.materialClass, 4) != 0 || file.leer(&params.orig, 4) != 0 || file.leer(&params.dest, 4) != 0 ||
      file.leer(flags, 4) != 0 || file.leer(&params.atrib, 2) != 0 || file.leer(depth, 2) != 0 ||
      file.leer(&params.zfunc, 4) != 0)
    return -1;
  params.twoSided = flags[0];
  params.lighting = flags[1];
  params.dif_alpha = flags[2];
  params.reflection = flags[3];
  params.fog = depth[0];
  params.zwrite = depth[1];
  // Blocks before version 3 hold three map slots, so reading MAPA_TOTAL of them would run into the
  // data that follows.
  const int slots = version == 3 ? MAPA_TOTAL : 3;
  if (version < 3) SetMapFile(MAPA_BUMP, nullptr);
  for (int i = 0; i < slots; ++i) {
    SetMapFile(i, nullptr);
    int present = 0;
    if (file.leer_int(&present) != 0) return -1;
    if (!present) continue;
    // The map goes into its slot before it is read, so after a failed read the material still owns
    // it and frees it.
    mapa[i] = new CMapaMat;
    if (mapa[i]->Load(file) != 0) return -1;
  }
  BuildD3DMaterial(d3dMaterial);
  return file.leer_fin_bloque("MAT");
}

CMaterialList::~CMaterialList() { DeleteAll(); }

// Adds at the end and returns the former last material, null for an empty list. The list takes
// ownership: DeleteAll deletes what is still linked.
CMaterial* CMaterialList::Append(CMaterial* material) {
  RenderCheck(material != nullptr, "Mat");
  RenderCheck(!material->ant && !material->sig, "!Mat->ant && !Mat->sig");
  CMaterial* previous = last;
  material->ant = last;
  if (last) last->sig = material;
  else pri = material;
  last = material;
  ++material->Refs;
  return previous;
}

// Returns the first match in list order, looking into a material's submaterials before moving on
// to the next. Only shareable materials may be searched for.
CMaterial* CMaterialList::FindEqual(const CMaterial& query) const {
  RenderCheck(query.IsShareable(), "Mat.IsShareable()");
  for (CMaterial* m = pri; m; m = m->sig) {
    CMaterial* found = Equal(*m, query) ? m : m->submat ? m->submat->FindEqual(query) : nullptr;
    if (!found) continue;
    RenderCheck(found->IsShareable(), "mat->IsShareable()");
    return found;
  }
  return nullptr;
}

int CMaterialList::Count(bool withSubmaterials) const {
  int n = 0;
  for (const CMaterial* m = pri; m; m = m->sig) {
    ++n;
    // Passes false on, so only one level of submaterials is counted: 3 materials, one of them with
    // 2 submaterials, give 5.
    if (withSubmaterials && m->submat) n += m->submat->Count(false);
  }
  return n;
}

void CMaterialList::LoadTextures(Direct3DDevice8* device) {
  for (CMaterial* m = pri; m; m = m->sig) m->LoadTextures(device);
}

void CMaterialList::ReleaseTextures() {
  for (CMaterial* m = pri; m; m = m->sig) material_release_textures(m);
}

// Unlinks the material, found by address, and returns it to the caller, who then owns it; null
// when it is not in the list. Its reference count must fall to 0 here.
CMaterial* CMaterialList::extraer(CMaterial* material, bool withSubmaterials) {
  RenderCheck(material != nullptr, "Mat");
  for (CMaterial* m = pri; m; m = m->sig) {
    if (m == material) {
      --m->Refs;
      RenderCheck(m->Refs == 0, "mat->Refs == 0");
      if (m->ant) m->ant->sig = m->sig;
      else pri = m->sig;
      if (m->sig) m->sig->ant = m->ant;
      else last = m->ant;
      m->ant = m->sig = nullptr;
      return m;
    }
    // A nested list unlinks its own members, which keeps its `pri` and `last` right.
    if (withSubmaterials && m->submat)
      if (CMaterial* found = m->submat->extraer(material, true)) return found;
  }
  return nullptr;
}

void CMaterialList::DeleteMaterial(CMaterial* material) {
  // A shareable material may have been handed to several users by share_material, so it must not
  // be deleted for one of them.
  RenderCheck(!material->IsShareable(), "!Mat->IsShareable()");
  RenderCheck(extraer(material, false) != nullptr, "extraer(Mat, false)");
  // The flag is up only during the delete: the map destructors release their textures then, and
  // those left without users are deleted with them.
  TexturesDeleteUnused = true;
  delete material;
  TexturesDeleteUnused = false;
}

void CMaterialList::DeleteAll() {
  int count = 0;
  while (pri) {
    CMaterial* m = pri;
    // The head moves on and both links are cut before the delete, so the destructor finds no
    // neighbours to patch. Lowering Refs satisfies its check.
    pri = m->sig;
    m->ant = m->sig = nullptr;
    if (pri) pri->ant = nullptr;
    --m->Refs;
    delete m;
    ++count;
  }
  last = nullptr;
  CEngineLog::Detail("ListaMat: %d materials deleted", count);
}

// The returned material belongs to ListaMat and may be shared, so the caller must not delete it
// directly. The one passed in is only read.
CMaterial* share_material(const CMaterial* material, bool allowShared) {
  if (allowShared && material->IsShareable()) {
    if (CMaterial* found = ListaMat.FindEqual(*material)) return found;
  }
  CMaterial* copy = new CMaterial;
  copy->CopyFrom(*material);
  // Besides loading textures this rebuilds `d3dMaterial`, which CopyFrom leaves at its constructor
  // value.
  copy->LoadTextures(_pd3dDevice);
  ListaMat.Append(copy);
  return copy;
}

// Alpha-tested materials do not count as blended. An opacity map counts only while `reflection` is
// 0; `dif_alpha` counts either way.
bool material_is_blended(const CMaterial& m) {
  return !(m.params.atrib & MAT_ALPHA_TEST) &&
         (m.params.dif_alpha || (m.mapa[MAPA_OPACIDAD] && m.params.reflection == 0));
}

// Sort order for materials: opaque before blended, then those without reflection, bump and glow
// before those with them, then by texture name, which puts equal textures side by side. An opaque
// `a` against a blended `b` gives 0 - 1 = -1. Only the same object compares as 0.
int compare_materials(const CMaterial* a, const CMaterial* b) {
  RenderCheck(a && b, "Mat1 && Mat2");
  if (a == b) return 0;
  auto differ = [](bool x, bool y) { return static_cast<int>(x) - static_cast<int>(y); };
  if (int d = differ(material_is_blended(*a), material_is_blended(*b))) return d;
  if (int d = differ(a->params.reflection != 0, b->params.reflection != 0)) return d;
  if (int d = differ(a->mapa[MAPA_BUMP] != nullptr, b->mapa[MAPA_BUMP] != nullptr)) return d;
  if (int d = differ(a->mapa[MAPA_GLOW] != nullptr, b->mapa[MAPA_GLOW] != nullptr)) return d;
  const char* na = a->obt_Nombre_mapa(MAPA_TEXTURA);
  const char* nb = b->obt_Nombre_mapa(MAPA_TEXTURA);
  if (na && nb) {
    // strcmp promises only a sign, so the result is brought to -1 or 1.
    if (int d = std::strcmp(na, nb)) return d < 0 ? -1 : 1;
  } else if (int d = differ(na != nullptr, nb != nullptr)) {
    return d;
  }
  // The address settles ties, so the order of otherwise equal materials can change from run to
  // run. std::less orders unrelated pointers, which a plain `<` does not guarantee.
  return std::less<const CMaterial*>()(a, b) ? -1 : 1;
}

void colorvalue_set(D3DCOLORVALUE* c, float r, float g, float b, float a) { *c = {r, g, b, a}; }
void colorvalue_copy(D3DCOLORVALUE* dst, const D3DCOLORVALUE* src) { *dst = *src; }
// The sum is complete before it is stored, so `dst` may be `a` or `b`.
void colorvalue_add(D3DCOLORVALUE* dst, const D3DCOLORVALUE* a, const D3DCOLORVALUE* b) {
  *dst = {a->r + b->r, a->g + b->g, a->b + b->b, a->a + b->a};
}
// Alpha is scaled along with the colour, and `dst` may be `src`.
void colorvalue_scale(D3DCOLORVALUE* dst, const D3DCOLORVALUE* src, float k) {
  *dst = {src->r * k, src->g * k, src->b * k, src->a * k};
}
