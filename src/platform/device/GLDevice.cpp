/*
 * Runs Direct3D 8 style calls on one OpenGL 3.3 core context. Setters store their value and mark
 * what depends on it: a dirty bit, a mask of stages or a uniform group. The back buffer and the
 * automatic depth buffer each have two homes, their own GL storage and the window's framebuffer;
 * the InWindow flags say which home is current, and the Live flags whether its contents must be
 * copied on a move. ChooseFrameTarget picks the home for the coming frame, BindTargets moves the
 * image there, and Present shows it. Init must succeed before other calls; Reset rebuilds the
 * buffers and default states.
 */
#include "platform/device/GLDevice.h"

#include "platform/device/GLDriverMemory.h"
#include "platform/device/GLProgram.h"
#include "platform/device/GLResources.h"
#include "platform/device/SurfaceFormats.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>


namespace {

const D3DMATRIX kDeviceIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};


DWORD FloatBits(float f) {
  DWORD v;
  std::memcpy(&v, &f, 4);
  return v;
}









// Needs no vertex data: gl_VertexID 0 to 3 gives the corners (0,0), (1,0), (0,1), (1,1), a strip
// over the whole window. At the bottom edge p.y is 0 and v is 1, which is the image's last row.
const char* kGammaVs = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  vUv = vec2(p.x, 1.0 - p.y);
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The window shows the image bottom row first; the ramp maps each channel.
const char* kGammaFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage;
uniform sampler2D uRamp;
out vec4 oColor;
void main() {
  vec3 c = texture(uImage, vUv).rgb;
  vec3 i = floor(c * 255.0 + 0.5) / 256.0 + 0.5 / 256.0;
  oColor = vec4(texture(uRamp, vec2(i.r, 0.5 / 3.0)).r, texture(uRamp, vec2(i.g, 1.5 / 3.0)).r,
                texture(uRamp, vec2(i.b, 2.5 / 3.0)).r, 1.0);
}
)";

// Texture uploads bind on a unit of their own, so that they never disturb
// what the stages have bound.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + kMaxTextureStages;

// The rings start at these sizes and grow when a draw needs it.
constexpr size_t kVertexRingBytes = 8u << 20, kIndexRingBytes = 2u << 20;

// Render states that only uniforms read.
bool UniformGroupOf(D3DRENDERSTATETYPE state, UniformGroup* group) {
  // *group is written only when the answer is true, so a caller must not read it otherwise.
  switch (state) {
    case D3DRS_AMBIENT: *group = kUniformAmbient; return true;
    case D3DRS_FOGENABLE:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY: *group = kUniformFog; return true;
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
    case D3DRS_ALPHAREF: *group = kUniformAlphaTest; return true;
    case D3DRS_TEXTUREFACTOR: *group = kUniformTextureFactor; return true;
    default: return false;
  }
}

// Render states that choose the program.
bool ChoosesProgram(D3DRENDERSTATETYPE state) {
  // A state named neither here nor in UniformGroupOf counts as raster state in SetRenderState. A
  // state that the shader text comes to depend on must be added here, or changing it would not ask
  // for another program.
  switch (state) {
    case D3DRS_LIGHTING:
    case D3DRS_SPECULARENABLE:
    case D3DRS_SHADEMODE:
    case D3DRS_LOCALVIEWER:
    case D3DRS_COLORVERTEX:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE: return true;
    default: return false;
  }
}

// SetTextureStageState marks only the stage's sampler for these, so changing a filter or an
// address mode does not set the search for a program going.
bool IsSamplerState(D3DTEXTURESTAGESTATETYPE type) {
  switch (type) {
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
    case D3DTSS_ADDRESSW:
    case D3DTSS_BORDERCOLOR:
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
    case D3DTSS_MIPFILTER:
    case D3DTSS_MIPMAPLODBIAS:
    case D3DTSS_MAXMIPLEVEL:
    case D3DTSS_MAXANISOTROPY: return true;
    default: return false;
  }
}

// Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs no more than a
// needless update.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A core profile context has no single extension string to search, so the names are asked for one
// by one.
bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i)
    if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i))), name) == 0) return true;
  return false;
}

// The window's framebuffer holds the back buffer when it has 8-bit colour
// with alpha and a D24S8 depth buffer, and when its origin can be put at the
// top left (so that the window's rows and edges match those of a texture
// target exactly). `drawBuffer` receives the buffer GL draws to there.
bool WindowCanHoldBackBuffer(GLenum* drawBuffer) {
  // The sizes asked for here are those the current context really got, so the context must already
  // be made current.
  int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
  SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
  SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
  SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
  SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
  GLint major = 0, minor = 0, buffer = GL_BACK;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // GL_DRAW_BUFFER belongs to the framebuffer that is bound, so the window's own (0) has to be
  // bound before the query. It stays bound afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_DRAW_BUFFER, &buffer);
  *drawBuffer = GLenum(buffer);
  // Moving the origin takes glClipControl, which is core from GL 4.5 on: 4.5 passes by its version
  // alone, while 4.4 or 3.3 needs the extension.
  const bool origin = major > 4 || (major == 4 && minor >= 5) || HasExtension("GL_ARB_clip_control");
  return origin && red == 8 && green == 8 && blue == 8 && alpha == 8 && depth == 24 && stencil == 8 &&
         glGetError() == GL_NO_ERROR;
}

} // namespace

// Touches no GL, as the context comes only with Init. The ramp starts as the identity: i * 257
// spreads 8 bits over 16, so 1 gives 0x0101 and 255 gives 65535, the same values SetGammaRamp
// tests for.
GLDevice::GLDevice(void* window, const D3DCAPS8& caps) : window_(window), caps_(caps) {
  for (int i = 0; i < 256; ++i) gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = WORD(i * 257);
  world_ = view_ = projection_ = kDeviceIdentity;
  for (auto& t : texture_) t = kDeviceIdentity;
}

