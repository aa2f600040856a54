/*
 * Keeps the renderer's shared state and brackets its use. Set-up takes the device from
 * gRenderFramework and builds shaders, materials and render targets, and release undoes this. In
 * between, each scene opens by copying the device viewport into vp8 and closes by zeroing it, so a
 * zero width means no scene is open, and several functions check that. World, view and projection
 * are stored here as well as sent to the device, so visibility tests and screen projection work
 * from the stored copies. The visibility tests use the planes of the last UpdateVisibilityPlanes
 * call, which has to follow a camera change.
 */
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderAnimated.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderGamma.h"
#include "game/engine3d/render/RenderLock.h"
#include "game/engine3d/render/RenderPixelShaders.h"
#include "game/engine3d/render/RenderPreparePrograms.h"
#include "game/engine3d/render/RenderShader.h"
#include "game/engine3d/render/RenderTarget.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/util/D3DFormatName.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/StrUtil.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

D3DVIEWPORT8 vp8{};
const Matrix4 kIdentityMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

CMaterial* RenderForcedMaterial = nullptr;
CMaterial* RenderLightmapOverride = nullptr;
CMaterial* RenderBlendMaterial = nullptr;
CMaterial* RenderColorMaterial = nullptr;
CMaterial* RenderLightmapMat = nullptr;
DWORD RenderAmbient = 0;
bool RenderFogOn = false;

// Stage resets and release write null here together with SetTexture(s, nullptr), so that an entry
// does not go on naming a texture the device has let go.
StageCache RenderStageCache[MAX_STG];
RenderCounters gRenderCounters;

