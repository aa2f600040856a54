/*
 * Keeps the list of texture objects, one per image and opacity file pair, and makes their device
 * textures on demand. `textures_register` adds an object, and `Load` derives its format settings
 * from the file name. `CreateDeviceTexture` then takes one of two ways: bitmap files are decoded
 * to a `CBMP` and sent level by level, while other files go to D3DX as they are. Cached kinds keep
 * the file's bytes in memory, so `GetTexture` can drop a device texture that has been idle and
 * remake it later without reading the disk.
 */
#include "game/engine3d/texture/Textura.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/texture/Bmp.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/D3DFormatName.h"
#include "game/engine3d/util/EngineFileExists.h"
#include "game/engine3d/util/EngineFileText.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/GVar.h"
#include "platform/device/D3DX.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

GVarInt gvBuildDDS("BuildDDS", 0, 0, "Build DDS Textures (0/1)\n");
GVarInt gvBumpMipmap("BumpMipmap", 0, 0, "Allow mipmapping for bump textures (0/1)");
GVarInt gvDUDVMipmap("DUDVMipmap", 0, 1, "Allow mipmapping for DUDV textures (0/1)");
GVarInt gvTextureLOD("TextureLOD", 2, 0, "Most detailed mipmap level used (0=disable)");
GVarInt gvSharpenMore("SharpenMore", 0, 0, "Extra sharpen for each mipmap level (0/1)");
GVarInt gvMipmapFade("MipmapFade", 0, 0, "Fadeout each mipmap level (0/1)");
GVarInt gvMipmapColor("MipmapColor", 0, 0, "Colorize each mipmap level (0/1)");
GVarInt gvCachedTex("CachedTex", 0, 20, "Max. cached textures");
GVarInt gvBumpDDS("BumpDDS", 0, 0, "Allow compression of bump textures (0/1)");
GVarInt gvSaveDXT5("SaveDXT5", 0, 1, "Save DXT5 textures (0/1)");
GVarInt gvR_Tex_Count("R_Tex_Count", 0, 0, "Texture counter");

extern GVarInt gvLoadTextures;

TextureStatsData TextureStats;
bool TexturesDeleteUnused = false;

namespace {

// Head of the list linked through `CTextura::next`; the constructor adds to it and the destructor
// removes.
CTextura* g_first = nullptr;
// Limits the eviction scan in `GetTexture` to one per frame, however many textures are bound.
unsigned g_lastEvictionFrame = 0;

// Decides where pixels come from: Bitmap is decoded by `CBMP`, Cached is remade from file bytes
// held in memory, and Disk is read again at each creation.
enum class FileKind { None, Bitmap, Cached, Disk };

// Case-insensitive comparison of a tail of `text` ending at `end`.
bool EndsWithNoCase(const char* text, size_t end, const char* suffix) {
  // Only `text` is lowered, so `suffix` must be given in lower case.
  const size_t n = std::strlen(suffix);
  if (end < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[end - n + i])) != suffix[i]) return false;
  return true;
}

// The extension's dot, or null when the name has none.
const char* ExtensionDot(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::max(std::strrchr(name, '/'), std::strrchr(name, '\\'));
  // A dot inside a folder name does not count: "maps.v2/wall" has no extension.
  return dot && (!slash || dot > slash) ? dot : nullptr;
}

// Takes the text from the dot on; the length test makes the suffix match exact. Other extensions,
// .dds included, count as Disk.
FileKind KindOf(const char* extension) {
  if (!extension) return FileKind::None;
  const size_t n = std::strlen(extension);
  for (const char* e : {".bmp", ".tga", ".tex"})
    if (EndsWithNoCase(extension, n, e) && n == 4) return FileKind::Bitmap;
  for (const char* e : {".png", ".ddc"})
    if (EndsWithNoCase(extension, n, e) && n == 4) return FileKind::Cached;
  return FileKind::Disk;
}

