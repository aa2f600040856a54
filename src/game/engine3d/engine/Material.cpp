/*
 * Keeps the scene's materials: their colours, options and texture maps, the device material
 * computed from them, and the global list that shares them. share_material is the way in: it looks
 * for an equal material in ListaMat, and failing that copies the given one, loads its textures and
 * appends it. The list holds one reference on each material and gives it up just before deleting
 * it, which the destructor checks. Device colours are recomputed from the parameters, so they can
 * be refreshed at any time. The shader mode is chosen on first request and then kept in the
 * material's shader record.
 */
#include "game/engine3d/engine/Material.h"

#include "game/engine3d/engine/MapaMat.h"
#include "game/engine3d/engine/Render.h"
#include "game/engine3d/engine/RenderLog.h"
#include "game/global/GVar.h"

#include <cstring>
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

bool SameParams(const MaterialParams& a, const MaterialParams& b) {
  return SameColor(a.ambient, b.ambient) && SameColor(a.diffuse, b.diffuse) && SameColor(a.specular, b.specular) &&
         SameColor(a.selfIllum, b.selfIllum) && a.Shine == b.Shine && a.ShineStrength == b.ShineStrength &&
         SameColor(a.colorFactor, b.colorFactor) && a.materialClass == b.materialClass && a.orig == b.orig &&
         a.dest == b.dest && a.twoSided == b.twoSided && a.lighting == b.lighting && a.dif_alpha == b.dif_alpha &&
         a.reflection == b.reflection && a.atrib == b.atrib && a.fog == b.fog && a.zwrite == b.zwrite &&
         a.zfunc == b.zfunc;
}

bool SameMaps(const CMaterial& a, const CMaterial& b) {
  for (int i = 0; i < MAPA_TOTAL; ++i) {
    const CMapaMat* ma = a.mapa[i];
    const CMapaMat* mb = b.mapa[i];
    // When either map is missing, the slots match only if both are.
    if (!ma || !mb) {
      if (ma != mb) return false;
    } else if (!ma->Equals(*mb)) {
      return false;
    }
  }
  return true;
}

// Names matter only for materials whose name carries meaning (area lights and
// custom shaders).
bool MatCompareNames(const CMaterial& a, const CMaterial& b) {
  constexpr unsigned kFlags = MAT_AREA_LIGHT | MAT_CUSTOM_SHADER;
  // Holds because FindEqual compares the parameters, atrib included, before it asks about names.
  RenderCheck((a.params.atrib & kFlags) == (b.params.atrib & kFlags),
              "(Mat1.params.atrib & Flags) == (Mat2.params.atrib & Flags)");
  if (!(a.params.atrib & kFlags)) return true;
  RenderCheck(a.Nombre.Get() && b.Nombre.Get(), "Mat1.Nombre && Mat2.Nombre");
  if (std::strcmp(a.Nombre.Get(), b.Nombre.Get()) == 0) return true;
  CEngineLog::Debug1("MatCompareNames: [%s] [%s]", a.Nombre.Get(), b.Nombre.Get());
  return false;
}

} // namespace

CMaterial::CMaterial() { BuildD3DMaterial(d3dMaterial); }

// Links the neighbours to each other but does not touch a list's own ends. DeleteAll therefore
// clears the links and gives up the list's reference before it deletes.
CMaterial::~CMaterial() {
  if (ant) ant->sig = sig;
  if (sig) sig->ant = ant;
  for (CMapaMat*& map : mapa) {
    delete map;
    map = nullptr;
  }
  RenderCheck(Refs == 0, "!Refs");
}

CMapaMat* CMaterial::obt_mapa(int idmapa) const {
  RenderCheck(static_cast<unsigned>(idmapa) < MAPA_TOTAL, "(dword)idmapa < MAPA_TOTAL");
  return mapa[idmapa];
}

const char* CMaterial::obt_Nombre_mapa(int idmapa) const {
  const CMapaMat* map = obt_mapa(idmapa);
  return map ? map->Nombre.Get() : nullptr;
}

