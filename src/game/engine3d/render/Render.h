#pragma once
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderFramework.h"
#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

class CMaterial;
class Direct3DBaseTexture8;
class Direct3DDevice8;

// The renderer core: what happens when device objects are created and
// released, the begin and end of each scene, the default texture-stage state,
// viewports and clears, the cached world, view and projection transforms, the
// view frustum with its visibility tests, and the renderer's GVars.

constexpr int MAX_STG = 8;

// Module state read by the rest of the engine.
extern D3DVIEWPORT8 vp8;           // the open scene's viewport; all zero outside a scene
extern const Matrix4 kIdentityMatrix;

// Overrides and per-scene values read by MatLog.
extern CMaterial* RenderForcedMaterial;
extern CMaterial* RenderLightmapOverride;
extern CMaterial* RenderBlendMaterial;
extern CMaterial* RenderColorMaterial;
extern CMaterial* RenderLightmapMat;
extern DWORD RenderAmbient;
extern bool RenderFogOn;

// The six default materials (shared members of ListaMat while a device lives).
enum DefaultMaterial {
  kMaterialWhite,
  kMaterialCheckBrd,
  kMaterialGrey,
  kMaterialInvis,
  kMaterialBumpNoise,
  kMaterialGround,
  kDefaultMaterialCount
};
CMaterial* RenderDefaultMaterial(DefaultMaterial which);
// The line material (RenderLine3D) and the neutral material (scene end).
CMaterial* RenderLineMaterial();
CMaterial* RenderNeutralMaterial();

// Per-stage caches shared with the texture binder.
struct StageCache {
  bool mipmap = true;
  unsigned char wrap = 3;
  Direct3DBaseTexture8* texture = nullptr;
  unsigned frame = 0;
};
extern StageCache RenderStageCache[MAX_STG];
DWORD RenderMipFilter();        // the mip filter chosen at the last stage reset
DWORD RenderMaxAnisotropy();
bool RenderDeviceHasMipmaps();

// The device's texture capabilities taken at set-up, for the texture code.
struct RenderTextureCaps {
  bool mipmap = false;
  bool repeatNotScaledBySize = false;
  bool nonPow2Conditional = false;
  bool pow2Only = false;
};
const RenderTextureCaps& RenderGetTextureCaps();

// Counters of the frame being drawn (the engine's statistics read them).
struct RenderCounters {
  unsigned materialChanges = 0;
  unsigned textureChanges = 0;
  unsigned triangles = 0;
  unsigned vertices = 0;
  unsigned draws = 0; // indexed draw calls
};
extern RenderCounters gRenderCounters;


// Set-up and scene bracket.
void RenderIniD3D();
void RenderFinD3D();
bool RenderIsInitialized();
unsigned RenderBeginScene();
void RenderEndScene();
void RenderResetTextureStages();

// Device queries.
unsigned obt_ancho_render();
unsigned obt_alto_render();
int RenderGetStencilBits();
const char* RenderGetDeviceName();
const char* RenderShaderVersionText(DWORD version);

// Transforms.
HRESULT RenderSetWorld(const Matrix4& m, bool defer);
HRESULT RenderApplyWorld();
HRESULT RenderSetWorldNow(const Matrix4& m);
void RenderSetWorldIdentity();
void RenderGetWorld(Matrix4* out);
void RenderInvalidateWorld();
HRESULT RenderSetView(const Matrix4& m);
HRESULT RenderSetProjection(const Matrix4& m);
const Matrix4& RenderGetView();
const Matrix4& RenderGetViewInverse();
const Vector3& RenderGetCameraPos();
const Matrix4& RenderGetProjection();

// Visibility against the planes of the last UpdateVisibilityPlanes (far, near,
// left, right, top, bottom; normals point out of the frustum).
void UpdateVisibilityPlanes(const Matrix4& view, const Matrix4& projection);
const Plane* RenderFrustumPlanes();
void RenderSpheresOutside(const Vector3* centres, const float* radii, int count, int* out);
int RenderPointOutside(const Vector3& point, unsigned skip);
int RenderSegmentOutside(const Vector3& a, const Vector3& b);
bool RenderIsSegmentVisible(const Vector3& a, const Vector3& b);
bool RenderIsBoxVisible(const Matrix4& matrix, const Vector3 box[2], const char* name);
bool RenderIsSphereVisible(const Vector3& centre, float radius);
void PlaneFromPoints(Plane& out, const Vector3& p0, const Vector3& p1, const Vector3& p2);

// The device viewport read at set-up, which scenes begin with; the render
// targets replace it while they are open.
const D3DVIEWPORT8& RenderGetDeviceViewport();
void RenderSetDeviceViewport(const D3DVIEWPORT8& viewport);

// Screen and viewport. Fractions are left, top, right, bottom in 0..1.
int RenderProjectToScreen(const Vector3& point, float out[2]);
bool RenderViewportRect(RECT& out, const D3DVIEWPORT8& viewport, const float fractions[4]);
void RenderSetViewportRect(const float* fractions, bool adjustProjection);
void RenderClear(const float* fractions, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
// Texture coordinates `uv` (left, top, right, bottom; null: 0, 0, 1, 1)
// span the rectangle, so a reversed pair mirrors the picture.
void RenderDrawScreenRect(const float* fractions, D3DCOLOR leftColour, D3DCOLOR rightColour,
                          Direct3DBaseTexture8* texture, const float* uv = nullptr);
void RenderSetCullMode(DWORD mode);