bool IsDdsExtension(const char* extension) {
  const size_t n = extension ? std::strlen(extension) : 0;
  // A .ddc file is both a DDS kind here and Cached in `KindOf`: one decides the format, the other
  // where the data is kept.
  return n == 4 && (EndsWithNoCase(extension, n, ".dds") || EndsWithNoCase(extension, n, ".ddc") ||
                    EndsWithNoCase(extension, n, ".ddx"));
}

bool SameNameNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The DUDV form of an image: red and green become offsets around 32.
void ConvertDudv(CBMP& bmp) {
  const size_t count = static_cast<size_t>(bmp.ancho) * bmp.alto;
  for (size_t i = 0; i < count; ++i) {
    // Both channels shrink to 0..63. Red minus alpha is then the signed offset u - 32, and green
    // minus alpha is v - 32, with no negative channel stored. For example red 200, green 100 give
    // u 50, v 25 and the pixel (25, 0, 25, 7): offsets 18 and -7.
    const int u = static_cast<int>(bmp.img[i] & 255) / 4, v = static_cast<int>((bmp.img[i] >> 8) & 255) / 4;
    const int m = std::min(u, v);
    bmp.img[i] = m < 32 ? bmp_rgba(u - m, v - m, u - m, 32 - m) : bmp_rgba(u - 32, v - 32, u - 32, 0);
  }
}

// The treatments of one mipmap level before it is sent to the device.
void TreatLevel(CBMP& level, int index) {
  // Level 0 is left untouched by all treatments, so the image at full size stays as it was loaded.
  if (gRenderSettings.sharpen && index > 0) level.Sharpen();
  const size_t count = static_cast<size_t>(level.ancho) * level.alto;
  if (gvMipmapFade && index > 0) {
    static const unsigned k[4] = {255, 200, 100, 0};
    for (size_t i = 0; i < count; ++i) {
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c) {
        const unsigned ch = (level.img[i] >> (8 * c)) & 255;
        // Adds up to about 10 to a channel, clamped at 255: a red of 100 becomes 109. The last
        // weight is 0, so alpha does not change.
        v |= std::min(255u, (256 * ch + 10 * k[c]) / 256) << (8 * c);
      }
      level.img[i] = v;
    }
  }
  // Runs last and overwrites the whole level, so the color marks the level whatever the other
  // treatments did.
  if (gvMipmapColor && index > 0)
    level.Fill(index == 1 ? bmp_rgba(0, 255, 0, 128) : index == 2 ? bmp_rgba(0, 0, 255, 128) : bmp_rgba(255, 0, 0, 128));
}

// Sends the bitmap and its mipmap chain to the texture's levels; each level is
// made from the one before it.
HRESULT FillLevels(Direct3DTexture8* texture, const CBMP& source) {
  static std::vector<uint32_t> argb; // kept between textures: no allocation per load
  CBMP level, previous;
  const CBMP* from = &source;
  for (DWORD l = 0; l < texture->GetLevelCount(); ++l) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(l, &desc);
    // Sharpening the previous level before it is reduced makes the effect build up down the chain.
    // `direct` is false in this mode, so `previous` already holds a copy of level 0 and the
    // caller's bitmap is not changed.
    if (l > 0 && gRenderSettings.sharpen && gvSharpenMore) previous.Sharpen();
    // Level 0 of the image's own size is the image itself.
    const bool direct = l == 0 && static_cast<int>(desc.Width) == source.ancho &&
                        static_cast<int>(desc.Height) == source.alto && !(gRenderSettings.sharpen && gvSharpenMore);
    if (!direct) {
      if (!level.Create(static_cast<int>(desc.Width), static_cast<int>(desc.Height), false)) return E_OUTOFMEMORY;
      level.CopyChannels(from, 15);
      TreatLevel(level, static_cast<int>(l));
    }
    const CBMP& pixels = direct ? source : level;
    const size_t count = static_cast<size_t>(pixels.ancho) * pixels.alto;
    argb.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t p = pixels.img[i];
      // Swaps red and blue, since `CBMP` has red in the low byte and A8R8G8B8 has blue there:
      // 0x80112233 becomes 0x80332211.
      argb[i] = (p & 0xFF00FF00u) | ((p & 255) << 16) | ((p >> 16) & 255);
    }
    Direct3DSurface8* surface = nullptr;
    // This takes a reference on the surface, so it is released below before the result is tested.
    if (FAILED(texture->GetSurfaceLevel(l, &surface))) return E_FAIL;
    const RECT rect{0, 0, pixels.ancho, pixels.alto};
    const HRESULT hr = D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, argb.data(), D3DFMT_A8R8G8B8,
                                                 static_cast<UINT>(pixels.ancho) * 4, nullptr, &rect,
                                                 D3DX_FILTER_POINT, 0);
    surface->Release();
    if (FAILED(hr)) {
      CEngineLog::Error("D3DXLoadSurfaceFromSurface: hr: 0x%08x", static_cast<unsigned>(hr));
      return hr;
    }
    // After a direct level `from` still points at the source, so level 1 is made from the image
    // itself.
    if (direct) continue;
    // The finished level becomes the source of the next one; swapping avoids copying its pixels.
    std::swap(level.img, previous.img);
    std::swap(level.ancho, previous.ancho);
    std::swap(level.alto, previous.alto);
    from = &previous;
  }
  return D3D_OK;
}

} // namespace

