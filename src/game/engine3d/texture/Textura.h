#pragma once
#include "platform/device/D3DTypes.h"

#include <cstddef>

class CBMP;
class CMultiSprite;
class Direct3DDevice8;
class Direct3DTexture8;

// Options a texture is registered with.
enum TextureOption : unsigned {
  TEXOPT_NO_MIPMAPS = 0x20,
  TEXOPT_LIGHTMAP = 0x40,
  TEXOPT_NEVER_DDS = 0x80,
  TEXOPT_MAY_BUILD_DDS = 0x100,
};

// What `CTextura::GetInfo` tells of a texture.
struct TextureInfo {
  int width = 0, height = 0;
  unsigned options = 0;
  int alpha = 0;
  unsigned char ddsKind = 0;
  unsigned char bump = 0;
};

// One image file (optionally with a separate opacity image) and the device
// texture made from it. Objects are shared per (file, opacity file) pair and
// counted by references; an object at zero references stays listed until it
// is deleted.
class CTextura {
public:
  CTextura(const char* file, const char* opacityFile, unsigned options);
  ~CTextura();
  CTextura(const CTextura&) = delete;
  CTextura& operator=(const CTextura&) = delete;

  int AddRef();
  int Release();
  // Probes the file (without pixels) or reads it for the device.
  HRESULT Load(bool withPixels);
  HRESULT CreateDeviceTexture(Direct3DDevice8* device);
  void ReleaseDeviceTexture();

  static HRESULT GetInfo(const CTextura* texture, TextureInfo* out);
  // The device texture, made now unless the texture is of a cached kind.
  static Direct3DTexture8* EnsureDeviceTexture(CTextura* texture, Direct3DDevice8* device);
  // The binding path: runs the memory cache for cached kinds.
  static Direct3DTexture8* GetTexture(CTextura* texture, Direct3DDevice8* device);
  // The texture's sprite-atlas table; built from `name` on the first call
  // that gives one. Null when none is built or the build failed (logged).
  static CMultiSprite* BuildMultiSpriteTable(CTextura* texture, const char* name);

  int Refs = 0;
  CTextura* next = nullptr;
  char m_strName[260] = "";
  char m_opcName[260] = "";
  int width = 0, height = 0;
  int bits = 16;
  unsigned options = 0;
  int alpha = 0;
  Direct3DTexture8* m_pTextura = nullptr;
  CBMP* m_bitmap = nullptr;
  unsigned char* m_PngData = nullptr;
  size_t m_PngSize = 0;
  unsigned lastUsedFrame = 0;
  unsigned char mipmaps = 1;
  unsigned char bump = 0, dudv = 0, cube = 0, ddsKind = 0;
  CMultiSprite* multiSprite = nullptr;

private:
  HRESULT CreateFromBitmap(Direct3DDevice8* device);
  HRESULT CreateFromFileImage(Direct3DDevice8* device, const void* data, size_t size, bool cached);
  bool loggedOnce_ = false;
};

// Counters of the statistics page.
struct TextureStatsData {
  int resident = 0;       // cached textures holding a device texture (last eviction check)
  int usedThisFrame = 0;  // textures handed out since the last display
  int created = 0;        // device textures made so far
  long long texels = 0;   // width x height of the textures handed out
};
extern TextureStatsData TextureStats;

HRESULT textures_register(const char* file, const char* opacityFile, unsigned options);
CTextura* textures_find(const char* file, const char* opacityFile);
CTextura* textures_find_ref(const char* file, const char* opacityFile);
void textures_delete(CTextura* texture);
void textures_release_device();
void textures_delete_all();
// The first texture object of the list (newest first), for walks and tests.
CTextura* textures_first();
// While set, a texture released to zero references is deleted at once.
extern bool TexturesDeleteUnused;

D3DFORMAT choose_texture_format(int bits, bool alpha, bool palettedAllowed, bool bump, bool compressed);

// Writes the DDS file of a bitmap texture into the "_dds" folder beside it.
void SaveCBitmapDDS(CTextura* texture, const CBMP* bitmap, int firstLevel);