// Replaces the slot's map with a fresh one that has default options; a null name just empties the
// slot. The old map goes first, so fileName must not point into its name.
CMapaMat* CMaterial::SetMapFile(int idmapa, const char* fileName) {
  RenderCheck(static_cast<unsigned>(idmapa) < MAPA_TOTAL, "(dword)idmapa < MAPA_TOTAL");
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
  // The slot's own map would be deleted before it could be copied. Null is accepted even when the
  // slot is already empty.
  RenderCheck(map != mapa[idmapa] || map == nullptr, "Mapa != mapa[idmapa] || Mapa == NULL");
  delete mapa[idmapa];
  mapa[idmapa] = nullptr;
  if (map) {
    mapa[idmapa] = new CMapaMat;
    mapa[idmapa]->CopyFrom(*map);
  }
  return mapa[idmapa];
}

void CMaterial::CopyFrom(const CMaterial& other) {
  Nombre.Set(other.Nombre.Get());
  params = other.params;
  // Every slot is replaced, so a map missing in `other` also disappears here. Textures are not
  // copied and must be loaded again.
  for (int i = 0; i < MAPA_TOTAL; ++i) SetMap(i, other.mapa[i]);
}

// Derives the device colours in steps: base diffuse and ambient, then the self-illuminated share
// moved into emissive, then the extra emissive on top. With a diffuse red of 1.0, a selfIllum of
// 51 (0.2) and an extra of 0.5, emissive is 0.2 + 0.8 * 0.5 = 0.6 and diffuse stays 0.8.
void CMaterial::BuildD3DMaterial(D3DMATERIAL8& out) const {
  out = D3DMATERIAL8{};
  const MaterialColor& f = params.colorFactor;
  D3DCOLORVALUE diffuse{f.r * kByteToFloat, f.g * kByteToFloat, f.b * kByteToFloat, 1.0f};
  D3DCOLORVALUE ambient{1.0f, 1.0f, 1.0f, 1.0f};
  // With a texture map the base stays at colorFactor with white ambient; the material's own
  // diffuse and ambient colours count only without one.
  if (!mapa[MAPA_TEXTURA]) {
    diffuse.r *= params.diffuse.r * kByteToFloat;
    diffuse.g *= params.diffuse.g * kByteToFloat;
    diffuse.b *= params.diffuse.b * kByteToFloat;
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
  out.Power = params.Shine * 255.0f;
  const float sr = params.selfIllum.r * kByteToFloat, sg = params.selfIllum.g * kByteToFloat,
              sb = params.selfIllum.b * kByteToFloat;
  out.Emissive = {diffuse.r * sr, diffuse.g * sg, diffuse.b * sb, diffuse.a};
  // What emissive took is removed from diffuse and ambient, so self-illumination does not add
  // brightness twice. Alpha is zeroed here so that the extra amount leaves emissive alpha alone.
  diffuse = {diffuse.r * (1 - sr), diffuse.g * (1 - sg), diffuse.b * (1 - sb), 0.0f};
  ambient = {ambient.r * (1 - sr), ambient.g * (1 - sg), ambient.b * (1 - sb), 0.0f};
  const float extra = gvMatEmissive;
  out.Emissive.r += diffuse.r * extra;
  out.Emissive.g += diffuse.g * extra;
  out.Emissive.b += diffuse.b * extra;
  out.Emissive.a += diffuse.a * extra;
  // The real opacity is put in last, after diffuse has served as the source for emissive.
  diffuse.a = params.diffuse.a * kByteToFloat;
  out.Diffuse = diffuse;
  out.Ambient = ambient;
}

void CMaterial::UpdateD3DMaterial(float intensity) {
  // Starting again from the parameters keeps intensities from piling up: two calls with 0.5 give
  // half brightness, not a quarter.
  BuildD3DMaterial(d3dMaterial);
  if (intensity == 1.0f) return;
  for (D3DCOLORVALUE* c : {&d3dMaterial.Diffuse, &d3dMaterial.Ambient, &d3dMaterial.Emissive}) {
    c->r *= intensity;
    c->g *= intensity;
    c->b *= intensity;
    c->a *= intensity;
  }
  // The loop scaled alpha as well; opacity must not follow the light intensity, so it is set
  // again. Specular is not scaled.
  d3dMaterial.Diffuse.a = params.diffuse.a * kByteToFloat;
}

int CMaterial::LoadTextures(Direct3DDevice8* device) {
  BuildD3DMaterial(d3dMaterial);
  const int loadTextures = gvLoadTextures.value;
  if (loadTextures != 0 && (loadTextures != 2 || (params.atrib & MAT_ENGINE_OWNED))) {
    for (int slot : {MAPA_TEXTURA, MAPA_ENTORNO, MAPA_BUMP, MAPA_GLOW}) {
      // An environment map is loaded only when the material reflects.
      if (!mapa[slot] || (slot == MAPA_ENTORNO && !params.reflection)) continue;
      mapa[slot]->GetTexture(true);
    }
  }
  // Selects the shader mode if that has not happened yet, after the textures are in place.
  return GetShaderMode();
}

void CMaterial::ReleaseTextures() {
  for (CMapaMat* map : mapa)
    if (map) map->ReleaseTexture();
}

int CMaterial::GetShaderMode() {
  // -1 means not chosen yet. ResolveShaderMode, in contrast, calls the shader record each time.
  if (shader.ShaderMode == -1) shader.SelectMode(this);
  return shader.ShaderMode;
}

int CMaterial::ResolveShaderMode(RenderShader** record) {
  shader.GetShaderMode(this);
  if (record) *record = &shader;
  return shader.ShaderMode;
}

// Cuts the shader's name out of the material's name: "Agua(+shader: olas)" gives "olas". Answers
// null when the material has no custom shader flag or no name.
const char* CMaterial::GetShaderName(char* buffer, int size) const {
  if (!(params.atrib & MAT_CUSTOM_SHADER) || !Nombre.Get()) return nullptr;
  RenderCheck(buffer != nullptr, "str");
  const char* name = std::strstr(Nombre.Get(), "(+shader:");
  RenderCheck(name != nullptr, "name");
  // The length of "(+shader:".
  name += 9;
  while (*name == ' ' || *name == '\t') ++name;
  RenderCheck(*name != '\0', "*name");
  int count = 0;
  while (name[count] && name[count] != ' ' && name[count] != ')') ++count;
  // The name must end at a space or a closing bracket; reaching the end of the string means the
  // bracket is missing.
  RenderCheck(name[count] != '\0', "*end");
  // Strictly less, to leave room for the terminator.
  RenderCheck(static_cast<unsigned>(count) < static_cast<unsigned>(size), "(dword)cnt < (dword)nbytes");
  std::memcpy(buffer, name, count);
  buffer[count] = '\0';
  return buffer;
}

CMaterialList::~CMaterialList() { DeleteAll(); }

// Answers the former last material, null for the first one, and not the material added. The
// material must not be linked in a list already.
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

CMaterial* CMaterialList::FindEqual(const CMaterial& query) const {
  RenderCheck(query.IsShareable(), "Mat.IsShareable()");
  for (CMaterial* m = pri; m; m = m->sig) {
    // The parameters come first: they are the cheapest test, and MatCompareNames needs the flags
    // to be equal.
    if (!SameParams(m->params, query.params) || !SameMaps(*m, query) || !MatCompareNames(*m, query)) continue;
    RenderCheck(m->IsShareable(), "mat->IsShareable()");
    return m;
  }
  return nullptr;
}

int CMaterialList::Count() const {
  int n = 0;
  for (const CMaterial* m = pri; m; m = m->sig) ++n;
  return n;
}

void CMaterialList::LoadTextures(Direct3DDevice8* device) {
  for (CMaterial* m = pri; m; m = m->sig) m->LoadTextures(device);
}

void CMaterialList::ReleaseTextures() {
  for (CMaterial* m = pri; m; m = m->sig) m->ReleaseTextures();
}

// Each material is taken off the head and unlinked before its deletion. A reference held elsewhere
// would still be counted then and fail the destructor's check.
void CMaterialList::DeleteAll() {
  if (!pri) return;
  int count = 0;
  while (pri) {
    CMaterial* m = pri;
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

// The given material is only read and stays with the caller. With allowShared false a new entry is
// made even when an equal one exists. The result belongs to ListaMat, and no reference is added
// for the caller.
CMaterial* share_material(const CMaterial* material, bool allowShared) {
  if (allowShared && material->IsShareable()) {
    if (CMaterial* found = ListaMat.FindEqual(*material)) return found;
  }
  CMaterial* copy = new CMaterial;
  copy->CopyFrom(*material);
  copy->LoadTextures(_pd3dDevice);
  ListaMat.Append(copy);
  return copy;
}