// Without a context Init got no further than its first steps, and there is no GL object to delete.
GLDevice::~GLDevice() {
  if (!context_) return;
  Activate();
  // Objects that only a binding keeps alive are deleted by this call, so it runs while the context
  // is current.
  ReleaseBindings();
  ReleaseBuffers();
  for (auto& entry : programs_) glDeleteProgram(entry.second->id);
  programs_.clear();
  // The rings are reset by hand because members are destroyed after this body, when the context is
  // already deleted.
  vertexRing_.reset();
  indexRing_.reset();
  // GL ignores a name of 0 in these delete calls, so the names are passed without a test.
  glDeleteSamplers(kMaxTextureStages, samplers_);
  GLuint textures[3] = {whiteTexture_, gammaTexture_, feedbackTexture_};
  glDeleteTextures(3, textures);
  glDeleteProgram(gammaProgram_);
  GLuint vaos[2] = {vao_, gammaVao_};
  glDeleteVertexArrays(2, vaos);
  GLuint fbos[4] = {fbo_, readFbo_, copyFbo_, depthFbo_};
  glDeleteFramebuffers(4, fbos);
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

// Makes the context first, then the objects that last as long as the device, and finally, through
// CreateBuffers, those that Reset replaces. A window without OpenGL or a failed context answers
// D3DERR_NOTAVAILABLE; a gamma program that does not build answers E_FAIL.
HRESULT GLDevice::Init(const D3DPRESENT_PARAMETERS& params) {
  KeepDriverMemory();
  SDL_Window* window = static_cast<SDL_Window*>(window_);
  if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return D3DERR_NOTAVAILABLE;
  // SDL reads these attributes when it creates the context, so setting them later would have no
  // effect on it.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  context_ = SDL_GL_CreateContext(window);
  if (!context_) return D3DERR_NOTAVAILABLE;
  SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context_));

  glGenFramebuffers(1, &fbo_);
  glGenFramebuffers(1, &readFbo_);
  glGenFramebuffers(1, &copyFbo_);
  windowCapable_ = WindowCanHoldBackBuffer(&windowBuffer_);
  // The offscreen video driver's surface keeps the size the window had when
  // the context was made, whatever the window's size becomes.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "offscreen") == 0)
    SDL_GL_GetDrawableSize(window, &fixedSurfaceWidth_, &fixedSurfaceHeight_);
  // A core profile draws only with a vertex array bound. The gamma pass has an empty one of its
  // own, so that it leaves the attributes recorded in vao_ alone.
  glGenVertexArrays(1, &vao_);
  glGenVertexArrays(1, &gammaVao_);
  vertexRing_ = std::make_unique<GLStreamRing>(kVertexRingBytes);
  indexRing_ = std::make_unique<GLStreamRing>(kIndexRingBytes);
  glGenSamplers(kMaxTextureStages, samplers_);
  // A sampler object overrides the filter and address settings of the texture on its unit. Each
  // stage keeps its sampler bound; DrawGamma takes two of them off for its own draw and puts them
  // back.
  for (int s = 0; s < kMaxTextureStages; ++s) glBindSampler(s, samplers_[s]);
  // The upload unit stays the active one between calls, which is why DrawGamma selects it again at
  // its end.
  glActiveTexture(kUploadUnit);
  // Flat shading takes the colour of a triangle's first vertex.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  GLfloat aniso = 1;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &aniso);
  // Where the driver does not know this limit, the query raises a GL error. Reading the error here
  // also clears it, and maxAnisotropy_ keeps the value it had.
  if (glGetError() == GL_NO_ERROR && aniso >= 1) maxAnisotropy_ = aniso;

  const uint32_t white = 0xFFFFFFFFu;
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glGenTextures(1, &gammaTexture_);
  glBindTexture(GL_TEXTURE_2D, gammaTexture_);
  // Nearest filtering, so that a lookup never blends neighbouring ramp entries or the rows of two
  // channels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  std::string log;
  gammaProgram_ = CompileProgram(kGammaVs, kGammaFs, &log);
  if (!gammaProgram_) return E_FAIL;
  // glUniform1i writes to the program in use. Units 0 and 1 must match those on which DrawGamma
  // binds the image and the ramp.
  glUseProgram(gammaProgram_);
  glUniform1i(glGetUniformLocation(gammaProgram_, "uImage"), 0);
  glUniform1i(glGetUniformLocation(gammaProgram_, "uRamp"), 1);
  glBindVertexArray(vao_);
  glFrontFace(GL_CCW);
  return CreateBuffers(params);
}

// Shared by Init and Reset. Expects that no back buffer or depth buffer is held, since the
// pointers are overwritten; Reset calls ReleaseBuffers first. params_ ends up with the sizes and
// format really used, and Reset hands that back to its caller.
HRESULT GLDevice::CreateBuffers(const D3DPRESENT_PARAMETERS& params) {
  params_ = params;
  if (params_.BackBufferWidth == 0 || params_.BackBufferHeight == 0) {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    // Each side is filled in on its own: 0 x 600 in a window of 1024 x 768 gives 1024 x 600. The
    // fixed numbers serve only when SDL reports no size.
    if (params_.BackBufferWidth == 0) params_.BackBufferWidth = w > 0 ? w : 640;
    if (params_.BackBufferHeight == 0) params_.BackBufferHeight = h > 0 ? h : 480;
  }
  if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
  D3DFORMAT bbFormat = params_.BackBufferFormat;
  if (bbFormat != D3DFMT_X8R8G8B8 && bbFormat != D3DFMT_A8R8G8B8 && bbFormat != D3DFMT_R5G6B5 &&
      bbFormat != D3DFMT_X1R5G5B5 && bbFormat != D3DFMT_A1R5G5B5)
    return D3DERR_INVALIDCALL;
  // Fullscreen takes the mode's size; a display that cannot switch keeps a
  // window of that size.
  SDL_Window* window = static_cast<SDL_Window*>(window_);
  if (params_.Windowed) {
    SDL_SetWindowFullscreen(window, 0);
  } else {
    // The size is set before the switch because SDL picks the fullscreen mode from the window's
    // size.
    SDL_SetWindowSize(window, params_.BackBufferWidth, params_.BackBufferHeight);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
  }
  // Interval 0 swaps at once, 1 waits for the display's refresh; every presentation interval other
  // than IMMEDIATE waits.
  SDL_GL_SetSwapInterval(params_.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);

  // The new surface starts with one counted reference, which is the device's own and is given back
  // in ReleaseBuffers.
  backBuffer_ = new GLSurface(this, SurfaceKind::Color, bbFormat, params_.BackBufferWidth, params_.BackBufferHeight,
                              D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false);
  renderTarget_ = backBuffer_;
  // Being the current target is a second, separate hold. SetRenderTarget can drop this one and the
  // back buffer still lives.
  renderTarget_->AddBindingRef();
  if (params_.EnableAutoDepthStencil) {
    if (!IsDepthFormat(params_.AutoDepthStencilFormat)) return D3DERR_INVALIDCALL;
    autoDepth_ = new GLSurface(this, SurfaceKind::DepthStencil, params_.AutoDepthStencilFormat,
                               params_.BackBufferWidth, params_.BackBufferHeight, D3DUSAGE_DEPTHSTENCIL,
                               D3DPOOL_DEFAULT, false);
    depthStencil_ = autoDepth_;
    depthStencil_->AddBindingRef();
  }
  targetsDirty_ = true;
  viewport_ = {0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
  // The back buffer's own storage, for copies to and from the window.
  glBindFramebuffer(GL_FRAMEBUFFER, copyFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBuffer_->glTexture, 0);
  // Only a D24S8 buffer is attached, since glBlitFramebuffer copies depth and stencil only between
  // equal formats and the window is used only when it has 24 and 8 bits.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            autoDepth_ && autoDepth_->format == D3DFMT_D24S8 ? autoDepth_->glRenderbuffer : 0);
  // Neither home holds anything worth keeping yet, so the first move of each buffer copies
  // nothing. ChooseFrameTarget reads backBuffer_ and autoDepth_ and so has to follow their
  // creation.
  colorInWindow_ = depthInWindow_ = colorLive_ = depthLive_ = false;
  ChooseFrameTarget();
  SetDefaultStates();
  // Gathers the GL errors of all the steps above into one answer.
  return glGetError() == GL_NO_ERROR ? D3D_OK : E_OUTOFMEMORY;
}

// Decides whether coming draws to the back buffer may go straight into the window. That needs an
// identity ramp, equal sizes and matching formats: an 800 x 600 back buffer in a 1024 x 768 window
// stays in its texture and is scaled by DrawGamma. It runs when the buffers are made and after a
// swap, so the choice holds for a whole frame.
void GLDevice::ChooseFrameTarget() {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
  // fixedSurfaceWidth_ is above 0 only under the offscreen driver. A size of 0 x 0 matches no back
  // buffer, so a window resized there falls back to the copy.
  if (fixedSurfaceWidth_ > 0 && (width != fixedSurfaceWidth_ || height != fixedSurfaceHeight_)) width = height = 0;
  const D3DFORMAT format = backBuffer_->format;
  windowFrame_ = windowCapable_ && gammaIdentity_ && UINT(width) == backBuffer_->width &&
                 UINT(height) == backBuffer_->height && (format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8) &&
                 (!autoDepth_ || autoDepth_->format == D3DFMT_D24S8);
}

// Copies whole buffers between the back buffer's own storage and the window. The two framebuffers
// stay bound, so the caller must bind its own again before it draws.
void GLDevice::CopyWindow(GLbitfield mask, bool toWindow) {
  const GLint width = GLint(backBuffer_->width), height = GLint(backBuffer_->height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, toWindow ? copyFbo_ : 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toWindow ? 0 : copyFbo_);
  // The scissor test would cut the blit to the last viewport. It is left off, and the viewport bit
  // raised below records that the scissor is due again.
  glDisable(GL_SCISSOR_TEST);
  // The window's rows run from the bottom.
  glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, mask, GL_NEAREST);
  dirty_ |= kDirtyViewport;
}