CTextura::CTextura(const char* file, const char* opacityFile, unsigned opts) : options(opts) {
  // Both names must fit with their terminator, because the copies below have no bound.
  // `textures_register` tests the lengths before it gets here.
  RenderCheck(file && std::strlen(file) < sizeof m_strName, "strName && strlen( strName ) < sizeof(m_strName)");
  RenderCheck(!opacityFile || std::strlen(opacityFile) < sizeof m_opcName,
              "!opcName || strlen( opcName ) < sizeof(m_opcName)");
  std::strcpy(m_strName, file);
  if (opacityFile) std::strcpy(m_opcName, opacityFile);
  ++gvR_Tex_Count.value;
  // Lightmaps get a single level even without the no-mipmaps option.
  mipmaps = (opts & (TEXOPT_NO_MIPMAPS | TEXOPT_LIGHTMAP)) ? 0 : 1;
  next = g_first;
  g_first = this;
}

CTextura::~CTextura() {
  // Deleting an object that is still referenced would leave its users with a dangling pointer.
  RenderCheck(Refs == 0, "!Refs");
  ReleaseDeviceTexture();
  delete m_bitmap;
  std::free(m_PngData);
  // Walking the links instead of the objects lets the head be removed like any other entry.
  // `multiSprite` is not freed here because it is shared.
  for (CTextura** p = &g_first; *p; p = &(*p)->next)
    if (*p == this) {
      *p = next;
      break;
    }
  --gvR_Tex_Count.value;
}

int CTextura::AddRef() { return ++Refs; }

int CTextura::Release() {
  RenderCheck(Refs > 0, "ptcTexture->Refs > 0");
  // Only counts: reaching zero frees nothing here, and deletion is a separate step through
  // `textures_delete`.
  return --Refs;
}

void CTextura::ReleaseDeviceTexture() {
  if (m_pTextura) m_pTextura->Release();
  // Cleared so that a second call does nothing and later requests see that the texture must be
  // made again.
  m_pTextura = nullptr;
}