namespace {

// What the device's world transform holds compared with gRender.world: something else or unknown,
// that very matrix, or the identity while gRender.world keeps the caller's matrix for later.
enum WorldState { kWorldStale = 0, kWorldHeld = 1, kIdentityHeld = 2 };

struct RenderModule {
  D3DVIEWPORT8 deviceViewport{};
  D3DCAPS8 caps{};
  char deviceName[256] = "";
  char idLine[256] = "";
  char shaderVersion[64] = "";
  RenderTextureCaps textureCaps;
  bool initialized = false;
  bool capsReported = false;
  // The value of surfaceDescReads at the last capability report; a different value at the next
  // set-up causes a new report.
  unsigned capsStamp = 0;
  Matrix4 world = kIdentityMatrix;
  int worldState = kWorldStale;
  Matrix4 view = kIdentityMatrix;
  Matrix4 viewInverse = kIdentityMatrix;
  Vector3 cameraPos{0, 0, 0};
  Matrix4 projection = kIdentityMatrix;
  Plane planes[6] = {};
  DWORD filter = D3DTEXF_LINEAR;
  DWORD mipFilter = D3DTEXF_LINEAR;
  DWORD maxAnisotropy = 1;
  CMaterial* defaults[kDefaultMaterialCount] = {};
};

RenderModule gRender;

// The line and the neutral material live for the whole program.
CMaterial& LineMaterial() {
  static CMaterial material;
  return material;
}
CMaterial& NeutralMaterial() {
  static CMaterial material;
  return material;
}

// Relies on Matrix4 having the layout of D3DMATRIX: sixteen floats, row after row. Adding a field
// to Matrix4 or changing its order would break each transform sent from here.
const D3DMATRIX* AsD3D(const Matrix4& m) { return reinterpret_cast<const D3DMATRIX*>(&m); }

struct DefaultMaterialInfo {
  const char* name;
  const char* texture;
};
// Indexed by DefaultMaterial, so the rows must stay in the order of that enum. A null texture
// means the material gets no map.
const DefaultMaterialInfo kDefaultMaterials[kDefaultMaterialCount] = {
    {"Material_RGB_White", "bmp/rgb_white.tga"},         {"Material_RGB_CheckBrd", "bmp/rgb_chkbrd.tga"},
    {"Material_RGB_Grey", "bmp/rgb_grey.tga"},           {"Material_RGB_Invis", nullptr},
    {"Material_RGB_BumpNoise", "bmp/rgb_noise.bump.tga"}, {"Material_RGB_Ground", "bmp/rgb_ground.tga"},
};

// Prints deviceName and idLine, which RenderIniD3D must have formatted before it calls this.
void ReportCapabilities() {
  const RenderFramework& fw = gRenderFramework;
  const D3DCAPS8& c = gRender.caps;
  CEngineLog::System("%s", fw.deviceStats);
  CEngineLog::System("Driver: %s  WHQL: %d", gRender.deviceName, static_cast<int>(fw.adapter.WHQLLevel));
  CEngineLog::System("%s", gRender.idLine);
  CEngineLog::System("Mode: %dx%d %s", fw.backBuffer.Width, fw.backBuffer.Height, d3d_format_name(fw.backBuffer.Format));
  CEngineLog::System("ZBuf: %dx%d %s", fw.depthBuffer.Width, fw.depthBuffer.Height,
                  d3d_format_name(fw.depthBuffer.Format));
  CEngineLog::System("MaxTexture: %dx%d", c.MaxTextureWidth, c.MaxTextureHeight);
  CEngineLog::System("MaxAnisotropy: %d", c.MaxAnisotropy);
  CEngineLog::System("MaxTextureBlendStages: %d", c.MaxTextureBlendStages);
  CEngineLog::System("MaxSimultaneousTextures: %d", c.MaxSimultaneousTextures);
  CEngineLog::System("MaxActiveLights: %d", c.MaxActiveLights);
  CEngineLog::System("MaxStreams: %d", c.MaxStreams);
  CEngineLog::System("VertexShaderVersion: %s", RenderShaderVersionText(c.VertexShaderVersion));
  CEngineLog::System("PixelShaderVersion: %s", RenderShaderVersionText(c.PixelShaderVersion));
}

// Stage 0 multiplies the texture's colour by the vertex diffuse but takes alpha from the texture
// alone. The colour operation of stage 1 is DISABLE, which ends the cascade there.
void SetNeutralCombiners() {
  Direct3DDevice8* d = _pd3dDevice;
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  for (DWORD s = 1; s < MAX_STG; ++s) {
    d->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(s, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    d->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  }
}

void BuildDefaultMaterials() {
  for (int i = 0; i < kDefaultMaterialCount; ++i) {
    CMaterial local;
    local.Nombre.Set(kDefaultMaterials[i].name);
    if (kDefaultMaterials[i].texture) local.SetMapFile(MAPA_TEXTURA, kDefaultMaterials[i].texture);
    local.params.lighting = 0;
    // A depth comparison that no pixel passes keeps this material from drawing anything while
    // depth testing is on.
    if (i == kMaterialInvis) local.params.zfunc = D3DCMP_NEVER;
    // The local material dies at the end of each pass; what is kept is the pointer share_material
    // returns.
    gRender.defaults[i] = share_material(&local, true);
  }
}


// Gives 1 plus the index of the first plane that has the whole sphere on its outer side, or 0 if
// there is none. With radius 2, a centre 2.5 outside a plane is rejected and one exactly 2 outside
// is kept. A sphere near a frustum corner can be outside and still give 0, so the test errs
// towards drawing.
int SphereOutside(const Vector3& centre, float radius) {
  for (int i = 0; i < 6; ++i)
    if (PlaneDistance(gRender.planes[i], centre) > radius) return i + 1;
  return 0;
}

// v · M with the perspective divide; false when w vanishes.
bool TransformProjected(const Matrix4& m, const Vector3& v, Vector3& out) {
  const float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
  const float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
  const float z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
  const float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
  // Leaves out untouched, so the caller has to supply its own fallback.
  if (std::fabs(w) < 1e-12f) return false;
  out.Set(x / w, y / w, z / w);
  return true;
}

// The plane of a face from its corners a, b, c: the normalised cross product of
// two edges and d = -(normal · a).
Plane PlaneFromCorners(const Vector3& a, const Vector3& b, const Vector3& c) {
  Vector3 e1, e2, n;
  e1.Sub(b, a);
  e2.Sub(c, a);
  n.Cross(e1, e2);
  const float len = n.Length();
  // Corners on one line give a zero normal, which is left as it is. The plane is then all zeros,
  // every distance to it is 0, and it rejects nothing.
  if (len > 0.0f) n.Scale(n, 1.0f / len);
  return Plane{n.x, n.y, n.z, -Vector3::Dot(n, a)};
}

// The inverse of any regular matrix (the view-projection product is not
// affine); false when it is singular.
bool InvertProjective(Matrix4& out, const Matrix4& m) {
  // Gauss-Jordan elimination with partial pivoting, in double precision.
  double a[4][8];
  // The left half starts as m and the right half as the identity. Row operations that turn the
  // left half into the identity turn the right half into the inverse.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m.m[i][j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    // Taking the largest remaining entry of the column as divisor limits rounding error, and also
    // handles a zero on the diagonal. If even the largest is below 1e-12 the matrix counts as
    // singular and out is not written.
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (std::fabs(a[pivot][col]) < 1e-12) return false;
    if (pivot != col)
      for (int j = 0; j < 8; ++j) std::swap(a[col][j], a[pivot][j]);
    const double inv = 1.0 / a[col][col];
    for (int j = 0; j < 8; ++j) a[col][j] *= inv;
    // Clears the column in the rows above the pivot as well as below, so no back substitution is
    // needed afterwards.
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0.0) continue;
      const double f = a[r][col];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = static_cast<float>(a[i][j + 4]);
  return true;
}

} // namespace