// The flag changes even when nothing is copied. With colorLive_ false, as after a swap, the old
// pixels have no meaning and the move is free.
void GLDevice::PlaceBackBuffer(bool inWindow) {
  if (colorInWindow_ == inWindow) return;
  colorInWindow_ = inWindow;
  if (colorLive_) CopyWindow(GL_COLOR_BUFFER_BIT, inWindow);
}

// Depth and stencil move together but apart from the colour, because a draw that uses no depth
// need not pay for their copy.
void GLDevice::PlaceAutoDepth(bool inWindow) {
  if (depthInWindow_ == inWindow) return;
  depthInWindow_ = inWindow;
  if (depthLive_) CopyWindow(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, inWindow);
}

// Turns a span of rows counted from the image's top into GL's first row. In a window 600 high, 50
// rows from top 100 start at 600 - 100 - 50 = 450; in a texture target the rows are already top
// first and 100 stays 100.
int GLDevice::TargetRow(int top, int height) const {
  return windowBound_ ? int(renderTarget_->height) - top - height : top;
}

bool GLDevice::DrawTouchesDepth() const {
  if (!depthStencil_) return false;
  // The stencil test counts only when the format has stencil bits, so a depth-only buffer with the
  // stencil state on and depth off is not touched.
  return renderStates_[D3DRS_ZENABLE] != D3DZB_FALSE ||
         (renderStates_[D3DRS_STENCILENABLE] && StencilBitsOf(depthStencil_->format) > 0);
}

// Only the back buffer and the automatic depth buffer can move to the window and back, so writes
// to other targets need no record.
void GLDevice::MarkTargetsWritten(bool color, bool depth) {
  if (color && renderTarget_ == backBuffer_) colorLive_ = true;
  if (depth && depthStencil_ && depthStencil_ == autoDepth_) depthLive_ = true;
}

// The bindings go first. Release then finds none left and deletes the surface at once, unless the
// app still holds a reference to it.
void GLDevice::ReleaseBuffers() {
  for (GLSurface** s : {&renderTarget_, &depthStencil_}) {
    if (*s) (*s)->ReleaseBindingRef();
    *s = nullptr;
  }
  for (GLSurface** s : {&backBuffer_, &autoDepth_}) {
    if (*s) (*s)->Release();
    *s = nullptr;
  }
}

// Marks nothing dirty: Reset follows it with MarkAllDirty, and in the destructor nothing is drawn
// any more.
void GLDevice::ReleaseBindings() {
  for (auto*& t : textures_) {
    if (t) t->ReleaseBindingRef();
    t = nullptr;
  }
  feedbackStages_ = 0;
  if (stream_) stream_->ReleaseBindingRef();
  stream_ = nullptr;
  if (indices_) indices_->ReleaseBindingRef();
  indices_ = nullptr;
}

