#pragma once

// The device on an OpenGL 3.3 core context. Render targets are GL textures
// drawn through one framebuffer object. The back buffer is drawn straight
// into the window while the gamma ramp is the identity and the window's
// framebuffer matches it (size, 8-bit colour with alpha, D24S8 depth); it
// moves to its own texture when a frame binds it with another depth buffer,
// binds the automatic depth buffer to another target, or writes it through
// a lock, and Present then copies it to the window through the ramp. Either
// way images are kept top row first and read-back never sees the ramp. The
// automatic depth buffer's contents are undefined after Present while they
// are in the window.

#include "platform/device/Device.h"
#include "platform/device/GLHeaders.h"
#include "platform/device/GLProgram.h"
#include "platform/device/GLShaderGen.h"
#include "platform/device/GLStreamRing.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GLSurface;
class GLTexture;
class GLVertexBuffer;
class GLIndexBuffer;

class GLDevice : public Direct3DDevice8 {
 public:
  GLDevice(void* window, const D3DCAPS8& caps);
  ~GLDevice() override;
  // Creates the context and the buffers of the presentation parameters.
  HRESULT Init(const D3DPRESENT_PARAMETERS& params);

  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT Present(const RECT* source, const RECT* dest, void* window, const void* dirtyRegion) override;
  HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
  HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
  UINT GetAvailableTextureMem() override { return 256u << 20; }
  void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) override;
  void GetGammaRamp(D3DGAMMARAMP* ramp) override { *ramp = gamma_; }
  HRESULT ShowCursor(BOOL show) override;

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        Direct3DTexture8** texture) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             Direct3DVertexBuffer8** buffer) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            Direct3DIndexBuffer8** buffer) override;
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, BOOL lockable,
                             Direct3DSurface8** surface) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                    Direct3DSurface8** surface) override;
  HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format, Direct3DSurface8** surface) override;
  HRESULT CopyRects(Direct3DSurface8* source, const RECT* sourceRects, UINT count, Direct3DSurface8* dest,
                    const POINT* destPoints) override;
  HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, Direct3DSurface8** surface) override;
  HRESULT GetFrontBuffer(Direct3DSurface8* dest) override;

  HRESULT SetRenderTarget(Direct3DSurface8* target, Direct3DSurface8* depthStencil) override;
  HRESULT GetRenderTarget(Direct3DSurface8** target) override;
  HRESULT GetDepthStencilSurface(Direct3DSurface8** surface) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL8* material) override;
  HRESULT GetMaterial(D3DMATERIAL8* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTexture(DWORD stage, Direct3DBaseTexture8* texture) override;
  HRESULT GetTexture(DWORD stage, Direct3DBaseTexture8** texture) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetPaletteEntries(UINT paletteNumber, const PALETTEENTRY* entries) override;
  HRESULT GetPaletteEntries(UINT paletteNumber, PALETTEENTRY* entries) override;
  HRESULT SetCurrentTexturePalette(UINT paletteNumber) override;
  HRESULT GetCurrentTexturePalette(UINT* paletteNumber) override;
  // The current texture palette (256 entries), for P8 levels sent to GL.
  const PALETTEENTRY* CurrentPalette() const;

  HRESULT SetVertexShader(DWORD fvf) override;
  HRESULT GetVertexShader(DWORD* fvf) override;
  HRESULT SetStreamSource(UINT stream, Direct3DVertexBuffer8* buffer, UINT stride) override;
  HRESULT SetIndices(Direct3DIndexBuffer8* buffer, UINT baseVertexIndex) override;

  HRESULT CreatePixelShader(const char* glslSource, DWORD* handle) override;
  HRESULT SetPixelShader(DWORD handle) override;
  HRESULT GetPixelShader(DWORD* handle) override;
  HRESULT DeletePixelShader(DWORD handle) override;
  HRESULT SetPixelShaderConstant(DWORD reg, const void* data, DWORD count) override;

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                               UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                 const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                 UINT stride) override;

  HRESULT PrepareProgram(DWORD fvf) override;
  DWORD ProgramBuildCount() override { return programBuilds_; }
  DWORD PresentCopyCount() override { return presentCopies_; }
  DWORD DrawCount() override { return draws_; }

  void SimulateDeviceLoss() override;
  D3DCOLOR ReadPixel(int x, int y) override;

  // For the resources: makes the device's GL context current; a framebuffer
  // for reading one GL colour texture; GL names about to be deleted; the
  // count of default-pool resources; the rings dynamic buffers live in.
  void Activate();
  GLuint ReadFramebufferFor(GLuint texture);
  void RestoreFramebuffer();
  // A colour surface's pixels as BGRA8, top row first, wherever they are;
  // and, before a lock writes a surface's texture, its pixels brought there.
  void ReadColorPixels(GLSurface* surface, BYTE* bgra);
  void ReadColorRect(GLSurface* surface, const RECT& rect, BYTE* bgra);
  void PrepareColorWrite(GLSurface* surface);
  void ForgetTexture(GLuint texture);
  void ForgetRenderbuffer(GLuint renderbuffer);
  void ForgetBuffer(GLuint buffer);
  // A surface going away takes its held clear with it.
  void ForgetHeldClear(GLSurface* surface);
  void CountDefaultResource(int change) { defaultResources_ += change; }
  GLStreamRing* VertexRing() { return vertexRing_.get(); }
  GLStreamRing* IndexRing() { return indexRing_.get(); }

 private:
  enum class Lost { No, Lost, NotReset };
  // GL state to send again before the next draw.
  enum Dirty : unsigned {
    kDirtyProgram = 1,
    kDirtyRaster = 2,
    kDirtyViewport = 4,
  };
  // A pixel shader's text, shared by the handles made from it. Programs are
  // keyed by the text's id, so a shader made again from the same text (the
  // renderer's set-up after a level change) finds its programs built.
  struct ShaderText {
    std::string text;
    int handles = 0;
  };
  struct AttributeSetup {
    GLuint buffer = 0;
    uintptr_t base = 0;
    DWORD fvf = 0;
    UINT stride = 0;
    bool operator==(const AttributeSetup&) const = default;
  };

  HRESULT CreateBuffers(const D3DPRESENT_PARAMETERS& params);
  // Whether the coming frame draws the back buffer into the window.
  void ChooseFrameTarget();
  // Moves the back buffer's or the automatic depth buffer's pixels between
  // the window and their own storage (copied only when they matter).
  void PlaceBackBuffer(bool inWindow);
  void PlaceAutoDepth(bool inWindow);
  void CopyWindow(GLbitfield mask, bool toWindow);
  // The bound target's rows counted from the bottom, as GL counts them in the
  // window (its origin is the lower left corner).
  int TargetRow(int top, int height) const;
  void MarkTargetsWritten(bool color, bool depth);
  // Whether a draw in the current states tests or writes the depth or stencil
  // buffer: one that does neither leaves the automatic depth buffer where it is.
  bool DrawTouchesDepth() const;
  // Whether a clear in the current viewport covers all of `surface`.
  bool ClearCoversWhole(const GLSurface* surface, DWORD count, const RECT* rects) const;
  // Write masks opened and clear values set for a glClear.
  void SetClearValues(D3DCOLOR color, float z, GLint stencil);
  // Held clears of whole surfaces (see GLDeviceClear.cpp): one held, and one
  // made before its surface is used: in the bound framebuffer when
  // `targetsBound` and that framebuffer covers the surface, else in a
  // framebuffer of the surface alone.
  void HoldClear(GLSurface* surface, GLbitfield mask, D3DCOLOR color, float z, GLint stencil);
  void MakeHeldClear(GLSurface* surface, bool targetsBound);
  void MakeHeldClearBeforeUse(GLSurface* surface);
  bool BoundFramebufferCovers(const GLSurface* surface) const;
  void BindSurfaceAlone(GLSurface* surface, bool color);
  // After BindTargets: the held clears of the targets about to be written.
  void MakeTargetHeldClears(bool color, bool depth);
  // Before a draw: the held clears of the textures it may sample.
  void MakeSampledHeldClears();
  void ReleaseBuffers();
  void SetDefaultStates();
  void BindTargets(bool depthUsed);
  void ApplyViewportAndScissor(bool wholeTarget);
  void ApplyRasterState();
  // Sends the texture and sampler changes of the stages in `stages`.
  void ApplySamplers(unsigned stages);
  PipelineKey CurrentKey(DWORD fvf) const;
  GLProgram* FindProgram(const PipelineKey& key);
  GLProgram* BuildProgram(const PipelineKey& key);
  void UploadUniforms(GLProgram* program);
  void UploadLights(GLProgram* program);
  void SetupAttributes(GLuint buffer, uintptr_t base, UINT stride);
  void BindElements(GLuint buffer);
  HRESULT PrepareDraw();
  // Stages that sample the texture being drawn into read a copy of it taken
  // just before each draw, never the texture itself (undefined on GL).
  void UpdateFeedbackStages();
  void CopyFeedback();
  bool Pretransformed() const { return (fvf_ & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW; }
  void Changed(UniformGroup group) { uniformSerial_[group] = ++serial_; }
  void MarkAllDirty();
  void ReleaseBindings();
  void RetireShaderText(DWORD id);
  GLuint CompileProgram(const std::string& vs, const std::string& fs, std::string* log);
  void DrawGamma(int width, int height);

  void* window_;
  void* context_ = nullptr;
  D3DCAPS8 caps_;
  D3DPRESENT_PARAMETERS params_{};
  Lost lost_ = Lost::No;
  bool inScene_ = false;

  GLSurface* backBuffer_ = nullptr;
  GLSurface* autoDepth_ = nullptr;
  GLSurface* renderTarget_ = nullptr;
  GLSurface* depthStencil_ = nullptr;
  bool targetsDirty_ = true;

  GLuint fbo_ = 0, readFbo_ = 0, copyFbo_ = 0, vao_ = 0;
  GLuint depthFbo_ = 0;                  // a depth buffer alone, for its held clear
  std::vector<GLSurface*> heldClears_;  // the surfaces holding a clear
  // The window: whether its framebuffer can hold the back buffer, the buffer
  // GL draws to there, whether this frame uses it and whether it is bound.
  bool windowCapable_ = false, windowFrame_ = false, windowBound_ = false;
  GLenum windowBuffer_ = GL_BACK;
  // The size of a window surface that does not follow its window (0: it does).
  int fixedSurfaceWidth_ = 0, fixedSurfaceHeight_ = 0;
  // Where the back buffer's and the automatic depth buffer's pixels are, and
  // whether they hold anything worth moving.
  bool colorInWindow_ = false, depthInWindow_ = false, colorLive_ = false, depthLive_ = false;
  std::vector<BYTE> rowScratch_;  // one row, while the window's rows are turned over
  GLuint whiteTexture_ = 0, gammaTexture_ = 0, gammaProgram_ = 0, gammaVao_ = 0;
  GLuint samplers_[kMaxTextureStages] = {};
  unsigned samplerDirty_ = ~0u;  // bit per stage: sampler parameters to send
  unsigned textureDirty_ = ~0u;  // bit per stage: texture binding to check
  GLuint boundTextures_[kMaxTextureStages] = {};
  unsigned feedbackStages_ = 0;  // bit per stage: its texture is the render target
  GLuint feedbackTexture_ = 0;
  UINT feedbackWidth_ = 0, feedbackHeight_ = 0;
  float maxAnisotropy_ = 1;
  std::unique_ptr<GLStreamRing> vertexRing_, indexRing_;
  AttributeSetup attributes_;
  bool attributesValid_ = false;
  GLuint boundElements_ = 0;
  unsigned dirty_ = ~0u;
  uint64_t serial_ = 1;
  uint64_t uniformSerial_[kUniformGroupCount] = {};
  int defaultResources_ = 0;

  DWORD renderStates_[D3DRS_MAX] = {};
  DWORD stageStates_[kMaxTextureStages][D3DTSS_MAX] = {};
  Direct3DBaseTexture8* textures_[kMaxTextureStages] = {};
  D3DMATRIX world_, view_, projection_, texture_[kMaxTextureStages];
  D3DVIEWPORT8 viewport_{};
  D3DMATERIAL8 material_{};
  std::map<DWORD, D3DLIGHT8> lights_;
  std::vector<DWORD> enabledLights_;  // slot numbers, in order
  DWORD fvf_ = 0;
  GLVertexBuffer* stream_ = nullptr;
  UINT stride_ = 0;
  GLIndexBuffer* indices_ = nullptr;
  UINT baseVertex_ = 0;

  std::unordered_map<DWORD, DWORD> pixelShaders_;  // handle -> text id
  std::map<DWORD, ShaderText> shaderTexts_;        // id -> text
  std::deque<DWORD> retiredTexts_;                 // ids no handle uses, oldest first
  DWORD nextPixelShader_ = 1, nextShaderText_ = 1;
  DWORD pixelShader_ = 0;
  float psConstants_[kMaxPixelShaderConstants][4] = {};

  D3DGAMMARAMP gamma_;
  bool gammaIdentity_ = true, gammaDirty_ = true;

  std::vector<BYTE> copyScratch_;  // CopyRects' rows in transit, kept for the next copy

  std::map<UINT, std::vector<PALETTEENTRY>> palettes_;
  UINT currentPalette_ = 0;

  std::unordered_map<PipelineKey, std::unique_ptr<GLProgram>, PipelineKeyHash, PipelineKeyEqual> programs_;
  GLProgram* currentProgram_ = nullptr;
  DWORD programBuilds_ = 0;
  DWORD presentCopies_ = 0;
  DWORD draws_ = 0;
};