HRESULT CTextura::Load(bool withPixels) {
  if (!EngineFileExists(m_strName)) return D3DERR_NOTFOUND;
  const char* dot = ExtensionDot(m_strName);
  if (!dot) return E_INVALIDARG;
  const FileKind kind = KindOf(dot);
  width = height = 0;
  bits = gRenderSettings.textBPP;
  alpha = 0;
  ddsKind = IsDdsExtension(dot) ? 1 : 0;
  // Markers stand before the extension: in "rock.bump.tga" the stem "rock.bump" ends with ".bump".
  // Later markers override the bit depth set by earlier ones.
  const size_t stem = static_cast<size_t>(dot - m_strName);
  if (EndsWithNoCase(m_strName, stem, ".alpha")) {
    alpha = 1;
    bits = gRenderSettings.textOpBPP;
  }
  if (EndsWithNoCase(m_strName, stem, ".bump")) {
    // Without pixel shaders a bump texture is refused, so `textures_register` does not keep it in
    // the list.
    if (!gvR_PShaders) return D3DERR_NOTFOUND;
    bits = 16;
    bump = 1;
    if (!gvBumpMipmap) mipmaps = 0;
  }
  if (EndsWithNoCase(m_strName, stem, ".cube")) cube = 1;
  if (EndsWithNoCase(m_strName, stem, ".dudv")) {
    bits = 32;
    alpha = 1;
    dudv = 1;
    if (!gvDUDVMipmap) mipmaps = 0;
  }
  if (kind == FileKind::Bitmap) {
    RenderCheck(!m_bitmap, "!m_bitmap");
    m_bitmap = new CBMP;
    // An opacity file makes the texture an alpha one. If the name has already set alpha, the depth
    // chosen there stays, such as 32 bits for ".dudv".
    if (m_opcName[0] && !alpha) {
      alpha = 1;
      bits = gRenderSettings.textOpBPP;
    }
    // Registration stops here with a bitmap object that has no pixels; `CreateFromBitmap` notices
    // that and calls `Load` again with pixels.
    if (!withPixels) return D3D_OK;
    if (m_bitmap->Load(m_strName) != 0) {
      delete m_bitmap;
      m_bitmap = nullptr;
      return D3DERR_NOTFOUND;
    }
    width = m_bitmap->ancho;
    height = m_bitmap->alto;
    if (m_opcName[0]) {
      CBMP opacity;
      // A missing opacity image is only reported; the texture is still made, with an alpha format
      // and the main image's own alpha.
      if (opacity.Load(m_opcName) != 0) {
        CEngineLog::Error("WARN: Opacity map not found: '%s'", m_opcName);
      } else {
        // The opacity picture is mixed from its color channels into alpha, and only that channel
        // is copied, so the main image keeps its colors.
        opacity.MixChannels(7, 8);
        m_bitmap->CopyChannels(&opacity, 8);
      }
    }
    if (dudv) ConvertDudv(*m_bitmap);
    return D3D_OK;
  }
  if (kind == FileKind::Cached) {
    // The bytes are read once and kept until the destructor frees them, so a cached texture must
    // not be loaded twice.
    RenderCheck(!m_PngData, "!m_PngData");
    std::string data;
    if (!ReadEngineFile(m_strName, data) || data.empty()) return D3DERR_NOTFOUND;
    m_PngData = static_cast<unsigned char*>(std::malloc(data.size()));
    if (!m_PngData) return E_OUTOFMEMORY;
    std::memcpy(m_PngData, data.data(), data.size());
    m_PngSize = data.size();
  }
  // The opacity file is not read for these kinds. The texture gets an alpha format, the mismatch
  // is logged and loading still succeeds.
  if (m_opcName[0] && !alpha) {
    alpha = 1;
    bits = gRenderSettings.textOpBPP;
    CEngineLog::Error("ERROR: %s with opacity map:", dot);
    CEngineLog::Warning("  text: '%s'", m_strName);
    CEngineLog::Warning("  opac: '%s'", m_opcName);
  }
  return D3D_OK;
}

