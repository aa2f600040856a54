/*
 * Finds an effect by a tag in a map's name, creates it and animates the map's texture.
 * `texfx_kind` gives the kind and `texfx_create` the object. Lava and scroll read the map's image
 * once in `Init`; later `Update` calls blend it into a working bitmap and copy that to the device
 * through `CMapaMat::UpdateTextureRect`. The news panel effect draws nothing and hands out the
 * shared render target instead.
 */
#include "game/engine3d/texture/TexFX.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/NewsPanelTarget.h"
#include "game/engine3d/texture/Textura.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

constexpr int LX = 128, LY = 128;
constexpr int kStepMs = 50;

float g_cosTable[256];
bool g_cosTableMade = false;

void MakeCosTable() {
  if (g_cosTableMade) return;
  for (int i = 0; i < 256; ++i) g_cosTable[i] = static_cast<float>(std::cos(2.0 * M_PI * i / 256.0));
  g_cosTableMade = true;
}

// The factor is 256 / (2 * pi), so a full turn is 256 entries. The mask wraps larger and negative
// angles: -1 becomes entry 255. The table must have been made before.
float TableCos(float radians) { return g_cosTable[static_cast<int>(std::lround(radians * 40.743664f)) & 255]; }

// Averages four channels at once. The mask drops the bit that each byte's shift pushes into the
// byte below, so channels never mix; lost low bits make 255 and 255 give 254.
inline uint32_t Average(uint32_t a, uint32_t b) { return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu); }

int ClockMs() { return static_cast<int>(EngineTime.timeMs); }

// Lava and scroll: a working bitmap redrawn from a source bitmap at most every
// 50 ms of the engine clock and sent to the map's texture.
class CTexFXBitmap : public CTexFX {
public:
  bool Init(CMapaMat* map) {
    CBMP image;
    if (!map->ruta.Get() || image.Load(map->ruta.Get()) != 0) {
      CEngineLog::Error("Texture FX: image not readable: %s", map->Nombre.Str());
      return false;
    }
    // The effects work on 128 x 128 images; other sizes get no effect.
    if (image.ancho != LX || image.alto != LY) {
      CEngineLog::Error("Texture FX: image is not %d x %d: %s", LX, LY, map->Nombre.Str());
      return false;
    }
    source_.CopyChannels(&image, 15);
    work_.CopyChannels(&image, 15);
    // Backdated by one step so that the first `Update` redraws at once.
    lastMs_ = ClockMs() - kStepMs;
    return true;
  }

  void Update(CMapaMat* map) override {
    const int now = ClockMs();
    // A clock that has gone back fails the first test and redraws at once, instead of freezing the
    // effect until the old time is reached again.
    if (now >= lastMs_ && now - lastMs_ < kStepMs) return;
    lastMs_ = now;
    Redraw(now * 0.001f);
    map->UpdateTextureRect(0, 0, &work_, 0, 0, LX, LY);
  }

protected:
  virtual void Redraw(float seconds) = 0;
  CBMP source_, work_;
  int lastMs_ = 0;
};

class CTexFXLava : public CTexFXBitmap {
  void Redraw(float t) override {
    RenderCheck(work_.ancho == LX, "lx == LX");
    int dy[LX], dx[LY];
    // 0.049 is about 2 * pi / 128: one wave spans the image, so the distortion meets itself at the
    // edges when the texture repeats.
    for (int c = 0; c < LX; ++c) dy[c] = static_cast<int>(std::lround(4.0f * TableCos(c * 0.049f - t)));
    for (int r = 0; r < LY; ++r) dx[r] = static_cast<int>(std::lround(4.0f * TableCos(r * 0.049f - 0.73f * t) + 7.0f * t));
    for (int r = 0; r < LY; ++r) {
      uint32_t* out = work_.img + r * LX;
      for (int c = 0; c < LX; ++c) {
        // Columns are shifted vertically and rows horizontally. The masks wrap coordinates,
        // negative ones too, which works because both sides are powers of two.
        const uint32_t s = source_.img[((r + dy[c]) & (LY - 1)) * LX + ((c + dx[r]) & (LX - 1))];
        // Half of the previous picture stays in each redraw, which softens the motion.
        out[c] = Average(out[c], s);
      }
    }
  }
};