// Null until set-up has built the materials, and null again after RenderFinD3D.
CMaterial* RenderDefaultMaterial(DefaultMaterial which) { return gRender.defaults[which]; }
CMaterial* RenderLineMaterial() { return &LineMaterial(); }
CMaterial* RenderNeutralMaterial() { return &NeutralMaterial(); }
DWORD RenderMipFilter() { return gRender.mipFilter; }
DWORD RenderMaxAnisotropy() { return gRender.maxAnisotropy; }
bool RenderDeviceHasMipmaps() { return gRender.textureCaps.mipmap; }
const RenderTextureCaps& RenderGetTextureCaps() { return gRender.textureCaps; }
bool RenderIsInitialized() { return gRender.initialized; }
const D3DVIEWPORT8& RenderGetDeviceViewport() { return gRender.deviceViewport; }
void RenderSetDeviceViewport(const D3DVIEWPORT8& viewport) { gRender.deviceViewport = viewport; }

// Expects gRenderFramework to hold a live device with its caps, adapter and surface descriptions
// already filled in. The steps run in a fixed order, and the initialized flag is raised only at
// the end.
void RenderIniD3D() {
  CEngineLog::Debug1("\n> RenderIniD3D()");
  RenderCheck(gRenderFramework.device != nullptr, "g_pD3DApp && g_pD3DApp->m_pd3dDevice");
  _pd3dDevice = gRenderFramework.device;
  gRender.caps = gRenderFramework.caps;
  LineMaterial().params.lighting = 0;
  NeutralMaterial().params.lighting = 0;

  const D3DADAPTER_IDENTIFIER8& id = gRenderFramework.adapter;
  // The driver version packs four 16-bit numbers, highest first: 0x0006000E000A0001 is printed as
  // 6.14.10.0001.
  const uint64_t v = static_cast<uint64_t>(id.DriverVersion);
  StrFormat(gRender.deviceName, sizeof gRender.deviceName, "%s [%s]  %d.%02d.%02d.%04d", id.Description, id.Driver,
            static_cast<int>((v >> 48) & 0xFFFF), static_cast<int>((v >> 32) & 0xFFFF),
            static_cast<int>((v >> 16) & 0xFFFF), static_cast<int>(v & 0xFFFF));
  StrFormat(gRender.idLine, sizeof gRender.idLine, "VendorId: %04X   DeviceId: %04X   SubSysId: %04X   Revision: %d",
            id.VendorId, id.DeviceId, id.SubSysId, static_cast<int>(id.Revision));

  // Repeated set-ups stay quiet in the log unless the framework has read its surface descriptions
  // again since the last report.
  if (!gRender.capsReported || gRenderFramework.surfaceDescReads != gRender.capsStamp) {
    gRender.capsReported = true;
    gRender.capsStamp = gRenderFramework.surfaceDescReads;
    ReportCapabilities();
  }
  // Read before InitRenderTargets, so this is the viewport the device itself starts with.
  _pd3dDevice->GetViewport(&gRender.deviceViewport);

  const DWORD tc = gRender.caps.TextureCaps;
  gRender.textureCaps.mipmap = (tc & D3DPTEXTURECAPS_MIPMAP) != 0;
  gRender.textureCaps.repeatNotScaledBySize = (tc & D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE) != 0;
  gRender.textureCaps.nonPow2Conditional = (tc & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
  gRender.textureCaps.pow2Only = (tc & D3DPTEXTURECAPS_POW2) != 0;

  set_gamma_ramp();
  SetNeutralCombiners();

  // Without pixel shader 1.1 the shader path, both environment effects and fog are switched off,
  // ahead of the shader creation below.
  if (gRender.caps.PixelShaderVersion < D3DPS_VERSION(1, 1)) {
    CEngineLog::Error("The graphics device does not support Pixel Shader 1.1");
    gvR_PShaders = 0;
    gvR_EnvBump = 0;
    gvR_EnvMap = 0;
    gvR_FogEnable = 0;
  }
  RenderCreatePixelShaders();
  RenderPrepareShaderPrograms();

  BuildDefaultMaterials();
  // A failure here is only logged; set-up goes on and still ends as initialized.
  if (EVA_crear_VB() != S_OK) CEngineLog::Error("ERROR: RenderIniD3D: no dynamic vertex buffer for animated meshes");
  InitRenderTargets();
  RenderLockCreate();
  gvR_LastDevice.value.Assign(gRender.deviceName);
  // A frame number of zero is left at zero; only a count that has already started moves on.
  if (gRenderFramework.frameNumber != 0) ++gRenderFramework.frameNumber;
  gRender.initialized = true;
  CEngineLog::System("Render device initialized");
  CEngineLog::Debug1("\n< RenderIniD3D()");
}

// Must not run inside an open scene. The steps that need a device are skipped when there is none,
// while the others run regardless.
void RenderFinD3D() {
  CEngineLog::Debug1("\n> RenderFinD3D()");
  gRender.initialized = false;
  RenderCheck(vp8.Width == 0, "!vp8.Width");
  if (_pd3dDevice) {
    // A bound texture is kept referenced by the device, so each stage is unbound before the render
    // targets are released.
    for (DWORD s = 0; s < MAX_STG; ++s) {
      _pd3dDevice->SetTexture(s, nullptr);
      RenderStageCache[s].texture = nullptr;
    }
    // Unbinds the current pixel shader before the shaders themselves are deleted.
    _pd3dDevice->SetPixelShader(0);
    RenderDeletePixelShaders();
    ReleaseRenderTargets();
    reset_gamma_ramp();
  }
  EVA_release_VB();
  RenderLockRelease();
  MatLog(nullptr, -1);
  // The default materials stay in the shared list, which may be emptied before
  // the next set-up finds or builds them again.
  for (CMaterial*& m : gRender.defaults) m = nullptr;
  _pd3dDevice = nullptr;
  CEngineLog::Debug1("\n< RenderFinD3D()");
}

// Opens the scene: from here until RenderEndScene vp8 is non-zero, which the size queries and
// screen projection depend on. Returns the mask from ShaderModeMask.
unsigned RenderBeginScene() {
  _pd3dDevice = gRenderFramework.device;
  RenderCheck(_pd3dDevice != nullptr, "_pd3dDevice");
  set_gamma_ramp();
  vp8 = gRender.deviceViewport;
  _pd3dDevice->SetViewport(&vp8);
  // Puts all stages back to known filters and addressing with no texture bound, whatever was drawn
  // before.
  RenderResetTextureStages();
  _pd3dDevice->SetRenderState(D3DRS_AMBIENT, RenderAmbient);
  _pd3dDevice->SetRenderState(D3DRS_FOGENABLE, 0);
  RenderSetCullMode(D3DCULL_CCW);
  gvR_PShaderCount = 0;
  return ShaderModeMask();
}

void RenderEndScene() {
  RenderFlush();
  MatLog(RenderNeutralMaterial(), 0);
  // RenderSetViewportRect may have left a smaller viewport on the device, so the full one is set
  // again before vp8 is zeroed.
  if (_pd3dDevice) _pd3dDevice->SetViewport(&gRender.deviceViewport);
  vp8 = D3DVIEWPORT8{};
}

void RenderResetTextureStages() {
  if (!_pd3dDevice) return;
  const int texFilter = gvR_TexFilter;
  // A setting of 2 selects anisotropic filtering, any other non-zero value linear, and 0 point
  // sampling.
  gRender.filter = texFilter == 2 ? D3DTEXF_ANISOTROPIC : texFilter != 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
  gRender.mipFilter = gvR_MipFilter == 1 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
  // Negative settings become 0 before the cast; otherwise -1 would turn into a huge unsigned
  // number and select the device maximum. A setting of 16 on a device that allows 8 gives 8.
  gRender.maxAnisotropy = std::min<DWORD>(gRender.caps.MaxAnisotropy, static_cast<DWORD>(std::max(0, gvR_Anisotropy.value)));
  // Direct3D 8 takes the bias as the bit pattern of a float passed in a DWORD, so 1.0 is sent as
  // 0x3F800000 and not as 1.
  const DWORD biasBits = std::bit_cast<DWORD>(gvR_MipmapBias.value);
  for (DWORD s = 0; s < MAX_STG; ++s) {
    _pd3dDevice->SetTexture(s, nullptr);
    RenderStageCache[s].texture = nullptr;
    _pd3dDevice->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s);
    _pd3dDevice->SetTextureStageState(s, D3DTSS_MINFILTER, gRender.filter);
    _pd3dDevice->SetTextureStageState(s, D3DTSS_MAGFILTER, gRender.filter);
    _pd3dDevice->SetTextureStageState(s, D3DTSS_MIPFILTER, gRender.textureCaps.mipmap ? gRender.mipFilter : D3DTEXF_NONE);
    _pd3dDevice->SetTextureStageState(s, D3DTSS_MAXANISOTROPY, gRender.maxAnisotropy);
    _pd3dDevice->SetTextureStageState(s, D3DTSS_MIPMAPLODBIAS, biasBits);
    _pd3dDevice->SetTextureStageState(s, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    _pd3dDevice->SetTextureStageState(s, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    // The cache entry is set along with the device state: wrap 3 goes with WRAP addressing in both
    // directions, as sent just above.
    RenderStageCache[s].mipmap = true;
    RenderStageCache[s].wrap = 3;
  }
}

// Meant for use inside a scene, as vp8 is zero outside one and the check's condition is then
// false. The same holds for the height.
unsigned obt_ancho_render() {
  RenderCheck(vp8.Width != 0, "vp8.Width");
  return vp8.Width;
}

unsigned obt_alto_render() {
  RenderCheck(vp8.Height != 0, "vp8.Height");
  return vp8.Height;
}

// Depth formats that are not listed count as having no stencil; RenderClear relies on that 0 to
// leave the stencil flag out.
int RenderGetStencilBits() {
  switch (gRenderFramework.depthBuffer.Format) {
  case D3DFMT_D15S1: return 1;
  case D3DFMT_D24S8: return 8;
  case D3DFMT_D24X4S4: return 4;
  default: return 0;
  }
}

const char* RenderGetDeviceName() { return gRender.deviceName; }

// Uses only the low word of the version: 0xFFFF0101 gives "1.1". The text lives in one shared
// buffer, so it must be used or copied before the next call.
const char* RenderShaderVersionText(DWORD version) {
  StrFormat(gRender.shaderVersion, sizeof gRender.shaderVersion, "%d.%d", static_cast<int>((version >> 8) & 0xFF),
            static_cast<int>(version & 0xFF));
  return gRender.shaderVersion;
}

// With defer set, the matrix is only stored, and reaches the device at the next RenderApplyWorld.
// Several deferred changes in a row thus cost a single SetTransform.
HRESULT RenderSetWorld(const Matrix4& m, bool defer) {
  gRender.world = m;
  gRender.worldState = kWorldStale;
  if (!defer) RenderApplyWorld();
  return 0;
}

HRESULT RenderApplyWorld() {
  if (!_pd3dDevice) return E_FAIL;
  // Sends the stored matrix only when the device does not already hold it; the identity state also
  // leads to a send.
  if (gRender.worldState != kWorldHeld) {
    _pd3dDevice->SetTransform(D3DTS_WORLD, AsD3D(gRender.world));
    gRender.worldState = kWorldHeld;
  }
  return 0;
}

// Sends a matrix without storing it. Marking the state stale makes the next RenderApplyWorld put
// gRender.world back.
HRESULT RenderSetWorldNow(const Matrix4& m) {
  if (!_pd3dDevice) return E_FAIL;
  _pd3dDevice->SetTransform(D3DTS_WORLD, AsD3D(m));
  gRender.worldState = kWorldStale;
  return 0;
}

void RenderSetWorldIdentity() {
  if (gRender.worldState == kIdentityHeld) return;
  // RenderSetWorldNow marks the state stale, so the identity mark has to come after it, and only
  // when the send worked.
  if (RenderSetWorldNow(kIdentityMatrix) == 0) gRender.worldState = kIdentityHeld;
}

void RenderGetWorld(Matrix4* out) {
  if (out) *out = gRender.world;
}

// For use after the device's world transform has been changed by other means; without it
// RenderApplyWorld could skip a send that is needed.
void RenderInvalidateWorld() { gRender.worldState = kWorldStale; }

// The stored view, its inverse and the camera position are updated even without a device; the
// E_FAIL then only says that nothing was sent.
HRESULT RenderSetView(const Matrix4& m) {
  gRender.view = m;
  // The inverse is computed inside the check's argument, so the check cannot be removed without
  // keeping the MatrixInvert call.
  RenderCheck(MatrixInvert(gRender.viewInverse, m) == kMatrixInverted, "MatrixInvert( r, a ) == S_OK");
  // The translation row of the inverse view is the camera's place in the world: a view that only
  // moves points by (0, 0, 5) gives a camera at (0, 0, -5).
  gRender.cameraPos.Set(gRender.viewInverse.m[3][0], gRender.viewInverse.m[3][1], gRender.viewInverse.m[3][2]);
  if (!_pd3dDevice) return E_FAIL;
  _pd3dDevice->SetTransform(D3DTS_VIEW, AsD3D(m));
  return 0;
}

HRESULT RenderSetProjection(const Matrix4& m) {
  gRender.projection = m;
  if (!_pd3dDevice) return E_FAIL;
  _pd3dDevice->SetTransform(D3DTS_PROJECTION, AsD3D(m));
  return 0;
}

const Matrix4& RenderGetView() { return gRender.view; }
const Matrix4& RenderGetViewInverse() { return gRender.viewInverse; }
const Vector3& RenderGetCameraPos() { return gRender.cameraPos; }
const Matrix4& RenderGetProjection() { return gRender.projection; }

// Carries the eight corners of the clip box, with depth from 0 to 1, back into world space and
// lays a plane through three corners of each face.
void UpdateVisibilityPlanes(const Matrix4& view, const Matrix4& projection) {
  static const Vector3 kClipCorners[8] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                          {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}};
  Matrix4 viewProj, inverse;
  matrix_multiply(viewProj, view, projection);
  // With no inverse the planes of the previous call stay in force.
  if (!InvertProjective(inverse, viewProj)) {
    CEngineLog::Info("  ERROR: UpdateVisibilityPlanes(): Could not calculate the inverse matrix");
    return;
  }
  Vector3 c[8];
  for (int i = 0; i < 8; ++i)
    if (!TransformProjected(inverse, kClipCorners[i], c[i])) c[i] = kClipCorners[i];
  // This order fixes the numbers the visibility tests return, from 1 for far to 6 for bottom, and
  // the bits of the skip mask in RenderPointOutside.
  Plane* p = gRender.planes;
  p[0] = PlaneFromCorners(c[4], c[5], c[6]); // far
  p[1] = PlaneFromCorners(c[0], c[1], c[2]); // near
  p[2] = PlaneFromCorners(c[0], c[3], c[4]); // left
  p[3] = PlaneFromCorners(c[1], c[2], c[5]); // right
  PlaneFromPoints(p[4], c[0], c[1], c[4]);   // top
  PlaneFromPoints(p[5], c[2], c[3], c[6]);   // bottom
  // Whatever the handedness of the matrices, every normal points out of the
  // frustum: the middle of the eight corners lies behind each plane.
  Vector3 middle{0, 0, 0};
  for (const Vector3& corner : c) middle.AddTo(corner);
  middle.Scale(middle, 1.0f / 8.0f);
  for (int i = 0; i < 6; ++i) {
    // Negating all four coefficients turns the normal round and leaves the plane where it is.
    if (PlaneDistance(p[i], middle) > 0.0f) p[i] = Plane{-p[i].a, -p[i].b, -p[i].c, -p[i].d};
  }
}

const Plane* RenderFrustumPlanes() { return gRender.planes; }

void PlaneFromPoints(Plane& out, const Vector3& p0, const Vector3& p1, const Vector3& p2) {
  out = PlaneFromCorners(p0, p1, p2);
}

void RenderSpheresOutside(const Vector3* centres, const float* radii, int count, int* out) {
  for (int i = 0; i < count; ++i) out[i] = SphereOutside(centres[i], radii[i]);
}

// Bit i of skip leaves out plane i. The result is 0 for a point inside, otherwise 1 plus the index
// of the first plane it lies beyond; a point exactly on a plane counts as inside.
int RenderPointOutside(const Vector3& point, unsigned skip) {
  for (int i = 0; i < 6; ++i) {
    if (skip & (1u << i)) continue;
    if (PlaneDistance(gRender.planes[i], point) > 0.0f) return i + 1;
  }
  return 0;
}

// Gives 0 when some part of the segment is in the frustum, the plane's number from 1 to 6 when
// both ends lie beyond the same plane, and 10 when the segment misses the frustum without any
// single plane showing it.
int RenderSegmentOutside(const Vector3& a, const Vector3& b) {
  float da[6], db[6];
  bool aInside = true, bInside = true;
  for (int i = 0; i < 6; ++i) {
    da[i] = PlaneDistance(gRender.planes[i], a);
    db[i] = PlaneDistance(gRender.planes[i], b);
    if (da[i] > 0.0f && db[i] > 0.0f) return i + 1;
    if (da[i] > 0.0f) aInside = false;
    if (db[i] > 0.0f) bInside = false;
  }
  if (aInside || bInside) return 0;
  // Both ends are outside, but beyond different planes, so the segment may still cut through. It
  // does if one of the points where it crosses a plane lies within the other five.
  for (int i = 0; i < 6; ++i) {
    if ((da[i] > 0.0f) == (db[i] > 0.0f)) continue;
    // The signs differ here, so the divisor cannot be zero. Distances of 3 and -1 give t = 3 / 4,
    // three quarters of the way from a to b.
    const float t = da[i] / (da[i] - db[i]);
    Vector3 cross{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    // The crossed plane is skipped because rounding can put the point slightly beyond it.
    if (RenderPointOutside(cross, 1u << i) == 0) return 0;
  }
  return 10;
}

bool RenderIsSegmentVisible(const Vector3& a, const Vector3& b) { return RenderSegmentOutside(a, b) == 0; }

// Tests the sphere around the transformed box and not the box itself, so a box just off screen may
// still count as visible. The name is used only in the error message.
bool RenderIsBoxVisible(const Matrix4& matrix, const Vector3 box[2], const char* name) {
  // The enclosing axis-aligned box of the transformed corners.
  Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose which of the two corners gives x, y and z: i = 5 takes x and z
    // from box[1] and y from box[0].
    const Vector3 p{box[i & 1].x, box[(i >> 1) & 1].y, box[(i >> 2) & 1].z};
    Vector3 t{p.x * matrix.m[0][0] + p.y * matrix.m[1][0] + p.z * matrix.m[2][0] + matrix.m[3][0],
              p.x * matrix.m[0][1] + p.y * matrix.m[1][1] + p.z * matrix.m[2][1] + matrix.m[3][1],
              p.x * matrix.m[0][2] + p.y * matrix.m[1][2] + p.z * matrix.m[2][2] + matrix.m[3][2]};
    lo.Min(lo, t);
    hi.Max(hi, t);
  }
  Vector3 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  Vector3 diag;
  diag.Sub(hi, lo);
  const float radius = diag.Length() * 0.5f;
  // Written as a negated comparison so that a radius that is not a number takes this branch too.
  if (!(radius > 0.0f)) {
    CEngineLog::Error("ERROR: Invalid radius: %f  Model: %s  Pos: %.6f %.6f %.6f", radius, name ? name : "",
                   matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]);
    // A degenerate box is tested as the point it is.
    return RenderPointOutside(centre, 0) == 0;
  }
  return SphereOutside(centre, radius) == 0;
}