// Switching contexts is costly, so it happens only when another one, or none, is current.
void GLDevice::Activate() {
  if (SDL_GL_GetCurrentContext() != context_)
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

// Throws away all that is remembered about GL's bindings and values, so that the next use sets
// them again. It changes no state the app has set.
void GLDevice::MarkAllDirty() {
  dirty_ = ~0u;
  targetsDirty_ = true;
  samplerDirty_ = textureDirty_ = ~0u;
  for (GLuint& t : boundTextures_) t = 0;
  attributesValid_ = false;
  boundElements_ = 0;
  currentProgram_ = nullptr;
  // Each group gets a fresh number from the shared counter, so a number noted earlier for the
  // group no longer matches.
  for (uint64_t& s : uniformSerial_) s = ++serial_;
}

void GLDevice::ForgetTexture(GLuint texture) {
  // Deleting a texture unbinds it: a new one may get the same name.
  for (int s = 0; s < kMaxTextureStages; ++s) {
    if (boundTextures_[s] != texture) continue;
    boundTextures_[s] = 0;
    textureDirty_ |= 1u << s;
  }
  // The same holds for the framebuffer: a target texture that comes back under an old name still
  // has to be attached again.
  if (renderTarget_ && renderTarget_->glTexture == texture) targetsDirty_ = true;
}

// The name is not compared; at worst this costs one needless round of attaching the targets.
void GLDevice::ForgetRenderbuffer(GLuint) { targetsDirty_ = true; }

// GL may give a deleted buffer's name to a new one. Comparing names would then take the new buffer
// for the one already set up, so the memory of it is cleared.
void GLDevice::ForgetBuffer(GLuint buffer) {
  if (attributes_.buffer == buffer) attributesValid_ = false;
  if (boundElements_ == buffer) boundElements_ = 0;
}

// Fills the arrays directly instead of through the setters, so none of their marking happens; the
// MarkAllDirty at the end makes up for it. States not named here are 0.
void GLDevice::SetDefaultStates() {
  std::memset(renderStates_, 0, sizeof renderStates_);
  auto rs = [&](D3DRENDERSTATETYPE s, DWORD v) { renderStates_[s] = v; };
  // The depth test starts on only if the device has a depth buffer of its own, so params_ must be
  // set before this runs.
  rs(D3DRS_ZENABLE, params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE);
  rs(D3DRS_FILLMODE, D3DFILL_SOLID);
  rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  rs(D3DRS_ZWRITEENABLE, 1);
  rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
  rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  rs(D3DRS_CULLMODE, D3DCULL_CCW);
  rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  rs(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
  rs(D3DRS_FOGEND, FloatBits(1.0f));
  rs(D3DRS_FOGDENSITY, FloatBits(1.0f));
  rs(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
  rs(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
  rs(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
  rs(D3DRS_STENCILMASK, 0xFFFFFFFFu);
  rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu);
  rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
  rs(D3DRS_CLIPPING, 1);
  rs(D3DRS_LIGHTING, 1);
  rs(D3DRS_COLORVERTEX, 1);
  rs(D3DRS_LOCALVIEWER, 1);
  rs(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  rs(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
  rs(D3DRS_COLORWRITEENABLE, 0xF);
  rs(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  rs(D3DRS_POINTSIZE, FloatBits(1.0f));
  rs(D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu);
  for (DWORD s = 0; s < kMaxTextureStages; ++s) {
    DWORD* st = stageStates_[s];
    std::memset(st, 0, sizeof stageStates_[s]);
    // Stage 0 multiplies the texture with the current colour. The disabled colour operation of
    // stage 1 ends the chain there, so later stages do nothing until they are set.
    st[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    st[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Stage i starts with texture coordinate set i.
    st[D3DTSS_TEXCOORDINDEX] = s;
    st[D3DTSS_ADDRESSU] = st[D3DTSS_ADDRESSV] = st[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
    st[D3DTSS_MAGFILTER] = st[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    st[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    st[D3DTSS_MAXANISOTROPY] = 1;
    st[D3DTSS_COLORARG0] = st[D3DTSS_ALPHAARG0] = st[D3DTSS_RESULTARG] = D3DTA_CURRENT;
  }
  MarkAllDirty();
}

// Asking moves the state on: Lost is reported once and becomes NotReset, which stays until Reset.
// Present only tests for No, so it refuses in both states.
HRESULT GLDevice::TestCooperativeLevel() {
  if (lost_ == Lost::Lost) {
    lost_ = Lost::NotReset;
    return D3DERR_DEVICELOST;
  }
  if (lost_ == Lost::NotReset) return D3DERR_DEVICENOTRESET;
  return D3D_OK;
}

void GLDevice::SimulateDeviceLoss() { lost_ = Lost::Lost; }

// Drops the bindings, checks that default-pool resources are gone, then replaces the buffers and
// returns state to its defaults. Refused for such resources, it leaves the old buffers in place
// and the device in NotReset. The gamma ramp and the vertex format are not touched.
HRESULT GLDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  Activate();
  ReleaseBindings();
  pixelShader_ = 0;
  // Targets set by the app give way to the device's own.
  for (auto [bound, own] : {std::pair{&renderTarget_, backBuffer_}, std::pair{&depthStencil_, autoDepth_}}) {
    if (*bound == own) continue;
    // The device's own target is held before the app's is let go. A surface that only this binding
    // kept alive is deleted here, before defaultResources_ is tested below.
    if (own) own->AddBindingRef();
    if (*bound) (*bound)->ReleaseBindingRef();
    *bound = own;
  }
  MarkAllDirty();
  // As the interface does: every default-pool resource must be released
  // before a reset. The device stays to be reset.
  if (defaultResources_ > 0) {
    lost_ = Lost::NotReset;
    return D3DERR_INVALIDCALL;
  }
  ReleaseBuffers();
  HRESULT hr = CreateBuffers(*params);
  if (FAILED(hr)) return hr;
  *params = params_;
  // CreateBuffers has already marked every uniform group through SetDefaultStates, so plain
  // assignments are enough here.
  lights_.clear();
  enabledLights_.clear();
  world_ = view_ = projection_ = kDeviceIdentity;
  material_ = {};
  lost_ = Lost::No;
  inScene_ = false;
  return D3D_OK;
}

HRESULT GLDevice::GetDeviceCaps(D3DCAPS8* caps) {
  *caps = caps_;
  return D3D_OK;
}

// Reports the back buffer's size as the mode, not the desktop's, with a fixed rate of 60. Display
// modes carry no alpha, so A8R8G8B8 is given as X8R8G8B8.
HRESULT GLDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
  mode->Width = params_.BackBufferWidth;
  mode->Height = params_.BackBufferHeight;
  mode->RefreshRate = 60;
  mode->Format = params_.BackBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_X8R8G8B8 : params_.BackBufferFormat;
  return D3D_OK;
}

// Compares all 256 entries of the three channels with the identity; entry 128, for instance, must
// be 32896. One difference is enough to send frames through DrawGamma, and gammaDirty_ makes that
// upload the new table.
void GLDevice::SetGammaRamp(DWORD, const D3DGAMMARAMP* ramp) {
  if (!ramp) return;
  gamma_ = *ramp;
  gammaIdentity_ = true;
  for (int i = 0; i < 256 && gammaIdentity_; ++i)
    gammaIdentity_ = gamma_.red[i] == i * 257 && gamma_.green[i] == i * 257 && gamma_.blue[i] == i * 257;
  gammaDirty_ = true;
}

HRESULT GLDevice::ShowCursor(BOOL show) {
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  return D3D_OK;
}

// ---- resources -------------------------------------------------------------

HRESULT GLDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                Direct3DTexture8** texture) {
  if (!texture || width == 0 || height == 0 || !IsTextureFormat(format)) return D3DERR_INVALIDCALL;
  if (width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight) return D3DERR_INVALIDCALL;
  // Render target textures must be uncompressed and in the default pool.
  if ((usage & D3DUSAGE_RENDERTARGET) && (IsCompressedFormat(format) || pool != D3DPOOL_DEFAULT))
    return D3DERR_INVALIDCALL;
  // A render target gets a single level, whatever number was asked for.
  if (usage & D3DUSAGE_RENDERTARGET) levels = 1;
  Activate();
  *texture = new GLTexture(this, width, height, levels, usage, format, pool);
  return D3D_OK;
}

HRESULT GLDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     Direct3DVertexBuffer8** buffer) {
  if (!buffer || length == 0) return D3DERR_INVALIDCALL;
  Activate();
  *buffer = new GLVertexBuffer(this, length, usage, fvf, pool);
  return D3D_OK;
}

HRESULT GLDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    Direct3DIndexBuffer8** buffer) {
  if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
  Activate();
  *buffer = new GLIndexBuffer(this, length, usage, format, pool);
  return D3D_OK;
}

HRESULT GLDevice::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, BOOL,
                                     Direct3DSurface8** surface) {
  // The sample type and the lockable flag are accepted but have no influence on the surface that
  // is made.
  if (!surface || width == 0 || height == 0 || IsCompressedFormat(format) || !IsTextureFormat(format))
    return D3DERR_INVALIDCALL;
  *surface = new GLSurface(this, SurfaceKind::Color, format, width, height, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
  return D3D_OK;
}

HRESULT GLDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
                                            Direct3DSurface8** surface) {
  if (!surface || width == 0 || height == 0 || !IsDepthFormat(format)) return D3DERR_INVALIDCALL;
  *surface =
      new GLSurface(this, SurfaceKind::DepthStencil, format, width, height, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT);
  return D3D_OK;
}

HRESULT GLDevice::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, Direct3DSurface8** surface) {
  if (!surface || width == 0 || height == 0 || !IsTextureFormat(format)) return D3DERR_INVALIDCALL;
  *surface = new GLSurface(this, SurfaceKind::Image, format, width, height, 0, D3DPOOL_SYSTEMMEM);
  return D3D_OK;
}

// Checks every rectangle before it copies the first, so one bad entry in the list leaves the
// destination as it was. Each rectangle is gathered whole in the scratch memory before it is
// written, so source and destination may overlap within one surface.
HRESULT GLDevice::CopyRects(Direct3DSurface8* source, const RECT* sourceRects, UINT count, Direct3DSurface8* dest,
                            const POINT* destPoints) {
  auto* src = static_cast<GLSurface*>(source);
  auto* dst = static_cast<GLSurface*>(dest);
  if (!src || !dst || src->format != dst->format || src->kind == SurfaceKind::DepthStencil ||
      dst->kind == SurfaceKind::DepthStencil || src->locked || dst->locked)
    return D3DERR_INVALIDCALL;
  const UINT bpp = FormatBytesPerPixel(src->format);
  const RECT whole = {0, 0, int32_t(src->width), int32_t(src->height)};
  // Without a list the count passed in is ignored, and the whole source is copied once.
  if (!sourceRects) count = 1;
  for (UINT i = 0; i < count; ++i) {
    const RECT r = sourceRects ? sourceRects[i] : whole;
    // With rectangles but no points, each one keeps its place: (10,20)-(30,40) lands at (10,20).
    const POINT p = destPoints ? destPoints[i] : sourceRects ? POINT{r.left, r.top} : POINT{0, 0};
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A bpp of 0 means that rows cannot be cut at a pixel, so such a format is refused here.
    if (bpp == 0 || r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || UINT(r.right) > src->width ||
        UINT(r.bottom) > src->height || p.x < 0 || p.y < 0 || UINT(p.x + w) > dst->width ||
        UINT(p.y + h) > dst->height)
      return D3DERR_INVALIDCALL;
  }
  // Only the rectangles travel between GL and memory: a read-back or an
  // upload of a few pixels costs a few pixels, whatever the surfaces' size.
  auto rowsOf = [](GLSurface* s) {
    return std::pair{s->memory.data(), int(SurfacePitch(s->format, s->width))};
  };
  for (UINT i = 0; i < count; ++i) {
    const RECT r = sourceRects ? sourceRects[i] : whole;
    const POINT p = destPoints ? destPoints[i] : sourceRects ? POINT{r.left, r.top} : POINT{0, 0};
    const int w = r.right - r.left, h = r.bottom - r.top;
    const RECT to = {p.x, p.y, p.x + w, p.y + h};
    // One block serves two uses: w * h * 4 bytes of BGRA for the conversion, then the rows in the
    // surface's format. 16 x 8 pixels of 2 bytes take 512 + 256 = 768 bytes. It only grows, so
    // repeated copies do not allocate.
    if (copyScratch_.size() < size_t(w) * h * (4 + bpp)) copyScratch_.resize(size_t(w) * h * (4 + bpp));
    BYTE* bgra = copyScratch_.data();
    BYTE* rows = bgra + size_t(w) * h * 4;
    const int rowsPitch = w * int(bpp);
    // A renderable surface has its pixels in GL and must be read back; the others are copied
    // straight from memory.
    if (src->IsRenderable()) {
      src->ReadRect(r, rows, rowsPitch, bgra);
    } else {
      auto [from, pitch] = rowsOf(src);
      for (int y = 0; y < h; ++y)
        std::memcpy(rows + size_t(y) * rowsPitch, from + size_t(r.top + y) * pitch + r.left * bpp, size_t(rowsPitch));
    }
    if (dst->IsRenderable()) {
      dst->WriteRect(to, rows, rowsPitch, bgra);
      continue;
    }
    auto [into, pitch] = rowsOf(dst);
    for (int y = 0; y < h; ++y)
      std::memcpy(into + size_t(p.y + y) * pitch + p.x * bpp, rows + size_t(y) * rowsPitch, size_t(rowsPitch));
  }
  // A texture level is sent to GL once, after all the rectangles, rather than once for each. An
  // image surface has no owner and stays in memory.
  if (!dst->IsRenderable() && dst->owner) dst->owner->UploadLevel(dst->level);
  return D3D_OK;
}

HRESULT GLDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, Direct3DSurface8** surface) {
  if (!surface || index != 0 || !backBuffer_) return D3DERR_INVALIDCALL;
  // The caller gets a counted reference and must release it.
  backBuffer_->AddRef();
  *surface = backBuffer_;
  return D3D_OK;
}

// The destination must be A8R8G8B8 and at least as large as the back buffer; pixels beyond the
// back buffer's area are not written.
HRESULT GLDevice::GetFrontBuffer(Direct3DSurface8* dest) {
  auto* dst = static_cast<GLSurface*>(dest);
  if (!dst || dst->format != D3DFMT_A8R8G8B8 || dst->width < backBuffer_->width ||
      dst->height < backBuffer_->height)
    return D3DERR_INVALIDCALL;
  // What the screen shows: the back buffer in its own format, through the
  // gamma ramp.
  D3DLOCKED_RECT from, to;
  if (FAILED(backBuffer_->LockRect(&from, nullptr, D3DLOCK_READONLY))) return D3DERR_INVALIDCALL;
  std::vector<BYTE> shown(size_t(backBuffer_->width) * backBuffer_->height * 4);
  ConvertToBGRA8(backBuffer_->format, static_cast<const BYTE*>(from.pBits), from.Pitch, backBuffer_->width,
                 backBuffer_->height, shown.data());
  backBuffer_->UnlockRect();
  dst->LockRect(&to, nullptr, 0);
  for (UINT y = 0; y < backBuffer_->height; ++y) {
    for (UINT x = 0; x < backBuffer_->width; ++x) {
      uint32_t c;
      std::memcpy(&c, shown.data() + (size_t(y) * backBuffer_->width + x) * 4, 4);
      // The ramp holds 16-bit values and the top 8 bits are what an 8-bit channel shows: 32896 >>
      // 8 is 128. The alpha is set to opaque.
      uint32_t r = gamma_.red[(c >> 16) & 255] >> 8, g = gamma_.green[(c >> 8) & 255] >> 8,
               b = gamma_.blue[c & 255] >> 8;
      uint32_t out = 0xFF000000u | (r << 16) | (g << 8) | b;
      std::memcpy(static_cast<BYTE*>(to.pBits) + y * to.Pitch + x * 4, &out, 4);
    }
  }
  dst->UnlockRect();
  return D3D_OK;
}

// ---- targets and scene -----------------------------------------------------

HRESULT GLDevice::SetRenderTarget(Direct3DSurface8* target, Direct3DSurface8* depthStencil) {
  auto* color = static_cast<GLSurface*>(target);
  auto* depth = static_cast<GLSurface*>(depthStencil);
  // Both surfaces are checked before anything changes, so a refused call leaves the old pair
  // bound.
  if (color && (!color->IsRenderable() || color->Device() != this)) return D3DERR_INVALIDCALL;
  if (depth && (depth->kind != SurfaceKind::DepthStencil || depth->Device() != this)) return D3DERR_INVALIDCALL;
  // A null target keeps the current one, while a null depth-stencil below takes the depth buffer
  // away.
  if (color) {
    // The new reference is taken before the old one is dropped. Setting the same surface again
    // could otherwise delete it in between.
    color->AddBindingRef();
    renderTarget_->ReleaseBindingRef();
    renderTarget_ = color;
  }
  if (depth) depth->AddBindingRef();
  if (depthStencil_) depthStencil_->ReleaseBindingRef();
  depthStencil_ = depth;
  targetsDirty_ = true;
  // A change of target puts the viewport back to the whole surface, so a viewport the app wants
  // must be set after this call.
  viewport_ = {0, 0, renderTarget_->width, renderTarget_->height, 0.0f, 1.0f};
  dirty_ |= kDirtyViewport | kDirtyRaster;
  Changed(kUniformTarget);
  UpdateFeedbackStages();
  return D3D_OK;
}

HRESULT GLDevice::GetRenderTarget(Direct3DSurface8** target) {
  if (!target) return D3DERR_INVALIDCALL;
  renderTarget_->AddRef();
  *target = renderTarget_;
  return D3D_OK;
}

HRESULT GLDevice::GetDepthStencilSurface(Direct3DSurface8** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = depthStencil_;
  if (!depthStencil_) return D3DERR_NOTFOUND;
  depthStencil_->AddRef();
  return D3D_OK;
}

// Binds the framebuffer for the current targets and moves the buffers to the home it needs. The
// window serves only the back buffer with the automatic depth or with none, since its depth cannot
// be swapped for another surface.
void GLDevice::BindTargets(bool depthUsed) {
  const bool backBuffer = renderTarget_ == backBuffer_;
  const bool autoDepth = depthStencil_ && depthStencil_ == autoDepth_;
  const bool window = windowFrame_ && backBuffer && (autoDepth || !depthStencil_);
  // The moves come before the binding because CopyWindow binds framebuffers of its own. An
  // automatic depth buffer that is not used stays where it is, which saves the copy.
  if (backBuffer) PlaceBackBuffer(window);
  if (autoDepth && depthUsed) PlaceAutoDepth(window);
  if (window != windowBound_) {
    // The window's origin at the top left: rows and edges fall as they do in
    // a texture target.
    windowBound_ = window;
    glClipControl(window ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    dirty_ |= kDirtyViewport;
  }
  // Returns with targetsDirty_ as it is: the attachments of fbo_ are still due when drawing goes
  // back to it.
  if (window) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (!targetsDirty_) return;
  targetsDirty_ = false;
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, renderTarget_->glTexture, 0);
  GLuint rb = depthStencil_ ? depthStencil_->glRenderbuffer : 0;
  bool stencil = depthStencil_ && StencilBitsOf(depthStencil_->format) > 0;
  // Clears both attachment points first. A stencil left from an earlier buffer would otherwise
  // stay attached beside a depth-only one.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                            GL_RENDERBUFFER, rb);
}

// Leaves readFbo_ bound for the caller's read; ReadPixel and ReadColorRect both end with
// RestoreFramebuffer.
GLuint GLDevice::ReadFramebufferFor(GLuint texture) {
  glBindFramebuffer(GL_FRAMEBUFFER, readFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  return readFbo_;
}

// windowBound_ records the last choice of BindTargets, or its cancelling by DrawGamma, and so
// tells which framebuffer belongs here.
void GLDevice::RestoreFramebuffer() { glBindFramebuffer(GL_FRAMEBUFFER, windowBound_ ? 0 : fbo_); }

HRESULT GLDevice::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT GLDevice::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  // Hands the commands to the driver without waiting for them to finish.
  glFlush();
  return D3D_OK;
}

// With wholeTarget the viewport spans the target, as pre-transformed vertices need, their
// positions being in target pixels already. The scissor still cuts the drawing to viewport_.
void GLDevice::ApplyViewportAndScissor(bool wholeTarget) {
  // Rows count from the top of the image, as in the engine's coordinates.
  if (wholeTarget)
    glViewport(0, 0, renderTarget_->width, renderTarget_->height);
  else
    glViewport(viewport_.X, TargetRow(int(viewport_.Y), int(viewport_.Height)), viewport_.Width, viewport_.Height);
  glDepthRange(viewport_.MinZ, viewport_.MaxZ);
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport_.X, TargetRow(int(viewport_.Y), int(viewport_.Height)), viewport_.Width, viewport_.Height);
}

// Shows the frame by swapping, with a DrawGamma pass before it when the image is not in the
// window. The rectangles and the window passed in are ignored.
HRESULT GLDevice::Present(const RECT*, const RECT*, void*, const void*) {
  if (lost_ != Lost::No) return D3DERR_DEVICELOST;
  Activate();
  SDL_Window* window = static_cast<SDL_Window*>(window_);
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  // A window with no area has nothing to show. The call succeeds without a swap, and the frame's
  // contents stay marked as they were.
  if (width <= 0 || height <= 0) return D3D_OK;
  // A frame drawn in the window is shown as it is, unless the ramp changed
  // to something else than the identity during the frame.
  if (colorInWindow_ && !gammaIdentity_) PlaceBackBuffer(false);
  // A clear still held back is part of this frame and must reach the image before it is shown.
  MakeHeldClearBeforeUse(backBuffer_);
  if (!colorInWindow_) {
    DrawGamma(width, height);
    ++presentCopies_;
  }
  SDL_GL_SwapWindow(window);
  // After a swap the window's colour is undefined, so the next frame starts without contents to
  // copy. Depth is lost only if it was in the window; in its own renderbuffer it lives on.
  colorLive_ = false;
  if (depthInWindow_) depthLive_ = false;
  // Only now may the home change, so a new window size or ramp takes effect from the next frame.
  ChooseFrameTarget();
  RestoreFramebuffer();
  return D3D_OK;
}

// Draws the back buffer's texture over the whole window, scaled to its size and mapped through the
// ramp, then gives the device's objects their places back.
void GLDevice::DrawGamma(int width, int height) {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gammaTexture_);
  if (gammaDirty_) {
    gammaDirty_ = false;
    // The ramp becomes a texture of 256 x 3, with red, green and blue as its rows. The shader
    // reads the rows at their centres, 0.5/3, 1.5/3 and 2.5/3; a channel value of 200 reads at
    // 200.5/256, the centre of entry 200.
    WORD table[3 * 256];
    std::memcpy(table, gamma_.red, sizeof gamma_.red);
    std::memcpy(table + 256, gamma_.green, sizeof gamma_.green);
    std::memcpy(table + 512, gamma_.blue, sizeof gamma_.blue);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R16, 256, 3, 0, GL_RED, GL_UNSIGNED_SHORT, table);
  }
  // With the stage's sampler gone, the texture's own filter applies: nearest for the ramp, linear
  // for the image below, which may have to be scaled.
  glBindSampler(1, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, backBuffer_->glTexture);
  glBindSampler(0, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The gamma shader turns the image over itself, so it needs GL's usual origin at the lower left.
  if (windowBound_) {
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    windowBound_ = false;
  }
  // State left by the scene's draws would cut, blend or mask this one.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glViewport(0, 0, width, height);
  glUseProgram(gammaProgram_);
  glBindVertexArray(gammaVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(vao_);
  glBindSampler(0, samplers_[0]);
  glBindSampler(1, samplers_[1]);
  glActiveTexture(kUploadUnit);
  // Everything but the vertex array's attributes was changed.
  const bool attributesValid = attributesValid_;
  // The element buffer binding is part of vao_ too, so it outlived the draw with gammaVao_. Both
  // values are saved because MarkAllDirty forgets them.
  const GLuint elements = boundElements_;
  MarkAllDirty();
  attributesValid_ = attributesValid;
  boundElements_ = elements;
}

D3DCOLOR GLDevice::ReadPixel(int x, int y) {
  // A position outside the target answers 0.
  if (x < 0 || y < 0 || UINT(x) >= renderTarget_->width || UINT(y) >= renderTarget_->height) return 0;
  Activate();
  MakeHeldClearBeforeUse(renderTarget_);
  uint32_t pixel = 0;
  if (renderTarget_ == backBuffer_ && colorInWindow_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The window counts rows from the bottom: with a height of 480, y = 0 is read from row 479.
    glReadPixels(x, int(renderTarget_->height) - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
  } else {
    ReadFramebufferFor(renderTarget_->glTexture);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(x, y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
  }
  RestoreFramebuffer();
  return pixel;
}

void GLDevice::ReadColorPixels(GLSurface* surface, BYTE* bgra) {
  ReadColorRect(surface, RECT{0, 0, int32_t(surface->width), int32_t(surface->height)}, bgra);
}

// Fills bgra with tightly packed rows, top row first, wherever the surface's pixels are at the
// time. bgra must hold width * height * 4 bytes.
void GLDevice::ReadColorRect(GLSurface* surface, const RECT& r, BYTE* bgra) {
  Activate();
  MakeHeldClearBeforeUse(surface);
  const int width = r.right - r.left, height = r.bottom - r.top;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (surface == backBuffer_ && colorInWindow_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The read starts at the rectangle's lowest row: in 600 rows, a bottom of 150 starts at 450.
    glReadPixels(r.left, int(surface->height) - r.bottom, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
    // The window's rows run from the bottom.
    const size_t rowBytes = size_t(width) * 4;
    if (rowScratch_.size() < rowBytes) rowScratch_.resize(rowBytes);
    // Swaps rows from both ends towards the middle. Of 5 rows, 0 and 4 then 1 and 3 change places,
    // and the middle one stays.
    for (int y = 0; y < height / 2; ++y) {
      BYTE* a = bgra + size_t(y) * rowBytes;
      BYTE* b = bgra + size_t(height - 1 - y) * rowBytes;
      std::memcpy(rowScratch_.data(), a, rowBytes);
      std::memcpy(a, b, rowBytes);
      std::memcpy(b, rowScratch_.data(), rowBytes);
    }
  } else {
    ReadFramebufferFor(surface->glTexture);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(r.left, r.top, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  }
  RestoreFramebuffer();
}

// To be called before pixels are written into a surface's own storage. The back buffer is brought
// home from the window first, so that the write meets the current image.
void GLDevice::PrepareColorWrite(GLSurface* surface) {
  Activate();
  // A write of part of the surface lands on what a held clear leaves.
  if (surface == backBuffer_) PlaceBackBuffer(false);
  MakeHeldClearBeforeUse(surface);
  // From here on the texture holds pixels that a later move to the window has to take along.
  if (surface == backBuffer_) colorLive_ = true;
}

// ---- state -----------------------------------------------------------------

HRESULT GLDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  D3DMATRIX* target;
  if (state == D3DTS_WORLD)
    target = &world_;
  else if (state == D3DTS_VIEW)
    target = &view_;
  else if (state == D3DTS_PROJECTION)
    target = &projection_;
  else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
    target = &texture_[state - D3DTS_TEXTURE0];
  else
    return D3DERR_INVALIDCALL;
  // An unchanged matrix ends here, so its uniforms are not sent again for nothing.
  if (SameMatrix(*target, *matrix)) return D3D_OK;
  *target = *matrix;
  if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
    Changed(kUniformTextureMatrices);
    return D3D_OK;
  }
  Changed(kUniformTransform);
  if (state == D3DTS_VIEW) Changed(kUniformLights);  // lights are sent in view space
  return D3D_OK;
}

HRESULT GLDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  if (state == D3DTS_WORLD)
    *matrix = world_;
  else if (state == D3DTS_VIEW)
    *matrix = view_;
  else if (state == D3DTS_PROJECTION)
    *matrix = projection_;
  else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
    *matrix = texture_[state - D3DTS_TEXTURE0];
  else
    return D3DERR_INVALIDCALL;
  return D3D_OK;
}

HRESULT GLDevice::SetViewport(const D3DVIEWPORT8* viewport) {
  // The viewport must have an area and lie within the target: on a target 640 wide, X 100 with
  // width 540 passes and 541 does not.
  if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
      viewport->X + viewport->Width > renderTarget_->width || viewport->Y + viewport->Height > renderTarget_->height)
    return D3DERR_INVALIDCALL;
  if (std::memcmp(&viewport_, viewport, sizeof viewport_) == 0) return D3D_OK;
  viewport_ = *viewport;
  dirty_ |= kDirtyViewport;
  Changed(kUniformTarget);
  return D3D_OK;
}

HRESULT GLDevice::GetViewport(D3DVIEWPORT8* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = viewport_;
  return D3D_OK;
}

HRESULT GLDevice::SetMaterial(const D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  if (std::memcmp(&material_, material, sizeof material_) == 0) return D3D_OK;
  material_ = *material;
  Changed(kUniformMaterial);
  return D3D_OK;
}

HRESULT GLDevice::GetMaterial(D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  *material = material_;
  return D3D_OK;
}

HRESULT GLDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
  // Also refuses a light that was only zeroed, as the types start at 1.
  if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  lights_[index] = *light;
  Changed(kUniformLights);
  return D3D_OK;
}

HRESULT GLDevice::GetLight(DWORD index, D3DLIGHT8* light) {
  auto it = lights_.find(index);
  if (!light || it == lights_.end()) return D3DERR_INVALIDCALL;
  *light = it->second;
  return D3D_OK;
}

// Disabling a light that was never set creates it as well, so GetLight and GetLightEnable answer
// for it afterwards.
HRESULT GLDevice::LightEnable(DWORD index, BOOL enable) {
  if (lights_.find(index) == lights_.end()) {
    // Enabling a light never set gives the default white directional light.
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 0};
    light.Direction = {0, 0, 1};
    lights_[index] = light;
  }
  // enabledLights_ stays sorted and free of duplicates, which the binary search in GetLightEnable
  // relies on. Enabling 3 in {0, 2, 5} finds the place of 5 and gives {0, 2, 3, 5}.
  auto at = std::lower_bound(enabledLights_.begin(), enabledLights_.end(), index);
  const bool on = at != enabledLights_.end() && *at == index;
  if (on == (enable != 0)) return D3D_OK;
  if (enable)
    enabledLights_.insert(at, index);
  else
    enabledLights_.erase(at);
  Changed(kUniformLights);
  return D3D_OK;
}

HRESULT GLDevice::GetLightEnable(DWORD index, BOOL* enable) {
  if (!enable || lights_.find(index) == lights_.end()) return D3DERR_INVALIDCALL;
  *enable = std::binary_search(enabledLights_.begin(), enabledLights_.end(), index);
  return D3D_OK;
}

// Sorts a changed state into one of three kinds: read by uniforms, choosing the program, or raster
// state. An equal value marks nothing, so setting states again and again is cheap.
HRESULT GLDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (state >= D3DRS_MAX) return D3DERR_INVALIDCALL;
  if (renderStates_[state] == value) return D3D_OK;
  renderStates_[state] = value;
  UniformGroup group;
  // Turning fog or the alpha test on or off changes both the program and
  // its uniforms.
  if (state == D3DRS_FOGENABLE || state == D3DRS_ALPHATESTENABLE) dirty_ |= kDirtyProgram;
  if (UniformGroupOf(state, &group))
    Changed(group);
  else if (ChoosesProgram(state))
    dirty_ |= kDirtyProgram;
  else
    dirty_ |= kDirtyRaster;
  return D3D_OK;
}

