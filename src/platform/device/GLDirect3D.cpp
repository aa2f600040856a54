// The Direct3D object: one adapter (the GL renderer of the display) with one
// hardware device, the display's modes and the formats the GL device keeps.

#include "platform/device/GLDevice.h"
#include "platform/device/SurfaceFormats.h"
#include "platform/device/TextureFormats.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// What the probe learned about the renderer. The initial values stand in for whatever could not be
// asked, so the description and caps can be filled even without a context; available then stays
// false, and CheckDeviceType, GetDeviceCaps and CreateDevice refuse.
struct RendererInfo {
  bool probed = false;
  bool available = false;
  char renderer[256] = "OpenGL";
  char vendor[256] = "";
  char version[256] = "";
  int maxTexture = 2048;
};

// Asks a throw-away context for the renderer's name and limits, once.
const RendererInfo& ProbeRenderer() {
  // One static record serves the whole process, so the reference returned stays valid for every
  // GLDirect3D that keeps it.
  static RendererInfo info;
  if (info.probed) return info;
  // Set before the attempt, so a failed probe is remembered too and is not tried again by later
  // calls.
  info.probed = true;
  // SDL reads these attributes when the window and context are created, so they must come first.
  // They are global to SDL and remain set after the probe.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  // Creating a context makes it current, so the caller's window and context are remembered here
  // and put back at the end. Without that, GL calls of a device already running would go nowhere.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) return info;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context) {
    info.available = true;
    auto copy = [](char* dst, const GLubyte* src) {
      // A null string from GL leaves the default text in place; a long one is cut to 255
      // characters and its terminator.
      if (src) std::snprintf(dst, 256, "%s", reinterpret_cast<const char*>(src));
    };
    copy(info.renderer, glGetString(GL_RENDERER));
    copy(info.vendor, glGetString(GL_VENDOR));
    copy(info.version, glGetString(GL_VERSION));
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // If the query yields nothing usable, the default of 2048 stays.
    if (size > 0) info.maxTexture = size;
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(window);
  if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
  return info;
}

// Starts from a zeroed structure, so a capability that is not set below reads as absent. Only the
// texture size limits come from the probe; the rest is fixed by what the device offers.
D3DCAPS8 BuildCaps(const RendererInfo& info) {
  D3DCAPS8 caps;
  std::memset(&caps, 0, sizeof caps);
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.Caps2 = D3DCAPS2_CANRENDERWINDOWED | D3DCAPS2_FULLSCREENGAMMA;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
  caps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                    D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZBIAS |
                    D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ANISOTROPY;
  caps.ZCmpCaps = caps.AlphaCmpCaps = 0xFF;
  caps.SrcBlendCaps = caps.DestBlendCaps = 0x1FFF;
  // Any texture size works, so the texel-addressing rules never apply.
  caps.TextureCaps =
      D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_ALPHAPALETTE | D3DPTEXTURECAPS_MIPMAP;
  caps.TextureFilterCaps = 0xFFFF;
  caps.TextureAddressCaps = 0x1F;
  caps.MaxTextureWidth = caps.MaxTextureHeight = info.maxTexture;
  caps.MaxTextureRepeat = 8192;
  caps.MaxTextureAspectRatio = info.maxTexture;
  caps.MaxAnisotropy = 16;
  caps.MaxVertexW = 1e10f;
  caps.StencilCaps = D3DSTENCILCAPS_ALL;
  caps.FVFCaps = 8;
  caps.TextureOpCaps = 0x3FFFFFF;
  // The stage and light limits are the device's own constants. BuildProgram walks the same
  // kMaxTextureStages when it assigns samplers, so the promise made here and the programs change
  // together.
  caps.MaxTextureBlendStages = kMaxTextureStages;
  caps.MaxSimultaneousTextures = kMaxTextureStages;
  caps.MaxActiveLights = kMaxLights;
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxVertexIndex = 0xFFFFFF;
  caps.MaxStreams = 1;
  caps.MaxStreamStride = 256;
  caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
  caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
  caps.MaxPixelShaderValue = 1.0f;
  return caps;
}

bool IsDisplayFormat(D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5; }

class GLDirect3D : public Direct3D8 {
 public:
  // The order matters: the caps are computed from the probed information, and the modes are
  // collected last.
  GLDirect3D() : info_(ProbeRenderer()), caps_(BuildCaps(info_)) { CollectModes(); }

  UINT GetAdapterCount() override { return 1; }

  HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) override {
    if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
    std::memset(id, 0, sizeof *id);
    std::snprintf(id->Driver, sizeof id->Driver, "OpenGL %s", info_.version);
    std::snprintf(id->Description, sizeof id->Description, "%s", info_.renderer);
    id->DriverVersion = (int64_t(3) << 48) | (int64_t(3) << 32);
    id->WHQLLevel = 0;
    return D3D_OK;
  }

  UINT GetAdapterModeCount(UINT adapter) override { return adapter == 0 ? UINT(modes_.size()) : 0; }

  HRESULT EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode) override {
    if (adapter != 0 || index >= modes_.size() || !mode) return D3DERR_INVALIDCALL;
    *mode = modes_[index];
    return D3D_OK;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
    *mode = desktop_;
    return D3D_OK;
  }

  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          BOOL) override {
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !info_.available) return D3DERR_NOTAVAILABLE;
    if (!IsDisplayFormat(displayFormat)) return D3DERR_NOTAVAILABLE;
    // The back buffer has the display's format, or adds alpha to the 32-bit one: X8R8G8B8 with
    // A8R8G8B8 passes, R5G6B5 with A8R8G8B8 does not.
    bool ok = backBufferFormat == displayFormat ||
              (displayFormat == D3DFMT_X8R8G8B8 && backBufferFormat == D3DFMT_A8R8G8B8);
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                            D3DFORMAT checkFormat) override {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // Usage decides which test applies, and depth comes first: a format asked for as depth-stencil
    // is judged only as a depth format, whatever other usage bits are set.
    if (usage & D3DUSAGE_DEPTHSTENCIL) return DepthFormatOk(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    // Render targets are stored in GL as 8-bit RGBA and converted when locked. Compressed,
    // expanded and signed formats are therefore refused here although they work as plain textures.
    if (usage & D3DUSAGE_RENDERTARGET)
      return IsTextureFormat(checkFormat) && !IsCompressedFormat(checkFormat) && !IsExpandedFormat(checkFormat) &&
                     checkFormat != D3DFMT_V8U8
                 ? D3D_OK
                 : D3DERR_NOTAVAILABLE;
    return IsTextureFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                     D3DMULTISAMPLE_TYPE multiSample) override {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    return multiSample == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT,
                                 D3DFORMAT depthStencilFormat) override {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    return DepthFormatOk(depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override {
    if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || !info_.available) return D3DERR_NOTAVAILABLE;
    *caps = caps_;
    return D3D_OK;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, void* focusWindow, DWORD,
                       D3DPRESENT_PARAMETERS* params, Direct3DDevice8** device) override {
    if (!device || !params) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !info_.available) return D3DERR_NOTAVAILABLE;
    // The window in the parameters wins; the focus window serves only when none is given there.
    void* window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    auto* created = new GLDevice(window, caps_);
    // Init does the part that can fail. On failure the half-made device is given up through its
    // reference count, and the caller's pointer keeps the null stored above.
    HRESULT hr = created->Init(*params);
    if (FAILED(hr)) {
      created->Release();
      return hr;
    }
    *device = created;
    return D3D_OK;
  }

 private:
  static bool DepthFormatOk(D3DFORMAT f) {
    // All live in GL's 24/8 buffer; the formats with fewer stencil bits are
    // offered too, so that programs can be run against them.
    return IsDepthFormat(f);
  }

  // Fills the desktop mode and the mode list once. Each size is offered in both display formats at
  // a nominal 60 Hz, so the display's own refresh rates do not show up in the list.
  void CollectModes() {
    SDL_DisplayMode desktop;
    bool haveDesktop = SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0;
    desktop_ = {haveDesktop ? UINT(desktop.w) : 1024u, haveDesktop ? UINT(desktop.h) : 768u,
                haveDesktop ? UINT(desktop.refresh_rate) : 60u, D3DFMT_X8R8G8B8};
    std::vector<std::pair<int, int>> sizes;
    // A negative count, SDL's sign of an error, skips the loop and leads to the fallback sizes.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0) sizes.emplace_back(m.w, m.h);
    }
    if (sizes.empty()) {
      // A display without a mode list (the offscreen driver) offers the usual sizes.
      sizes = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1600, 1200}, {1920, 1080}};
    }
    for (auto& s : sizes)
      for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) modes_.push_back({UINT(s.first), UINT(s.second), 60, f});
    // Orders by width, then height, then the larger format value. The sort is also what lets the
    // next step work, since std::unique drops only neighbours that are equal.
    std::sort(modes_.begin(), modes_.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
      if (a.Width != b.Width) return a.Width < b.Width;
      if (a.Height != b.Height) return a.Height < b.Height;
      return a.Format > b.Format;
    });
    // SDL lists a size once per refresh rate. 1920x1080 at 60 and 144 Hz gives four entries above,
    // two for each format, and two remain here.
    modes_.erase(std::unique(modes_.begin(), modes_.end(),
                             [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
                               return a.Width == b.Width && a.Height == b.Height && a.Format == b.Format;
                             }),
                 modes_.end());
  }

  // Must stay declared before caps_: members are initialised in the order of declaration, and
  // BuildCaps reads this one.
  const RendererInfo& info_;
  D3DCAPS8 caps_;
  D3DDISPLAYMODE desktop_{};
  std::vector<D3DDISPLAYMODE> modes_;
};

} // namespace

Direct3D8* Direct3DCreate8(UINT sdkVersion) {
  // SDL's video part must be running already, because the constructor opens a hidden window and
  // asks for the display's modes.
  if (sdkVersion != D3D_SDK_VERSION || !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  return new GLDirect3D;
}
