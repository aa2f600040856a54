#pragma once
#include "game/engine3d/util/Cadena.h"

class CArchIO;
class CFrameCounter;
class CTexFX;
class CTextura;
class CBMP;
class Direct3DTexture8;
class Direct3DDevice8;

// A device texture and the texture object it came from (none for a texture
// handed in directly).
class CMultiSprite;

struct TextureRef {
  Direct3DTexture8* tex = nullptr;
  CTextura* Hint = nullptr;
  // Drops the reference held on the texture object (and on a texture handed
  // in directly), then clears both.
  void Release();
};

// Texture effect kinds (found in the map's name).
enum TexFXKind : unsigned char { TEXFX_NONE = 0, TEXFX_LAVA = 1, TEXFX_SCROLL = 2, TEXFX_NEWSPANEL = 3 };

// One texture map of a material: the texture file it names, its options,
// offsets and scales, the texture it has loaded, and for an animated map the
// frames of a numbered file sequence with their frame counter.
class CMapaMat {
public:
  CMapaMat() = default;
  ~CMapaMat();
  CMapaMat(const CMapaMat&) = delete;
  CMapaMat& operator=(const CMapaMat&) = delete;

  // Copies the name, the seven option bytes and the eight floats.
  void CopyFrom(const CMapaMat& other);
  // Resolves `ruta` (with `search`, through the DDS cache and the extension
  // rules); null (state 2) when nothing was found.
  const char* FindTextureFile(bool search, CMapaMat* opacity);
  void LoadTexture(Direct3DDevice8* device, CMapaMat* opacity);
  void ReleaseTexture();
  // The current device texture, made on demand through the texture cache when
  // `create` is set.
  Direct3DTexture8* GetTexture(bool create);
  // Binds a device texture made elsewhere (one reference for the map).
  void SetTexture(Direct3DTexture8* texture, bool hasAlpha);
  bool HasAlpha() const { return hasAlpha != 0; }
  bool GetTextureSize(int* width, int* height) const;
  // The sprite-atlas table of the map's texture, built on first use; null
  // (logged) when the atlas files are missing or damaged.
  CMultiSprite* GetMultiSprite();
  // The file of frame `index` of an animated map, else `ruta`.
  const char* GetFramePath(int index, char* buffer, int size) const;
  // Selects the texture to bind: the counter's frame of an animated map.
  void SelectCurrentFrame();
  // What the renderer binds: the current frame, or the effect's texture after
  // the effect has updated.
  Direct3DTexture8* BindTexture();
  // Copies a rectangle of `bitmap` into level 0 of the device texture.
  bool UpdateTextureRect(int x, int y, const CBMP* bitmap, int sx, int sy, int width, int height);
  int Save(CArchIO& file) const;
  int Load(CArchIO& file);

  CCadena Nombre;
  CCadena ruta;
  unsigned char filter = 1;       // 0: no mipmaps and no mipmap filtering
  unsigned char lightmap = 0;     // lightmap kind
  unsigned char uncompressed = 0; // never written as DDS
  unsigned char env2 = 0;
  unsigned char tiling = 3;       // bit 0 repeats in U, bit 1 in V; a clear bit clamps
  unsigned char mirror = 0;       // bit 0 mirrors in U, bit 1 in V
  unsigned char fxKind = TEXFX_NONE;
  float offsetU = 0.0f, offsetV = 0.0f;
  float scaleU = 1.0f, scaleV = 1.0f;
  float reserved[2] = {0.0f, 0.0f};
  float rotation = 0.0f;
  float amount = 1.0f;
  unsigned char noAnisotropy = 0; // set by the renderer's users, not stored

  TextureRef* current = nullptr;
  TextureRef TextEst;
  unsigned char animated = 0;
  int nFrames = 0;
  CCadena rutaAni;
  TextureRef* TextAni = nullptr;
  int nTextAni = 0;
  CFrameCounter* AnimMat = nullptr;
  CTexFX* FXTextura = nullptr;
  unsigned char hasAlpha = 0;
  unsigned char ddsKind = 0; // came from a compressed DDS-family file (a biased bump map)
  int state = 0;             // 2: not found

private:
  void LoadAnimationFrames(Direct3DDevice8* device, const CMapaMat* opacity, unsigned options);
};

// Equal names (case-sensitive), option bytes and floats; two absent maps are equal.
bool mapamat_equal(const CMapaMat* a, const CMapaMat* b);

// The texture search tables.
constexpr int MAX_RUTAS_TEXTURAS = 10;
constexpr int MAX_EXTENS_TEXTURAS = 10;
extern char RutasTexturas[MAX_RUTAS_TEXTURAS][260];
extern char ExtensTexturas[MAX_EXTENS_TEXTURAS][260];
void add_texture_path(const char* folder);
void clear_texture_paths();
void add_texture_extension(const char* rule);
void clear_texture_extensions();
int texture_path_count();