HRESULT GLDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= D3DRS_MAX || !value) return D3DERR_INVALIDCALL;
  *value = renderStates_[state];
  return D3D_OK;
}

HRESULT GLDevice::SetTexture(DWORD stage, Direct3DBaseTexture8* texture) {
  if (stage >= kMaxTextureStages) return D3DERR_INVALIDCALL;
  if (texture == textures_[stage]) return D3D_OK;
  // A texture of another device has no GL name here.
  if (texture && static_cast<GLTexture*>(texture)->Device() != this) return D3DERR_INVALIDCALL;
  // Takes the new binding before dropping the old one, as SetRenderTarget does.
  if (texture) texture->AddBindingRef();
  if (textures_[stage]) textures_[stage]->ReleaseBindingRef();
  textures_[stage] = texture;
  textureDirty_ |= 1u << stage;
  UpdateFeedbackStages();
  return D3D_OK;
}

HRESULT GLDevice::GetTexture(DWORD stage, Direct3DBaseTexture8** texture) {
  if (stage >= kMaxTextureStages || !texture) return D3DERR_INVALIDCALL;
  *texture = textures_[stage];
  // The caller owns the reference it gets. An empty stage succeeds with a null pointer.
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

HRESULT GLDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= kMaxTextureStages || type >= D3DTSS_MAX) return D3DERR_INVALIDCALL;
  if (stageStates_[stage][type] == value) return D3D_OK;
  stageStates_[stage][type] = value;
  // A sampler state marks one stage, a bump matrix entry only its uniforms, and the other states
  // that matter ask for the program to be chosen again.
  if (IsSamplerState(type))
    samplerDirty_ |= 1u << stage;
  else if (type >= D3DTSS_BUMPENVMAT00 && type <= D3DTSS_BUMPENVMAT11)
    Changed(kUniformBumpMatrices);
  else if (type != D3DTSS_BUMPENVLSCALE && type != D3DTSS_BUMPENVLOFFSET)
    dirty_ |= kDirtyProgram;
  return D3D_OK;
}