bool RenderIsSphereVisible(const Vector3& centre, float radius) { return SphereOutside(centre, radius) == 0; }

// Needs an open scene, since the pixel position is computed from vp8. On -1 the output is left
// unwritten.
int RenderProjectToScreen(const Vector3& point, float out[2]) {
  Matrix4 viewProj;
  matrix_multiply(viewProj, gRender.view, gRender.projection);
  Vector3 p;
  if (!TransformProjected(viewProj, point, p)) return -1;
  if (p.z < 0.02f || p.z > 1.0f || std::fabs(p.x) > 1.0f || std::fabs(p.y) > 1.0f) return -1;
  out[0] = vp8.X + (1.0f + p.x) * vp8.Width / 2.0f;
  // Clip y points up and screen y down, hence the minus. In an 800 by 600 viewport at the origin,
  // a projected point (0.5, 0.5) lands on pixel (600, 150).
  out[1] = vp8.Y + (1.0f - p.y) * vp8.Height / 2.0f;
  return 0;
}

bool RenderViewportRect(RECT& out, const D3DVIEWPORT8& v, const float f[4]) {
  // Edges closer than a pixel to the start snap to it, edges past the end stop
  // there; the rest go to the nearest pixel.
  auto edge = [](float origin, DWORD size, float fraction) {
    float x = origin + size * fraction;
    // For a width of 640 starting at 0, a position of 0.7 becomes 0 instead of rounding to 1,
    // 640.3 becomes 640, and 100.5 rounds to 101.
    if (x < 1.0f) x = 0.0f;
    else if (x >= static_cast<float>(size)) x = static_cast<float>(size);
    return static_cast<int32_t>(x + 0.5f);
  };
  const int32_t l = edge(static_cast<float>(v.X), v.Width, f[0]);
  const int32_t t = edge(static_cast<float>(v.Y), v.Height, f[1]);
  const int32_t r = edge(static_cast<float>(v.X), v.Width, f[2]);
  const int32_t b = edge(static_cast<float>(v.Y), v.Height, f[3]);
  if (l < r && t < b) {
    out = RECT{l, t, r, b};
    return true;
  }
  // An empty or reversed area yields a rectangle of no size at its left top corner, and false
  // tells the caller there is nothing to cover.
  out = RECT{l, t, l, t};
  return false;
}

