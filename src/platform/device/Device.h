#pragma once

// The engine's 3D device: a Direct3D 8 style interface implemented on OpenGL
// (an SDL GL context on the game window; Mesa's software rasteriser on
// machines without a GPU, the offscreen video driver without a display).
//
// Images are kept top row first everywhere (textures, render targets, the
// back buffer, locked memory), as the engine expects. Objects are reference
// counted: Release() frees an object at its last reference and answers the
// count that is left. Every resource holds its device: the device goes only
// after the last resource made on it.

#include "platform/device/D3DTypes.h"

class Direct3DDevice8;

class DeviceObject {
 public:
  virtual ~DeviceObject() = default;
  virtual unsigned long AddRef();
  virtual unsigned long Release();
  unsigned long RefCount() const { return refs_; }

  // The references a device keeps on what is bound to it (textures, streams,
  // render targets): they keep the object alive but are not counted above,
  // so a resource that only its device still binds no longer holds the device.
  virtual void AddBindingRef() { ++bindings_; }
  virtual void ReleaseBindingRef();

 protected:
  // The last counted reference went while bindings keep the object, or a
  // counted reference came back to such an object.
  virtual void CountedRefsGone() {}
  virtual void CountedRefsBack() {}

 private:
  unsigned long refs_ = 1;
  unsigned long bindings_ = 0;
};

// A 2D image: a texture level, the back buffer, a depth-stencil buffer or an
// image surface in system memory. Locking a surface of the device (back
// buffer, render target) reads its pixels back; unlocking a colour surface that
// was locked for writing sends the pixels to it.
class Direct3DSurface8 : public DeviceObject {
 public:
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect() = 0;
};

class Direct3DBaseTexture8 : public DeviceObject {
 public:
  virtual DWORD GetLevelCount() = 0;
  // The most detailed level drawn (managed textures); answers the previous one.
  virtual DWORD SetLOD(DWORD lod) = 0;
  virtual DWORD GetLOD() = 0;
};

class Direct3DTexture8 : public Direct3DBaseTexture8 {
 public:
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT GetSurfaceLevel(UINT level, Direct3DSurface8** surface) = 0;
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect(UINT level) = 0;
};