class CTexFXScroll : public CTexFXBitmap {
  void Redraw(float) override {
    const int s = step_++;
    for (int r = 0; r < LY; ++r) {
      uint32_t* out = work_.img + r * LX;
      const uint32_t* in = source_.img + r * LX;
      // Each redraw shifts the source one pixel further right: at step 1, column 0 reads column
      // 127.
      for (int c = 0; c < LX; ++c) out[c] = Average(out[c], in[(c - s) & (LX - 1)]);
    }
  }
  int step_ = 0;
};

class CTexFXNewsPanel : public CTexFX {
public:
  Direct3DTexture8* GetTexture() override { return GetNewsPanelTarget(); }
};

// Whether `tag` follows at `p`, ignoring case.
bool TagAt(const char* p, const char* tag) {
  for (; *tag; ++p, ++tag)
    if (std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*tag))) return false;
  return true;
}

} // namespace

unsigned char texfx_kind(const char* name) {
  if (!name) return TEXFX_NONE;
  // Every parenthesis is tried, so "wall(a)(fxlava)" still finds its tag; the first known tag
  // wins.
  for (const char* p = std::strchr(name, '('); p; p = std::strchr(p + 1, '(')) {
    if (TagAt(p, "(fxlava)")) return TEXFX_LAVA;
    if (TagAt(p, "(fxscroll)")) return TEXFX_SCROLL;
    if (TagAt(p, "(+fx:NewsPanel)")) return TEXFX_NEWSPANEL;
  }
  return TEXFX_NONE;
}

CTexFX* texfx_create(unsigned char kind, CMapaMat* map) {
  CTexFXBitmap* bitmapEffect = nullptr;
  switch (kind) {
  case TEXFX_LAVA:
    MakeCosTable();
    bitmapEffect = new CTexFXLava;
    break;
  case TEXFX_SCROLL: bitmapEffect = new CTexFXScroll; break;
  case TEXFX_NEWSPANEL: return new CTexFXNewsPanel;
  default: CEngineLog::Error("Texture FX not found: %s", map->Nombre.Str()); return nullptr;
  }
  // Only the bitmap effects need the map's image; if it cannot be used, the half-built effect is
  // deleted here and the map stays without one.
  if (bitmapEffect->Init(map)) return bitmapEffect;
  delete bitmapEffect;
  return nullptr;
}

bool CMapaMat::UpdateTextureRect(int x, int y, const CBMP* bitmap, int sx, int sy, int width, int height) {
  Direct3DTexture8* texture = TextEst.Hint ? TextEst.Hint->m_pTextura : TextEst.tex;
  if (!texture || !bitmap || !bitmap->img || x < 0 || y < 0 || sx < 0 || sy < 0) return false;
  D3DSURFACE_DESC desc{};
  if (FAILED(texture->GetLevelDesc(0, &desc))) return false;
  if (desc.Pool != D3DPOOL_MANAGED ||
      (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_R5G6B5))
    return false;
  // Clips to both the bitmap and the texture: 128 columns sent to x = 0 of a 64-wide texture
  // become 64. A start outside either gives a size below 1 and is refused.
  width = std::min({width, bitmap->ancho - sx, static_cast<int>(desc.Width) - x});
  height = std::min({height, bitmap->alto - sy, static_cast<int>(desc.Height) - y});
  if (width < 1 || height < 1) return false;
  const RECT rect{x, y, x + width, y + height};
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, &rect, 0))) return false;
  for (int j = 0; j < height; ++j) {
    const uint32_t* in = bitmap->img + static_cast<size_t>(sy + j) * bitmap->ancho + sx;
    // `pBits` already points at the rectangle's corner, so rows count from 0; the pitch is in
    // bytes and may exceed the row's width.
    BYTE* row = static_cast<BYTE*>(locked.pBits) + static_cast<size_t>(j) * locked.Pitch;
    for (int i = 0; i < width; ++i) {
      // `CBMP` pixels have red in the low byte while the device formats have it above green and
      // blue. In R5G6B5, red 255, green 128, blue 0 becomes 0xFC00.
      const uint32_t r = in[i] & 255, g = (in[i] >> 8) & 255, b = (in[i] >> 16) & 255;
      if (desc.Format == D3DFMT_R5G6B5) {
        const uint16_t v = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        std::memcpy(row + i * 2, &v, 2);
      } else {
        const uint32_t v = (r << 16) | (g << 8) | b;
        std::memcpy(row + i * 4, &v, 4);
      }
    }
  }
  texture->UnlockRect(0);
  return true;
}