// Null fractions go back to the scene's whole viewport and its stored projection. The flush comes
// first, ahead of any change to the viewport or projection.
void RenderSetViewportRect(const float* fractions, bool adjustProjection) {
  RenderFlush();
  if (!_pd3dDevice) return;
  if (!fractions) {
    _pd3dDevice->SetTransform(D3DTS_PROJECTION, AsD3D(gRender.projection));
    _pd3dDevice->SetViewport(&vp8);
    return;
  }
  RECT rc;
  RenderViewportRect(rc, vp8, fractions);
  D3DVIEWPORT8 sub = vp8;
  sub.X = rc.left;
  sub.Y = rc.top;
  sub.Width = rc.right - rc.left;
  sub.Height = rc.bottom - rc.top;
  _pd3dDevice->SetViewport(&sub);
  // Narrows the projection to the part of the view that the rectangle covers, so the picture keeps
  // its scale and place instead of being squeezed into it. For the left half, l = -0.5 and r = 0:
  // the x scale doubles and the offset is 1, which maps the old range -1..0 onto -1..1.
  if (adjustProjection && vp8.Width && vp8.Height) {
    const float w = static_cast<float>(vp8.Width), h = static_cast<float>(vp8.Height);
    const float l = rc.left / w - 0.5f, r = rc.right / w - 0.5f;
    const float t = -(rc.top / h - 0.5f), b = -(rc.bottom / h - 0.5f);
    // Only a copy is changed; the stored projection stays whole for the later call with null
    // fractions.
    Matrix4 p = gRender.projection;
    p.m[0][0] /= (r - l);
    p.m[1][1] /= (t - b);
    p.m[2][0] = (l + r) / (l - r);
    p.m[2][1] = (t + b) / (b - t);
    _pd3dDevice->SetTransform(D3DTS_PROJECTION, AsD3D(p));
  }
}