HRESULT GLDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (stage >= kMaxTextureStages || type >= D3DTSS_MAX || !value) return D3DERR_INVALIDCALL;
  *value = stageStates_[stage][type];
  return D3D_OK;
}

HRESULT GLDevice::SetVertexShader(DWORD fvf) {
  // A format whose vertices would have no size is refused.
  if (FvfVertexSize(fvf) == 0) return D3DERR_INVALIDCALL;
  if (fvf == fvf_) return D3D_OK;
  // Has to be asked before fvf_ changes, to tell below whether the kind of vertex changed.
  const bool wasPretransformed = Pretransformed();
  fvf_ = fvf;
  dirty_ |= kDirtyProgram;
  // The attribute layout follows from the format, so the one set up for the old format cannot
  // serve.
  attributesValid_ = false;
  if (wasPretransformed != Pretransformed()) {
    // Pre-transformed vertices draw on the whole target and take their fog
    // from the specular alpha.
    dirty_ |= kDirtyViewport;
    Changed(kUniformFog);
  }
  return D3D_OK;
}

HRESULT GLDevice::GetVertexShader(DWORD* fvf) {
  if (!fvf) return D3DERR_INVALIDCALL;
  *fvf = fvf_;
  return D3D_OK;
}

HRESULT GLDevice::SetStreamSource(UINT stream, Direct3DVertexBuffer8* buffer, UINT stride) {
  // Only stream 0 exists. A null buffer is accepted and leaves the stream empty.
  if (stream != 0) return D3DERR_INVALIDCALL;
  auto* vb = static_cast<GLVertexBuffer*>(buffer);
  if (vb && vb->Device() != this) return D3DERR_INVALIDCALL;
  if (vb) vb->AddBindingRef();
  if (stream_) stream_->ReleaseBindingRef();
  stream_ = vb;
  stride_ = stride;
  return D3D_OK;
}

HRESULT GLDevice::SetIndices(Direct3DIndexBuffer8* buffer, UINT baseVertexIndex) {
  auto* ib = static_cast<GLIndexBuffer*>(buffer);
  if (ib && ib->Device() != this) return D3DERR_INVALIDCALL;
  if (ib) ib->AddBindingRef();
  if (indices_) indices_->ReleaseBindingRef();
  indices_ = ib;
  // The base vertex is set along with the index buffer, since DrawIndexedPrimitive takes no such
  // argument.
  baseVertex_ = baseVertexIndex;
  return D3D_OK;
}