class Direct3DVertexBuffer8 : public DeviceObject {
 public:
  // D3DLOCK_DISCARD gives fresh memory; D3DLOCK_NOOVERWRITE promises not to
  // touch data already drawn from. Offset and size 0 lock everything.
  virtual HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

class Direct3DIndexBuffer8 : public DeviceObject {
 public:
  virtual HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

// Pixel shaders come as GLSL text (GLSL 3.30 core, without the #version
// line) that defines the function
//     vec4 PixelShaderMain()
// and may read these names, which the device declares:
//     in vec4 vDiffuse, vSpecular;          colour registers v0, v1
//     in vec4 vTexCoord[8];                 texture coordinates of stage i,
//                                           after coordinate index and transform
//     uniform sampler2D uTex0 ... uTex7;    the texture bound to stage i
//     uniform vec4 uPSConst[8];             constant registers c0..c7
//     uniform vec4 uBumpEnvMat[8];          stage i's BUMPENVMAT00, 01, 10, 11
//     uniform vec4 uTextureFactor;          D3DRS_TEXTUREFACTOR as a colour
// The device applies fog, the alpha test and the colour write after it.

class Direct3DDevice8 : public DeviceObject {
 public:
  // Device answers.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
  virtual HRESULT Present(const RECT* source, const RECT* dest, void* window, const void* dirtyRegion) = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS8* caps) = 0;
  virtual HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) = 0;
  virtual UINT GetAvailableTextureMem() = 0;
  virtual void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) = 0;
  virtual void GetGammaRamp(D3DGAMMARAMP* ramp) = 0;
  virtual HRESULT ShowCursor(BOOL show) = 0;

  // Resources.
  virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                Direct3DTexture8** texture) = 0;
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     Direct3DVertexBuffer8** buffer) = 0;
  virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    Direct3DIndexBuffer8** buffer) = 0;
  virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                     BOOL lockable, Direct3DSurface8** surface) = 0;
  virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, Direct3DSurface8** surface) = 0;
  virtual HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, Direct3DSurface8** surface) = 0;
  // Copies rectangles between surfaces of the same format (null lists copy the
  // whole source to the destination's top-left corner).
  virtual HRESULT CopyRects(Direct3DSurface8* source, const RECT* sourceRects, UINT count,
                            Direct3DSurface8* dest, const POINT* destPoints) = 0;
  virtual HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, Direct3DSurface8** surface) = 0;
  virtual HRESULT GetFrontBuffer(Direct3DSurface8* destA8R8G8B8) = 0;

  // Render target and scene.
  virtual HRESULT SetRenderTarget(Direct3DSurface8* target, Direct3DSurface8* depthStencil) = 0;
  virtual HRESULT GetRenderTarget(Direct3DSurface8** target) = 0;
  virtual HRESULT GetDepthStencilSurface(Direct3DSurface8** surface) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;

  // Fixed-function state.
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT8* viewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT8* viewport) = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL8* material) = 0;
  virtual HRESULT GetMaterial(D3DMATERIAL8* material) = 0;
  virtual HRESULT SetLight(DWORD index, const D3DLIGHT8* light) = 0;
  virtual HRESULT GetLight(DWORD index, D3DLIGHT8* light) = 0;
  virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
  virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
  virtual HRESULT SetTexture(DWORD stage, Direct3DBaseTexture8* texture) = 0;
  virtual HRESULT GetTexture(DWORD stage, Direct3DBaseTexture8** texture) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
  virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
  // Texture palettes (256 entries each) for P8 textures; a P8 level takes the
  // current palette when it is sent to the device (made or unlocked).
  virtual HRESULT SetPaletteEntries(UINT paletteNumber, const PALETTEENTRY* entries) = 0;
  virtual HRESULT GetPaletteEntries(UINT paletteNumber, PALETTEENTRY* entries) = 0;
  virtual HRESULT SetCurrentTexturePalette(UINT paletteNumber) = 0;
  virtual HRESULT GetCurrentTexturePalette(UINT* paletteNumber) = 0;

  // Vertex formats and streams: SetVertexShader takes a flexible vertex format.
  virtual HRESULT SetVertexShader(DWORD fvf) = 0;
  virtual HRESULT GetVertexShader(DWORD* fvf) = 0;
  virtual HRESULT SetStreamSource(UINT stream, Direct3DVertexBuffer8* buffer, UINT stride) = 0;
  virtual HRESULT SetIndices(Direct3DIndexBuffer8* buffer, UINT baseVertexIndex) = 0;

  // Pixel shaders (see above). Handle 0 is none.
  virtual HRESULT CreatePixelShader(const char* glslSource, DWORD* handle) = 0;
  virtual HRESULT SetPixelShader(DWORD handle) = 0;
  virtual HRESULT GetPixelShader(DWORD* handle) = 0;
  virtual HRESULT DeletePixelShader(DWORD handle) = 0;
  virtual HRESULT SetPixelShaderConstant(DWORD reg, const void* data, DWORD count) = 0;

  // Draws.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                       UINT primitiveCount) = 0;
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                  UINT stride) = 0;
  virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                         UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                         const void* vertices, UINT stride) = 0;

  // Not in the interface stood in for: programs for the pipeline states.
  // PrepareProgram builds ahead of time the program a draw of vertex format
  // `fvf` needs in the current state (loading screens call it so that the
  // frames after them build none); ProgramBuildCount counts the programs
  // built since the device was made.
  virtual HRESULT PrepareProgram(DWORD fvf) = 0;
  virtual DWORD ProgramBuildCount() = 0;
  // The frames Present copied to the window (through the gamma ramp) since
  // the device was made; a frame drawn straight into the window needs none.
  virtual DWORD PresentCopyCount() = 0;
  // The draws made since the device was made.
  virtual DWORD DrawCount() = 0;

  // Test hooks: the next TestCooperativeLevel answers D3DERR_DEVICELOST, then
  // D3DERR_DEVICENOTRESET until Reset succeeds.
  virtual void SimulateDeviceLoss() = 0;
  // Reads one pixel (0xAARRGGBB) of the current render target, top-left origin.
  virtual D3DCOLOR ReadPixel(int x, int y) = 0;
};

// The Direct3D object: adapters, modes, formats and device creation. The
// system offers one adapter (the GL renderer on the game's display) with a HAL
// device.
class Direct3D8 : public DeviceObject {
 public:
  virtual UINT GetAdapterCount() = 0;
  virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* id) = 0;
  virtual UINT GetAdapterModeCount(UINT adapter) = 0;
  virtual HRESULT EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                  D3DFORMAT backBufferFormat, BOOL windowed) = 0;
  virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
  virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                             D3DMULTISAMPLE_TYPE multiSample) = 0;
  virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
  virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) = 0;
  // window is the game's SDL window (platform/Window.h GetNativeWindow).
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, void* focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* params, Direct3DDevice8** device) = 0;
};

constexpr UINT D3D_SDK_VERSION = 220;

// Creates the Direct3D object; null when the video layer is not up.
Direct3D8* Direct3DCreate8(UINT sdkVersion);

// The compiler's log of the last pixel shader that CreatePixelShader refused.
const char* LastPixelShaderLog();

// Bytes per vertex of a flexible vertex format.
UINT FvfVertexSize(DWORD fvf);
// Bytes of a surface of the format (compressed formats by 4 x 4 blocks).
UINT SurfaceByteSize(D3DFORMAT format, UINT width, UINT height);
UINT SurfacePitch(D3DFORMAT format, UINT width);