HRESULT CTextura::CreateFromBitmap(Direct3DDevice8* device) {
  // Pixels are missing after registration and after each successful creation, so they are read
  // again. The old object goes first because `Load` requires `m_bitmap` to be null.
  if (!m_bitmap || !m_bitmap->img) {
    delete m_bitmap;
    m_bitmap = nullptr;
    if (FAILED(Load(true))) return E_FAIL;
    RenderCheck(m_bitmap != nullptr, "m_bitmap");
  }
  const char* file = path_find_name(m_strName);
  const int useBits = (options & TEXOPT_LIGHTMAP) ? 24 : bits;
  const D3DFORMAT asked = choose_texture_format(useBits, alpha != 0, false, bump != 0, false);
  D3DFORMAT format = asked;
  UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height), levels = mipmaps ? 0 : 1;
  // Changes size, level count and format to what the device supports, so the results can differ
  // from the image.
  D3DXCheckTextureRequirements(device, &w, &h, &levels, 0, &format, D3DPOOL_MANAGED);
  // One bit of alpha would leave only on and off; A4R4G4B4 gives 16 steps. The new format is
  // checked against the device again.
  if (format == D3DFMT_A1R5G5B5) {
    format = D3DFMT_A4R4G4B4;
    D3DXCheckTextureRequirements(device, &w, &h, &levels, 0, &format, D3DPOOL_MANAGED);
  }
  if (static_cast<int>(w) != width || static_cast<int>(h) != height)
    CEngineLog::Warning("Invalid texture size: %d x %d", width, height);
  HRESULT hr = device->CreateTexture(w, h, mipmaps ? 0 : 1, 0, format, D3DPOOL_MANAGED, &m_pTextura);
  if (SUCCEEDED(hr)) hr = FillLevels(m_pTextura, *m_bitmap);
  // Drops a partly filled texture so that it is never bound. The pixels stay in `m_bitmap`, and
  // another attempt can use them without reading the file.
  if (FAILED(hr)) {
    ReleaseDeviceTexture();
    CEngineLog::Error("ERROR: creando la textura (CBMP): '%s'", file);
    return hr;
  }
  if (gvBuildDDS) SaveCBitmapDDS(this, m_bitmap, 0);
  // The size is taken before the bitmap is released, and the DDS file above is written before it
  // too, as it needs the pixels. The managed texture has its own copy.
  const int keptWidth = m_bitmap->ancho, keptHeight = m_bitmap->alto;
  m_bitmap->Release();
  width = keptWidth;
  height = keptHeight;
  ++TextureStats.created;
  CEngineLog::Info("Texture (CBMP):  %-8s  %4d %4d  '%s'", d3d_format_name(asked), width, height, file);
  if (format != asked) CEngineLog::Info("Format  (CBMP):  %-8s", d3d_format_name(format));
  return D3D_OK;
}

HRESULT CTextura::CreateFromFileImage(Direct3DDevice8* device, const void* data, size_t size, bool cached) {
  // DDS kinds ask for no format, which makes D3DX keep the one in the file; the others are
  // converted to the chosen format.
  const D3DFORMAT asked =
      ddsKind ? D3DFMT_UNKNOWN : choose_texture_format(bits, alpha != 0, bits <= 8, bump != 0, false);
  const DWORD dither = 0; // no dithering on this device (the images are not reduced below 16 bits here)
  D3DXIMAGE_INFO info{};
  const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
      device, data, static_cast<UINT>(size), D3DX_DEFAULT, D3DX_DEFAULT, mipmaps ? D3DX_DEFAULT : 1, 0, asked,
      D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE | dither, D3DX_FILTER_BOX | dither, 0, &info, nullptr, &m_pTextura);
  const char* file = path_find_name(m_strName);
  if (FAILED(hr)) {
    CEngineLog::Error("ERROR: creando la textura (D3DX): '%s'", file);
    return hr;
  }
  D3DSURFACE_DESC desc{};
  m_pTextura->GetLevelDesc(0, &desc);
  // The size comes from the texture made, because D3DX may round the file's size up to a power of
  // two.
  width = static_cast<int>(desc.Width);
  height = static_cast<int>(desc.Height);
  ++TextureStats.created;
  // A cached texture is made again after each eviction; logging only the first time keeps the log
  // short.
  if (!loggedOnce_) {
    loggedOnce_ = true;
    const D3DFORMAT shown = asked == D3DFMT_UNKNOWN ? info.Format : asked;
    CEngineLog::Info(cached ? "Texture (D3DX):  %-8s  %4d %4d  [cached] '%s'" : "Texture (D3DX):  %-8s  %4d %4d  '%s'",
                     d3d_format_name(shown), width, height, file);
    if (desc.Format != shown) CEngineLog::Info("Format  (D3DX):  %-8s", d3d_format_name(desc.Format));
  }
  lastUsedFrame = gRenderFramework.frameNumber;
  return D3D_OK;
}

