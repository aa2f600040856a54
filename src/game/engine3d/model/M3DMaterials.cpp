// The materials section of an M3D file: material and map records, the table
// that resolves a face's material and submaterial numbers, duplicates, and
// the move of the used materials into the scene.
#include "game/engine3d/core/EngineSettings.h"
#include "game/engine3d/model/M3DContext.h"
#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/TexFX.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/GVar.h"
#include "game/global/Memory.h"
#include "platform/device/D3DTypes.h"

#include <cstring>

// Parses material records into a CMaterialList tree that owns them, beside a flat table in the
// context that maps (material, submaterial) to each one. Name tags, maps and video settings are
// folded into a material's parameters while its record is read. Duplicates must be replaced before
// faces look materials up, since a lookup hands out the table's pointer and marks it used.
// Including the materials comes last: it moves the used ones into the global list and the scene's
// table, then deletes the rest.
GVarString gvSharedTexuresPath("SharedTexuresPath", 0, "2D/Textures/Shared/",
                               "Default path for shared textures ($name.bmp)", MAX_RUTA - 64);

namespace {

// Limits the numbers, not the amount: a record that is not valid uses up a number without an
// entry, so numbers may exceed MAX_MAT_M3D.
constexpr int kMaxMaterialNumber = 65535;
// Slot of a map under "speclevel": read, but a bitmap there is refused.
constexpr int kSlotSpecLevel = -2;
// Parent slot of a material's outermost maps. A map that inherits it is read and then ignored,
// unlike one under "speclevel".
constexpr int kNoSlot = -1;

// The first three modes after none are applied by ApplyTransparencyMode; kModeDudv passes through
// there and takes effect in Finish.
enum TransparencyMode { kModeNone = 0, kModeFilter = 1, kModePremult = 2, kModeOneOne = 3, kModeDudv = 10 };

// A tag adds its attribute bits, selects a mode, or both; kModeNone leaves a mode chosen by an
// earlier tag in place.
struct NameTag {
  const char* tag;
  unsigned short atrib;
  int mode;
};

// In the order in which a later transparency mode wins.
const NameTag kNameTags[] = {
    {"(nc)", MAT_NO_COLLIDE, kModeNone},
    {"(+no_collide)", MAT_NO_COLLIDE, kModeNone},
    {"(agua)", MAT_WATER, kModeNone},
    {"(niebla)", MAT_FOG_SURFACE, kModeNone},
    {"(+shader:clouds)", MAT_FOG_SURFACE, kModeNone},
    {"(+sort_zbias)", MAT_SORT_ZBIAS, kModeNone},
    {"(+transp_before)", MAT_SORT_ZBIAS, kModeNone},
    {"(+alpha_test)", MAT_ALPHA_TEST, kModeNone},
    {"(+area_light:", MAT_AREA_LIGHT, kModeNone},
    {"(+shader:", MAT_CUSTOM_SHADER, kModeNone},
    {"(+zbias)", MAT_DECAL, kModeNone},
    {"(+xshadow)", MAT_EXTRA_SHADOW, kModeNone},
    {"(tf)", 0, kModeFilter},
    {"(+transp:filter)", 0, kModeFilter},
    {"(+transp:premult)", 0, kModePremult},
    {"(+transp:oneone)", 0, kModeOneOne},
    {"(+dudv_pass)", 0, kModeDudv},
};

// What the name tags of a material decide beyond its attribute bits.
struct TagState {
  int mode = kModeNone;
  // Keeps the diffuse texture even when the settings turn textures off.
  bool keepTexture = false; // "(texsi)"
};

const MotorSettings& VideoSettings() { return EngineFileSettings(); }

// Alpha starts at 0; ReadMaterial fills in the diffuse one later from the transparency.
MaterialColor ColorOf(const Vector3& v) { return {m3d_color_byte(v.x), m3d_color_byte(v.y), m3d_color_byte(v.z), 0}; }

// The clamp comes before the cast because converting a float outside the range of int is
// undefined.
int Rounded(float v) {
  if (v < -1e9f) v = -1e9f;
  if (v > 1e9f) v = 1e9f;
  return static_cast<int>(v + 0.5f);
}

// Matches against a lower-case copy, so the table's tags must be in lower case. Tags are
// substrings and add up: "(+shader:clouds)" also contains "(+shader:" and gets both attributes.
TagState ApplyNameTags(CMaterial* m, const char* name) {
  char lower[256];
  str_copy_bounded(lower, name, sizeof lower);
  for (char* p = lower; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  TagState state;
  for (const NameTag& t : kNameTags) {
    if (!std::strstr(lower, t.tag)) continue;
    m->params.atrib |= t.atrib;
    if (t.mode != kModeNone) state.mode = t.mode;
  }
  state.keepTexture = std::strstr(lower, "(texsi)") != nullptr;
  return state;
}

int SlotOf(const char* name, int parentSlot) {
  // The index found is returned as the slot, so the order must be that of the MAPA_ constants.
  static const char* const kSlots[] = {"diffuse", "opacity", "reflection", "bump", "selfillum"};
  for (int i = 0; i < MAPA_TOTAL; ++i)
    if (!std::strcmp(name, kSlots[i])) return i;
  if (!std::strcmp(name, "speclevel")) return kSlotSpecLevel;
  // Wrapper maps take the slot of the map around them: a bitmap under "TintRGB" in a diffuse map
  // is still the diffuse texture.
  if (!std::strcmp(name, "TintRGB") || !std::strcmp(name, "Mascara")) return parentSlot;
  lee_datos_throw(kErrPlainText, "Invalid texture map class: '%s'", name);
}

// A custom shader keeps all its maps whatever the settings say, so the name tags must have been
// applied before the maps are read.
bool SlotAllowed(M3DContext& c, const CMaterial* m, int slot) {
  if (slot < 0) return false;
  if (m->params.atrib & MAT_CUSTOM_SHADER) return true;
  const MotorSettings& video = VideoSettings();
  switch (slot) {
  case MAPA_OPACIDAD: return c.useOpacity;
  case MAPA_ENTORNO: return video.usarEnvMap && c.useEnvmap;
  case MAPA_BUMP: return video.usarBumpMap && c.useBumpmap;
  case MAPA_GLOW: return video.usarGlowMap && c.useGlowmap;
  default: return true;
  }
}

// The texture of a bitmap: its name with ".bmp" in the model's texture
// folder, or in the shared folder for a name that begins with "$".
void TexturePath(M3DContext& c, const char* bitmap, char* out, int size) {
  char name[MAX_RUTA];
  // The folder and extension from the file are dropped: "maps/$wall.tga" becomes
  // "2D/Textures/Shared/wall.bmp" with the default shared path.
  path_extract(name, path_find_name(bitmap), PATH_NAME);
  const bool shared = name[0] == '$';
  const char* file = shared ? name + 1 : name;
  // An empty name, or "$" alone, gives an empty path, which FillSlot takes as no map.
  if (!*file) {
    *out = 0;
    return;
  }
  const char* folder = shared ? gvSharedTexuresPath.Str() : c.texturePath;
  const size_t n = std::strlen(folder);
  // An empty folder counts as ending in a slash; otherwise the path would start at the root.
  const bool slash = n == 0 || folder[n - 1] == '/' || folder[n - 1] == '\\';
  bprintf(out, size, "%s%s%s.bmp", folder, slash ? "" : "/", file);
}

// The defaults stand for fields that older versions do not write: tiled both ways, not mirrored,
// filtered, unscaled.
struct BitmapFields {
  char file[256] = "";
  unsigned char tiling = 3, mirror = 0, filter = 1;
  float offsetU = 0, offsetV = 0, scaleU = 1, scaleV = 1, angle = 0;
};

void FillSlot(M3DContext& c, CMaterial* m, int slot, const char* mapName, float amount, const BitmapFields& b) {
  // Tested before SlotAllowed, which would silently drop this negative slot.
  if (slot == kSlotSpecLevel) c.Invalid("Mapa 'speclevel' no soportado: %s", b.file);
  // A map that is switched off is dropped before the duplicate test, so two maps in such a slot
  // are no error.
  if (!SlotAllowed(c, m, slot)) return;
  if (m->mapa[slot]) c.Invalid("Dos mapas en una ranura: %s", b.file);
  char path[MAX_RUTA];
  TexturePath(c, b.file, path, sizeof path);
  if (!*path) return;
  CMapaMat* map = m->SetMapFile(slot, path);
  map->filter = b.filter;
  map->tiling = b.tiling;
  map->mirror = b.mirror;
  map->offsetU = b.offsetU;
  map->offsetV = b.offsetV;
  map->scaleU = b.scaleU;
  map->scaleV = b.scaleV;
  map->rotation = b.angle;
  if (slot == MAPA_ENTORNO) {
    m->params.reflection = 1;
    if (std::strstr(mapName, "(env2)")) map->env2 = 1;
  }
  map->amount = amount;
  map->fxKind = texfx_kind(mapName);
}

// Fields are consumed in file order, so even those without use here must be read to keep the
// tokens in step. Submaps follow their parent's fields and are read recursively with its slot.
void ReadMap(M3DContext& c, CMaterial* m, int parentSlot) {
  M3DTokens& t = c.tok;
  char slotName[256], name[256], cls[256];
  t.String("Mapa:", slotName, sizeof slotName, false);
  // These two kinds have no further fields, so reading on would consume the next record.
  if (!std::strcmp(slotName, "nulo") || !std::strcmp(slotName, "otro")) return;
  const int slot = SlotOf(slotName, parentSlot);
  t.String("Nombre:", name, sizeof name, true);
  t.String("Clase:", cls, sizeof cls, true);
  const float amount = c.version >= 9 ? t.Float("Cantidad:") : 1.0f;
  if (!std::strcmp(cls, "Bitmap")) {
    BitmapFields b;
    t.String("Bitmap:", b.file, sizeof b.file, true);
    if (c.version >= 9) {
      const bool tileU = t.Bool("TileU:"), tileV = t.Bool("TileV:");
      const bool mirrorU = t.Bool("EspejoU:"), mirrorV = t.Bool("EspejoV:");
      // Bit 1 is U and bit 2 is V: tiling only along V gives 2, along both gives 3.
      b.tiling = static_cast<unsigned char>((tileU ? 1 : 0) | (tileV ? 2 : 0));
      b.mirror = static_cast<unsigned char>((mirrorU ? 1 : 0) | (mirrorV ? 2 : 0));
    }
    if (c.version >= 8) {
      if (t.Bool("UVGen:")) {
        t.String("Tipo:", nullptr, 0, false);
        b.offsetU = t.Float("DesplazU:");
        b.offsetV = t.Float("DesplazV:");
        b.scaleU = t.Float("EscalaU:");
        b.scaleV = t.Float("EscalaV:");
        b.angle = t.Float("Angulo:");
      }
      t.Bool("TexInvert:");
      char filter[256];
      t.String("Filter:", filter, sizeof filter, false);
      if (!std::strcmp(filter, "no")) b.filter = 0;
    }
    FillSlot(c, m, slot, name, amount, b);
  } else if (!std::strcmp(cls, "Mask")) {
    lee_datos_throw(kErrPlainText, "El tipo de mapa 'Mask' est\xE1 sin terminar");
  }
  const int count = t.Int("NumSubTexmaps:");
  // Bounding the count by the input left stops a damaged number from starting a huge loop; the
  // material counts are checked the same way.
  if (count < 0 || count > t.Remaining()) c.Invalid("NumSubTexmaps no v\xE1lido: %d", count);
  for (int i = 0; i < count; ++i) ReadMap(c, m, slot);
}

// The steps that finish a material once its maps and submaterials are read.
void Finish(CMaterial* m, const TagState& tags) {
  MaterialParams& p = m->params;
  const MotorSettings& video = VideoSettings();
  // Draws every surface additively in a dim flat colour, so the screen grows brighter where more
  // layers overlap. `reflective` must be read before the maps are cleared; it raises the red from
  // 16 to 96.
  if (video.sobredib) {
    const bool reflective = m->mapa[MAPA_ENTORNO] != nullptr;
    p.orig = p.dest = D3DBLEND_ONE;
    p.dif_alpha = 1;
    for (int slot = MAPA_TEXTURA; slot <= MAPA_BUMP; ++slot) m->SetMapFile(slot, nullptr);
    p.ambient = {0, 0, 0, 0};
    p.diffuse = {static_cast<unsigned char>(reflective ? 96 : 16), 16, 48, p.diffuse.a};
    p.selfIllum = {255, 255, 255, 0};
    p.reflection = 0;
    p.zwrite = 0;
  }
  p.fog = 1;
  const bool opacityMap = m->mapa[MAPA_OPACIDAD] != nullptr, reflectionMap = m->mapa[MAPA_ENTORNO] != nullptr;
  // Blended surfaces must not hide what is drawn behind them later, so they do not write depth;
  // alpha-tested ones are exempt from this.
  if (!(p.atrib & MAT_ALPHA_TEST) && (p.dif_alpha || (opacityMap && !reflectionMap))) p.zwrite = 0;
  // An opaque material was stored with alpha 0, so turning blending on here also needs full alpha,
  // or it would vanish.
  if (!p.dif_alpha && opacityMap && m->mapa[MAPA_GLOW] && !reflectionMap) {
    p.dif_alpha = 1;
    p.diffuse.a = 255;
  }
  // With a source factor of one, alpha no longer scales the colour, so it is multiplied in here: a
  // factor of 200 at alpha 128 becomes 100. A custom shader keeps its factor unchanged.
  if (p.dif_alpha && reflectionMap && p.orig == D3DBLEND_SRCALPHA) {
    CEngineLog::Warning("WARN: transparent environment mapped material without (+transp:premult)  [%s]", m->Nombre.Str());
    p.orig = D3DBLEND_ONE;
    if (!(p.atrib & MAT_CUSTOM_SHADER)) {
      const float k = p.diffuse.a / 255.0f;
      p.colorFactor.r = static_cast<unsigned char>(Rounded(p.colorFactor.r * k));
      p.colorFactor.g = static_cast<unsigned char>(Rounded(p.colorFactor.g * k));
      p.colorFactor.b = static_cast<unsigned char>(Rounded(p.colorFactor.b * k));
    }
  }
  // Comes after the other blend rules so that it overrides them; the strength is taken from the
  // self-illumination.
  if (tags.mode == kModeDudv) {
    p.orig = p.dest = D3DBLEND_ONE;
    p.dif_alpha = 1;
    p.zwrite = 0;
    p.fog = 0;
    p.diffuse.a = p.selfIllum.r;
  }
  CMapaMat* diffuse = m->mapa[MAPA_TEXTURA];
  // Runs last and spares textures tagged "(texsi)" and those read with filtering off.
  if (!video.usarTexturas && !tags.keepTexture && diffuse && diffuse->filter) m->DiffuseMapToColor();
}

// Filter multiplies the background by the source colour: 200 under a source of 128 gives about
// 100. Premult adds the source unscaled and dims the background by its alpha; oneone simply adds
// both.
void ApplyTransparencyMode(MaterialParams& p, int mode) {
  switch (mode) {
  case kModeFilter:
    p.orig = D3DBLEND_ZERO;
    p.dest = D3DBLEND_SRCCOLOR;
    break;
  case kModePremult:
    p.orig = D3DBLEND_ONE;
    p.dest = D3DBLEND_INVSRCALPHA;
    break;
  case kModeOneOne:
    p.atrib |= MAT_ONE_ONE;
    p.orig = p.dest = D3DBLEND_ONE;
    p.diffuse.a = 0;
    break;
  default: break;
  }
}

// One material record into `list`. A top-level record carries its number
// `number`; a submaterial is entered under its parent's number with
// submaterial number `sub`.
void ReadMaterial(M3DContext& c, CMaterialList* list, int number, int sub, bool top) {
  M3DTokens& t = c.tok;
  if (top) {
    const int found = t.Int("Material:");
    // Faces refer to materials by number, so the records must run 0, 1, 2 without a gap.
    if (found != number) c.Invalid("Material fuera de secuencia: %d != %d", found, number);
  } else {
    t.Int("Submaterial:");
  }
  // The record ends here, but its number stays taken, so the following ones keep theirs.
  if (!t.Bool("Valido:")) return;
  // Submaterials count towards this limit too, as they share the table.
  if (static_cast<int>(c.materials.size()) >= MAX_MAT_M3D) c.Invalid("M\xE1s de %d materiales", MAX_MAT_M3D);
  if (number > kMaxMaterialNumber || sub > kMaxMaterialNumber) c.Invalid("Material no v\xE1lido: %d/%d", number, sub);
  CMaterial* m = new CMaterial;
  // The list owns the material before more input is read, so an error further on does not leave it
  // without owner.
  list->Append(m);
  // Entered before its submaterials: the third one of material 4 becomes (4, 2), while a deeper
  // level repeats its parent's pair and is found after it.
  c.materials.push_back({m, number, top ? -1 : sub, false});

  char name[256], cls[256];
  t.String("Nombre:", name, sizeof name, true);
  m->Nombre.Set(name);
  const TagState tags = ApplyNameTags(m, name);
  t.String("Clase:", cls, sizeof cls, true);
  MaterialParams& p = m->params;
  p.materialClass = !std::strcmp(cls, "Standard") ? 0 : !std::strcmp(cls, "Multi/Sub-Object") ? 1 : 2;
  p.ambient = ColorOf(t.Vector("Ambient:", false));
  p.diffuse = ColorOf(t.Vector("Diffuse:", false));
  p.specular = ColorOf(t.Vector("Specular:", false));
  p.Shine = t.Float("Shine:");
  p.ShineStrength = t.Float("ShineStrength:");
  // Opaque is stored as alpha 0 with dif_alpha 0. Transparency 0.25 gives 191.25, so alpha 191
  // with dif_alpha 1.
  const int opacity = Rounded((1.0f - t.Float("Transparency:")) * 255.0f);
  p.diffuse.a = opacity == 255 ? 0 : static_cast<unsigned char>(opacity & 0xFF);
  p.dif_alpha = opacity == 255 ? 0 : 1;
  if (p.materialClass == 0) {
    t.String("Shading:", nullptr, 0, false);
    const unsigned char grey = m3d_color_byte(t.Float("SelfIllum:"));
    p.selfIllum = {grey, grey, grey, 0};
    p.twoSided = t.Bool("TwoSided:") ? 1 : 0;
    t.Bool("FaceMap:");
    char type[256];
    if (!std::strcmp(t.String("TransparencyType:", type, sizeof type, false), "Additive")) {
      p.orig = D3DBLEND_SRCALPHA;
      p.dest = D3DBLEND_ONE;
    }
    // Follows the "Additive" case so that a name tag overrides the type in the file.
    ApplyTransparencyMode(p, tags.mode);
  }
  const int maps = t.Int("Mapas:");
  if (maps < 0 || maps > t.Remaining()) c.Invalid("Mapas no v\xE1lido: %d", maps);
  for (int i = 0; i < maps; ++i) ReadMap(c, m, kNoSlot);
  const int subs = t.Int("Submateriales:");
  if (subs < 0 || subs > t.Remaining()) c.Invalid("Submateriales no v\xE1lido: %d", subs);
  if (subs) {
    m->submat = new CMaterialList;
    for (int i = 0; i < subs; ++i) ReadMaterial(c, m->submat, number, top ? i : sub, false);
  }
  Finish(m, tags);
}

// The first match wins, and the pointer is valid only until the table grows.
const M3DMaterialEntry* FindEntry(const M3DContext& c, int number, int sub) {
  for (const M3DMaterialEntry& e : c.materials)
    if (e.number == number && e.sub == sub) return &e;
  return nullptr;
}

CMaterial* Lookup(M3DContext& c, int number, int sub) {
  if (const M3DMaterialEntry* e = FindEntry(c, number, sub)) {
    // Only one level of submaterials is supported; a multi material reached as a submaterial ends
    // the reading.
    if (sub >= 0 && e->material->params.materialClass == 1) {
      const CMaterial* first = e->material->submat ? e->material->submat->pri : nullptr;
      c.Invalid("Hay un multimaterial dentro de otro multimaterial: %s", first ? first->Nombre.Str() : "");
    }
    return e->material;
  }
  if (sub < 0) return nullptr;
  const M3DMaterialEntry* top = FindEntry(c, number, -1);
  if (!top) return nullptr;
  // A plain material serves any submaterial number.
  if (!top->material->submat) return top->material;
  const int n = top->material->submat->Count();
  // A number below the count without an entry belongs to a record that was not valid and gives
  // null. Larger ones wrap: with 3 submaterials, 7 becomes 1. The wrapped number is below the
  // count, so the recursion goes no deeper.
  if (n == 0 || sub < n) return nullptr;
  return Lookup(c, number, sub % n);
}

} // namespace

void m3d_read_materials(M3DContext& c) {
  c.fileMaterials = new CMaterialList;
  const int count = c.tok.Int("Materiales:");
  if (count < 0 || count > c.tok.Remaining()) c.Invalid("Materiales no v\xE1lido: %d", count);
  for (int i = 0; i < count; ++i) ReadMaterial(c, c.fileMaterials, i, -1, true);
  // Without a model the records are still parsed to move past them. The table is cleared with the
  // list because its entries point into it.
  if (!c.hasModel) {
    delete c.fileMaterials;
    c.fileMaterials = new CMaterialList;
    c.materials.clear();
  }
}

// Only the table is redirected; the duplicate stays in the file's list and is deleted with it. A
// face resolved before this would keep a pointer to that material. Multi materials are left alone.
void m3d_replace_duplicate_materials(M3DContext& c) {
  for (M3DMaterialEntry& e : c.materials) {
    if (e.material->params.materialClass == 1) continue;
    CMaterial* kept = c.fileMaterials->FindEqual(*e.material);
    if (!kept || kept == e.material) continue;
    CEngineLog::Warning("WARN: Duplicated material: [%s]->[%s] [%s]", e.material->Nombre.Str(), kept->Nombre.Str(),
                        e.material->obt_Nombre_mapa(MAPA_TEXTURA) ? e.material->obt_Nombre_mapa(MAPA_TEXTURA) : "");
    e.material = kept;
  }
}

CMaterial* m3d_find_material(M3DContext& c, int number, int sub) {
  CMaterial* m = Lookup(c, number, sub);
  // After duplicates are merged, several entries may share one material, so all of them are
  // marked; otherwise the others would be reported as unused.
  if (m)
    for (M3DMaterialEntry& e : c.materials)
      if (e.material == m) e.used = true;
  return m;
}

void m3d_include_materials(M3DContext& c) {
  CEscena* scene = c.scene;
  CMaterial** table = static_cast<CMaterial**>(MemAllocZero(sizeof(CMaterial*) * MAX_MAT_ESCENA));
  int included = 0;
  for (M3DMaterialEntry& e : c.materials) {
    const char* diffuse = e.material->obt_Nombre_mapa(MAPA_TEXTURA);
    if (!e.used) {
      CEngineLog::Warning("WARN: Unused %s: [%s] [%s]", e.material->params.materialClass == 1 ? "multimat" : "material",
                          e.material->Nombre.Str(), diffuse ? diffuse : "");
      continue;
    }
    // Entries that share a material must give it a single place in the scene's table.
    bool already = false;
    for (int i = 0; i < included && !already; ++i) already = table[i] == e.material;
    if (already) continue;
    if (included == MAX_MAT_ESCENA) {
      // Freed by hand because Invalid throws and the scene does not own the table yet.
      MemFree(table);
      c.Invalid("M\xE1s de %d materiales en la escena", MAX_MAT_ESCENA);
    }
    CMaterial* m = c.fileMaterials->extraer(e.material, true);
    if (!m) continue; // carried out already inside its multi material
    m->params.atrib |= MAT_NOT_SHAREABLE;
    // The global list takes over the extracted material, which therefore survives the deletion of
    // the file's list below.
    ListaMat.Append(m);
    table[included++] = m;
  }
  CEngineLog::Info("Scene materials: %d included, %d deleted", included, c.fileMaterials->Count(true));
  // Deletes what was not extracted: unused materials and replaced duplicates. The table must be
  // cleared with it, as its pointers would dangle.
  delete c.fileMaterials;
  c.fileMaterials = nullptr;
  c.materials.clear();
  scene->TabMaterial.p = table;
  scene->TabMaterial.n = included;
}