void RenderClear(const float* fractions, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) {
  RenderFlush();
  RenderCheck((flags & D3DCLEAR_STENCIL) == 0, "(Flags & D3DCLEAR_STENCIL) == 0");
  if (gRenderFramework.dedicated || !_pd3dDevice) return;
  // Callers do not pass the stencil flag themselves. It is added when depth is cleared and the
  // format has stencil bits, as Clear fails if asked for a stencil that does not exist.
  if ((flags & D3DCLEAR_ZBUFFER) && RenderGetStencilBits() > 0) flags |= D3DCLEAR_STENCIL;
  if (!fractions) {
    _pd3dDevice->Clear(0, nullptr, flags, colour, z, stencil);
    return;
  }
  RECT rc;
  // Measured against the device viewport and not vp8, so it also works outside a scene. An empty
  // rectangle clears nothing.
  if (RenderViewportRect(rc, gRender.deviceViewport, fractions)) _pd3dDevice->Clear(1, &rc, flags, colour, z, stencil);
}

// For use outside a scene only. It borrows the framework's device through _pd3dDevice, and each
// way out after that puts the previous pointer back.
void RenderDrawScreenRect(const float* fractions, D3DCOLOR leftColour, D3DCOLOR rightColour,
                          Direct3DBaseTexture8* texture, const float* uv) {
  if (gRenderFramework.dedicated) return;
  RenderCheck(vp8.Width == 0, "!vp8.Width");
  Direct3DDevice8* previous = _pd3dDevice;
  _pd3dDevice = gRenderFramework.device;
  if (!_pd3dDevice) {
    _pd3dDevice = previous;
    return;
  }
  Direct3DDevice8* d = _pd3dDevice;
  RenderResetTextureStages();
  d->SetTexture(0, texture);
  d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  // This start value is what gets restored if the query does not write one.
  DWORD oldOp = D3DTOP_MODULATE;
  d->GetTextureStageState(0, D3DTSS_COLOROP, &oldOp);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);

  D3DVIEWPORT8 viewport{};
  d->GetViewport(&viewport);
  static const float kWhole[4] = {0, 0, 1, 1};
  RECT rc;
  RenderViewportRect(rc, viewport, fractions ? fractions : kWhole);
  // The field order must match the vertex format flags given to SetVertexShader below: position
  // with rhw, diffuse, specular, then one texture coordinate pair.
  struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v;
  };
  // Direct3D 8 has pixel centres at whole coordinates, so moving the edges by half a pixel lines
  // texels up with pixels and avoids blurring.
  const float l = rc.left - 0.5f, t = rc.top - 0.5f, r = rc.right - 0.5f, b = rc.bottom - 0.5f;
  const float* c = uv ? uv : kWhole;
  // Strip order: left top, right top, left bottom, right bottom. Each side has one colour, so the
  // two blend horizontally.
  const ScreenVertex quad[4] = {{l, t, 0, 1, leftColour, 0, c[0], c[1]},
                                {r, t, 0, 1, rightColour, 0, c[2], c[1]},
                                {l, b, 0, 1, leftColour, 0, c[0], c[3]},
                                {r, b, 0, 1, rightColour, 0, c[2], c[3]}};
  d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1);
  d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));

  d->SetTextureStageState(0, D3DTSS_COLOROP, oldOp);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // The CLAMP addressing and the texture went to the device without passing through
  // RenderStageCache; the reset brings both back into agreement.
  RenderResetTextureStages();
  d->SetTexture(0, nullptr);
  _pd3dDevice = previous;
}

void RenderSetCullMode(DWORD mode) {
  // A non-zero gvR_CullMode turns off only the usual counter-clockwise culling; other modes are
  // set as requested.
  if (gvR_CullMode != 0 && mode == D3DCULL_CCW) mode = D3DCULL_NONE;
  if (_pd3dDevice) _pd3dDevice->SetRenderState(D3DRS_CULLMODE, mode);
}