HRESULT CTextura::CreateDeviceTexture(Direct3DDevice8* device) {
  // The old texture goes before anything can fail, so after an error `m_pTextura` is null and not
  // stale.
  ReleaseDeviceTexture();
  const int load = gvLoadTextures.value;
  if (!device || load < 1 || load > 2) return D3DERR_INVALIDCALL;
  HRESULT hr;
  if (KindOf(ExtensionDot(m_strName)) == FileKind::Bitmap) {
    hr = CreateFromBitmap(device);
  } else if (m_PngData) {
    hr = CreateFromFileImage(device, m_PngData, m_PngSize, true);
  } else {
    // Cube maps are not made here: refused with a message, not an end of the program.
    if (cube) {
      CEngineLog::Error("ERROR: cube textures are not supported: '%s'", m_strName);
      return E_FAIL;
    }
    std::string data;
    if (!ReadEngineFile(m_strName, data)) return D3DERR_NOTFOUND;
    hr = CreateFromFileImage(device, data.data(), data.size(), false);
  }
  // Makes a lower level the finest one used: with 2, a 256 x 256 texture is drawn from its 64 x 64
  // level down. It works here because the textures are in the managed pool.
  if (SUCCEEDED(hr) && gvTextureLOD > 0) m_pTextura->SetLOD(static_cast<DWORD>(gvTextureLOD.value));
  return hr;
}

HRESULT CTextura::GetInfo(const CTextura* t, TextureInfo* out) {
  // `out` may be null when only the existence matters. Width and height are 0 until the pixels or
  // the device texture have been loaded.
  if (!t) return D3DERR_NOTFOUND;
  if (out) {
    out->width = t->width;
    out->height = t->height;
    out->options = t->options;
    out->alpha = t->alpha;
    out->ddsKind = t->ddsKind;
    out->bump = t->bump;
  }
  return D3D_OK;
}

Direct3DTexture8* CTextura::EnsureDeviceTexture(CTextura* t, Direct3DDevice8* device) {
  if (!t) return nullptr;
  // Cached kinds are returned as they stand, possibly null; making them is left to `GetTexture`,
  // which also tracks their use.
  if (t->m_PngData) return t->m_pTextura;
  if (!t->m_pTextura) t->CreateDeviceTexture(device);
  return t->m_pTextura;
}

Direct3DTexture8* CTextura::GetTexture(CTextura* t, Direct3DDevice8* device) {
  if (!t) return nullptr;
  // Other kinds are neither made nor counted here; `EnsureDeviceTexture` must have made them.
  if (!t->m_PngData) return t->m_pTextura;
  const unsigned frame = gRenderFramework.frameNumber;
  if (frame != g_lastEvictionFrame) {
    g_lastEvictionFrame = frame;
    int resident = 0;
    CTextura* candidate = nullptr;
    for (CTextura* o = g_first; o; o = o->next) {
      if (!o->m_PngData || !o->m_pTextura) continue;
      ++resident;
      // Picks the longest unused texture among those idle for more than 100 frames. At frame 500,
      // last uses at 420, 390 and 350 select the one from 350. The unsigned difference stays right
      // when the counter wraps.
      if (frame - o->lastUsedFrame > 100 && (!candidate || o->lastUsedFrame < candidate->lastUsedFrame)) candidate = o;
    }
    TextureStats.resident = resident;
    // At most one texture is dropped per frame, and only above the limit, so the cache shrinks
    // gradually.
    if (resident > gvCachedTex && candidate) {
      RenderCheck(candidate->m_PngData != nullptr, "inv->m_PngData");
      RenderCheck(candidate->m_pTextura != nullptr, "inv->m_pTextura");
      candidate->ReleaseDeviceTexture();
    }
  }
  // Counts a texture once per frame. This has to come before the creation below, which sets
  // `lastUsedFrame` to this frame.
  if (t->lastUsedFrame != frame) {
    ++TextureStats.usedThisFrame;
    TextureStats.texels += static_cast<long long>(t->width) * t->height;
  }
  // Comes after the eviction, which may have released this very texture.
  if (!t->m_pTextura) t->CreateDeviceTexture(device);
  t->lastUsedFrame = frame;
  return t->m_pTextura;
}

