#pragma once
#include "game/engine3d/render/RenderShader.h"
#include "game/engine3d/util/Cadena.h"
#include "platform/device/D3DTypes.h"

class CArchIO;
class CMapaMat;
class CMaterialList;
class CMultiSprite;
class Direct3DDevice8;

// Map slots of a material.
enum MapSlot { MAPA_TEXTURA = 0, MAPA_OPACIDAD = 1, MAPA_ENTORNO = 2, MAPA_BUMP = 3, MAPA_GLOW = 4, MAPA_TOTAL = 5 };

// Attribute bits (params.atrib).
enum MaterialAttribute : unsigned short {
  MAT_NO_COLLIDE = 0x0001,
  MAT_WATER = 0x0002,
  MAT_FOG_SURFACE = 0x0004,
  MAT_NOT_SHAREABLE = 0x0008,
  MAT_SORT_ZBIAS = 0x0010,
  MAT_ALPHA_TEST = 0x0020,
  MAT_ENGINE_OWNED = 0x0040,
  MAT_COLOR_FROM_TEXTURE = 0x0080,
  MAT_AREA_LIGHT = 0x0100,
  MAT_CUSTOM_SHADER = 0x0200,
  MAT_NO_TEXTURE_ALPHA_TEST = 0x0400,
  MAT_DECAL = 0x0800,
  MAT_ONE_ONE = 0x1000,
  MAT_EXTRA_SHADOW = 0x4000,
};

struct MaterialColor {
  unsigned char r, g, b, a;
};

// The part of a material that equality, copying and the material block cover.
struct MaterialParams {
  MaterialColor ambient{255, 255, 255, 0};
  MaterialColor diffuse{255, 255, 255, 0}; // fourth byte: opacity 255 x (1 - transparency)
  MaterialColor specular{0, 0, 0, 0};
  MaterialColor selfIllum{0, 0, 0, 0};
  float Shine = 0.0f;
  float ShineStrength = 0.0f;
  MaterialColor colorFactor{255, 255, 255, 0};
  unsigned materialClass = 0;
  int orig = 5;                      // source blend (D3DBLEND)
  int dest = 6;                      // destination blend
  unsigned char twoSided = 0;
  unsigned char lighting = 1;
  unsigned char dif_alpha = 0;       // transparent: blending on
  unsigned char reflection = 0;      // environment-mapped
  unsigned short atrib = 0;
  unsigned char fog = 0;
  unsigned char zwrite = 1;
  int zfunc = 4;                     // D3DCMP_LESSEQUAL
};

// The engine material: colours, blending and depth settings, attribute bits
// and up to five texture maps.
class CMaterial {
public:
  CMaterial();
  virtual ~CMaterial();
  CMaterial(const CMaterial&) = delete;
  CMaterial& operator=(const CMaterial&) = delete;

  bool IsShareable() const { return (params.atrib & MAT_NOT_SHAREABLE) == 0; }
  CMapaMat* obt_mapa(int idmapa) const;
  const char* obt_Nombre_mapa(int idmapa) const;
  CMapaMat* SetMapFile(int idmapa, const char* fileName);
  CMapaMat* SetMap(int idmapa, const CMapaMat* map);
  // True and the size of the slot's loaded texture.
  bool GetMapSize(int idmapa, int* width, int* height) const;
  // The sprite-atlas table of the slot's map; null when the slot is empty or
  // the table cannot be built.
  CMultiSprite* BuildMultiSpriteTable(int idmapa);
  // Copies the name, the parameter block and the maps (not submaterials,
  // links or references).
  void CopyFrom(const CMaterial& other);
  void BuildD3DMaterial(D3DMATERIAL8& out) const;
  void UpdateD3DMaterial(float intensity);
  // Loads the maps' textures and resolves the shader mode; answers the mode.
  int LoadTextures(Direct3DDevice8* device);
  void ReleaseTextures();
  // Replaces the diffuse map by its average colour (attribute 0x0080).
  void DiffuseMapToColor();
  int GetShaderMode();
  int ResolveShaderMode(RenderShader** record);
  // The shader name after "(+shader:" in the name (attribute 0x200), or null.
  const char* GetShaderName(char* buffer, int size) const;
  // The MAT block (written as version 3; versions 1 to 3 read).
  int Save(CArchIO& file) const;
  int Load(CArchIO& file);

  CCadena Nombre;
  int Refs = 0;
  CMaterialList* submat = nullptr; // owned submaterials (multi/sub-object)
  MaterialParams params;
  CMaterial* sig = nullptr;
  CMaterial* ant = nullptr;
  D3DMATERIAL8 d3dMaterial{};
  RenderShader shader;
  CMapaMat* mapa[MAPA_TOTAL] = {};
};

// A list that owns its materials through one reference each.
class CMaterialList {
public:
  CMaterialList() = default;
  virtual ~CMaterialList();
  CMaterialList(const CMaterialList&) = delete;
  CMaterialList& operator=(const CMaterialList&) = delete;

  // Appends and adds one reference; answers the previous last material.
  CMaterial* Append(CMaterial* material);
  // The first equal material, each material's submaterials searched right
  // after it.
  CMaterial* FindEqual(const CMaterial& query) const;
  int Count(bool withSubmaterials = false) const;
  void LoadTextures(Direct3DDevice8* device);
  void ReleaseTextures();
  // Takes the material out (dropping the list's last reference) and answers
  // it; null when it is not in the list.
  CMaterial* extraer(CMaterial* material, bool withSubmaterials);
  // Removes and deletes an unshared material; its unused textures go at once.
  void DeleteMaterial(CMaterial* material);
  void DeleteAll();

  CCadena Nombre;
  CMaterial* pri = nullptr;
  CMaterial* last = nullptr;
};

// The engine's list of shared materials.
extern CMaterialList ListaMat;

// A member of ListaMat equal to `material` (shared when allowed), else a new
// copy with its textures loaded, appended to ListaMat. The caller keeps
// `material`.
CMaterial* share_material(const CMaterial* material, bool allowShared);

// Drawn with alpha blending: not alpha-tested, and transparent or with an
// opacity map while not reflective.
bool material_is_blended(const CMaterial& m);
// Draw order: negative when `a` is drawn first.
int compare_materials(const CMaterial* a, const CMaterial* b);
// The name part of material equality.
bool MatCompareNames(const CMaterial& a, const CMaterial& b);
// Releases the textures of the material's maps and submaterials.
void material_release_textures(CMaterial* material);

// Four-float colour helpers.
void colorvalue_set(D3DCOLORVALUE* c, float r, float g, float b, float a);
void colorvalue_copy(D3DCOLORVALUE* dst, const D3DCOLORVALUE* src);
void colorvalue_add(D3DCOLORVALUE* dst, const D3DCOLORVALUE* a, const D3DCOLORVALUE* b);
void colorvalue_scale(D3DCOLORVALUE* dst, const D3DCOLORVALUE* src, float k);