CTextura* textures_first() { return g_first; }

CTextura* textures_find(const char* file, const char* opacityFile) {
  const bool wantOpacity = opacityFile && *opacityFile;
  for (CTextura* t = g_first; t; t = t->next) {
    if (!SameNameNoCase(t->m_strName, file)) continue;
    const bool hasOpacity = t->m_opcName[0] != 0;
    // A request without opacity matches only a texture without it. With both present the opacity
    // names must match too; otherwise a warning is logged and the search goes on.
    if (!wantOpacity && !hasOpacity) return t;
    if (wantOpacity && hasOpacity) {
      if (SameNameNoCase(t->m_opcName, opacityFile)) return t;
      CEngineLog::Warning("WARN: Same texture with different alpha: %s, %s, %s", file, opacityFile, t->m_opcName);
    }
  }
  return nullptr;
}

CTextura* textures_find_ref(const char* file, const char* opacityFile) {
  CTextura* t = textures_find(file, opacityFile);
  if (t) t->AddRef();
  return t;
}

HRESULT textures_register(const char* file, const char* opacityFile, unsigned options) {
  if (!file) return E_INVALIDARG;
  // A pair that is already listed counts as success and keeps its first options; the new ones are
  // ignored.
  if (textures_find(file, opacityFile)) return D3D_OK;
  if (std::strlen(file) >= sizeof CTextura::m_strName || (opacityFile && std::strlen(opacityFile) >= sizeof CTextura::m_opcName))
    return E_INVALIDARG;
  CTextura* t = new CTextura(file, opacityFile && *opacityFile ? opacityFile : nullptr, options);
  // Probes the file without decoding it. Deleting on failure also takes the object off the list. A
  // registered texture starts with no references.
  if (FAILED(t->Load(false))) {
    delete t;
    return E_FAIL;
  }
  return D3D_OK;
}

void textures_delete(CTextura* t) {
  CEngineLog::Detail("  Texture deleted: %s", t->m_strName);
  delete t;
}

void textures_release_device() {
  // Objects and cached file bytes stay, so device textures can be made again later.
  for (CTextura* t = g_first; t; t = t->next) t->ReleaseDeviceTexture();
}

void textures_delete_all() {
  while (g_first) textures_delete(g_first);
}

D3DFORMAT choose_texture_format(int bits, bool alpha, bool palettedAllowed, bool bump, bool compressed) {
  // Bump formats hold signed offsets instead of colors, so they are chosen before all other rules.
  if (bump) {
    if (compressed && bits == 16) return D3DFMT_DXT1;
    if (bits == 24 || bits == 32) return alpha ? D3DFMT_X8L8V8U8 : D3DFMT_Q8W8V8U8;
    return alpha ? D3DFMT_L6V5U5 : D3DFMT_V8U8;
  }
  if (palettedAllowed && bits <= 8 && !alpha) return D3DFMT_P8;
  if (compressed) return alpha ? D3DFMT_DXT5 : D3DFMT_DXT1;
  if (bits == 24) return alpha ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
  if (bits == 32) return alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  // Any depth other than 24 or 32 ends here as a 16-bit format, with four alpha bits when alpha is
  // wanted.
  return alpha ? D3DFMT_A4R4G4B4 : D3DFMT_R5G6B5;
}

CMultiSprite* CTextura::BuildMultiSpriteTable(CTextura* t, const char* name) {
  if (!t) return nullptr;
  // A table that was built is reused whatever name is given; after a failed build the pointer is
  // still null, so the next call with a name tries again.
  if (t->multiSprite || !name) return t->multiSprite;
  // The table is shared by every user of the file and lives until the
  // engine's textures are freed.
  t->multiSprite = sprite_atlas_get(name);
  CEngineLog::Debug2("CMapaMat: BuildMultiSpriteTable: %s: %s", t->multiSprite ? "OK" : "ERROR", name);
  return t->multiSprite;
}
