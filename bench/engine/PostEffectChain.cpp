// The scene target's post effects per frame, headless at 640 x 480: bloom
// plus motion blur, the two the sample level runs. The reference is a plain
// full-screen copy (a 640 x 480 texture drawn into another with one
// full-screen triangle) done with bare OpenGL in a context of its own, in the
// same run. Reports what the effects add to a frame in copies (target: 5 or
// fewer), the whole frames with and without them (a scene that no effect
// touches goes straight to the back buffer), each effect alone, and one
// full-screen pass of the device in copies (what every pass of the chain
// costs beyond its own sampling). A second reference does the chain's own
// passes with bare OpenGL (the same sizes, taps, filters and blending):
// bare_chain_x_copy is what those passes cost on this rasteriser at the
// least, effects_x_bare_chain what the engine's route adds to them.
//
// The software rasteriser shares the machine with whatever else runs: every
// figure is the processor time of all the process's threads (the
// rasteriser's included, their waits for the processor left out), the least
// of many rounds that each time the copy, the plain frame and the frame with
// effects one after the other.

#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTarget.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "platform/Window.h"
#include "platform/device/GLHeaders.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <limits>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A window and OpenGL context of their own, so that the device's context and
// its cached state are not touched: the device finds its own context current
// again after every call.
class BareContext {
public:
  BareContext() = default;
  BareContext(const BareContext&) = delete;
  BareContext& operator=(const BareContext&) = delete;
  ~BareContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) DestroyPlatformWindow(window_);
  }

protected:
  bool OpenContext(const char* title) {
    window_ = CreatePlatformWindow(title, kWidth, kHeight);
    if (!window_) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    previous_ = SDL_GL_GetCurrentContext();
    previousWindow_ = SDL_GL_GetCurrentWindow();
    context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(GetNativeWindow(window_)));
    if (!context_) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    return true;
  }
  void Enter() { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(GetNativeWindow(window_)), context_); }
  void Leave() { SDL_GL_MakeCurrent(previousWindow_, previous_); }
  // Frees what the derived reference made, with the vertex array.
  template <typename Release>
  void Close(Release release) {
    if (!context_) return;
    Enter();
    release();
    glDeleteVertexArrays(1, &vao_);
    Leave();
  }

  // 0 when the program does not compile or link.
  static GLuint Program(const char* vs, const char* fs) {
    const GLuint program = glCreateProgram();
    for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
      const GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
      glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) return program;
    glDeleteProgram(program);
    return 0;
  }
  // An RGBA8 texture of one level, filled with noise when `filled`.
  static GLuint Texture(int width, int height, bool filled) {
    std::vector<uint32_t> pixels(filled ? size_t(width) * height : 0);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 filled ? pixels.data() : nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
  }
  static GLuint Framebuffer(GLuint texture) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebuffer;
  }
  // Waits for the drawing as the device waits for a frame: one pixel read.
  static void Wait() {
    uint32_t pixel;
    glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
  }

private:
  PlatformWindow* window_ = nullptr;
  SDL_GLContext context_ = nullptr, previous_ = nullptr;
  SDL_Window* previousWindow_ = nullptr;
  GLuint vao_ = 0;
};

// A full-screen copy with bare OpenGL: one 640 x 480 texture drawn into
// another with one full-screen triangle, sampled texel for pixel.
class BareCopy : BareContext {
public:
  bool Open() {
    if (!OpenContext("copy reference")) return false;
    const char* vs = "#version 330 core\nout vec2 uv;\nvoid main() {\n"
                     "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
                     "  uv = p * 0.5 + 0.5;\n  gl_Position = vec4(p, 0.0, 1.0);\n}\n";
    const char* fs = "#version 330 core\nin vec2 uv;\nuniform sampler2D image;\nout vec4 colour;\n"
                     "void main() { colour = texture(image, uv); }\n";
    program_ = Program(vs, fs);
    if (!program_) {
      Leave();
      return false;
    }
    from_ = Texture(kWidth, kHeight, true);
    into_ = Texture(kWidth, kHeight, true);
    framebuffer_ = Framebuffer(into_);
    glUseProgram(program_);
    glBindTexture(GL_TEXTURE_2D, from_);
    glViewport(0, 0, kWidth, kHeight);
    const bool ok = glGetError() == GL_NO_ERROR;
    Leave();
    return ok;
  }
  void Copy() {
    Enter();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    Wait();
    Leave();
  }
  ~BareCopy() {
    Close([&] {
      glDeleteFramebuffers(1, &framebuffer_);
      const GLuint textures[2] = {from_, into_};
      glDeleteTextures(2, textures);
      glDeleteProgram(program_);
    });
  }

private:
  GLuint program_ = 0, framebuffer_ = 0, from_ = 0, into_ = 0;
};

// The bloom and motion-blur passes with bare OpenGL, at the sizes and with
// the taps, filters and blending of the engine's chain, from a 640 x 480
// scene: the bright filter into a 0.4-size texture, two horizontal and
// vertical four-tap blur pairs there, the scene plus its bloom into a second
// scene texture, that texture's four taps blended into a half-size trail and
// the frame mixed from that texture and the trail. Each target has a
// framebuffer and each pass a program of its own; the taps are set once.
class BareChain : BareContext {
public:
  bool Open() {
    if (!OpenContext("post effects reference")) return false;
    const int bloomWidth = int(kWidth * 0.4f), bloomHeight = int(kHeight * 0.4f);
    const int trailWidth = kWidth / 2, trailHeight = kHeight / 2;
    scene_ = {Texture(kWidth, kHeight, true), 0, kWidth, kHeight};
    bloom_[0] = Target(bloomWidth, bloomHeight);
    bloom_[1] = Target(bloomWidth, bloomHeight);
    composite_ = Target(kWidth, kHeight);
    trail_ = Target(trailWidth, trailHeight);
    out_ = Target(kWidth, kHeight);
    glGenSamplers(2, samplers_);
    for (int i = 0; i < 2; ++i) {
      const GLint filter = i == kLinear ? GL_LINEAR : GL_NEAREST;
      glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
      glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
      glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    const char* fourTaps = "  vec4 t0 = texture(uTex0, vTap[0]), t1 = texture(uTex0, vTap[1]);\n"
                           "  vec4 t2 = texture(uTex0, vTap[2]), t3 = texture(uTex0, vTap[3]);\n";
    const std::string filter = std::string(fourTaps) +
                               "  vec4 a = ((t0 + t1) * 0.5 + (t2 + t3) * 0.5) * 0.5;\n"
                               "  colour = clamp((a - vec4(0.8, 0.8, 0.8, 0.0)) * 4.0, 0.0, 1.0);\n";
    const std::string blur = std::string(fourTaps) + "  colour = ((t0 + t1) * 0.5 + (t2 + t3) * 0.5) * 0.5;\n";
    const std::string add = std::string(fourTaps) + "  colour = vec4((t0 + t1 + t2 + t3).rgb * 0.25, uWeight);\n";
    const char* bloomComposite = "  vec4 s = texture(uTex0, vTap[0]);\n"
                                 "  colour = vec4(clamp(s.rgb + texture(uTex1, vTap[1]).rgb, 0.0, 1.0), s.a);\n";
    const char* trailComposite = "  colour = texture(uTex0, vTap[0]) * (1.0 - uWeight)\n"
                                 "           + texture(uTex1, vTap[1]) * uWeight;\n";
    // Taps from the half texel, as the engine's passes place them.
    auto tap = [](const Image& image, float du, float dv, float inset = 0.0f) {
      const float u = 0.5f / float(image.width) + du, v = 0.5f / float(image.height) + dv;
      return Tap{u + inset, v + inset, u + 1.0f - inset, v + 1.0f - inset};
    };
    const float sx = 0.75f / kWidth, sy = 0.75f / kHeight;
    const float bx = 0.75f / float(bloomWidth), by = 0.75f / float(bloomHeight);
    const float mx = 1.0f / kWidth, my = 1.0f / kHeight, zoom = 0.005f;
    passes_[0] = Pass(filter, bloom_[0],
                      {tap(scene_, -sx, 0), tap(scene_, sx, 0), tap(scene_, 0, -sy), tap(scene_, 0, sy)},
                      {scene_, kLinear}, {}, 0.0f);
    const std::array<Tap, 4> across = {tap(bloom_[0], -2 * bx, 0), tap(bloom_[0], -bx, 0), tap(bloom_[0], bx, 0),
                                       tap(bloom_[0], 2 * bx, 0)};
    const std::array<Tap, 4> down = {tap(bloom_[0], 0, -2 * by), tap(bloom_[0], 0, -by), tap(bloom_[0], 0, by),
                                     tap(bloom_[0], 0, 2 * by)};
    passes_[1] = Pass(blur, bloom_[1], across, {bloom_[0], kLinear}, {}, 0.0f);
    passes_[2] = Pass(blur, bloom_[0], down, {bloom_[1], kLinear}, {}, 0.0f);
    passes_[3] = passes_[1];
    passes_[4] = passes_[2];
    passes_[5] = Pass(bloomComposite, composite_, {tap(scene_, 0, 0), tap(bloom_[0], 0, 0)}, {scene_, kNearest},
                      {bloom_[0], kLinear}, 0.0f);
    passes_[6] = Pass(add, trail_,
                      {tap(composite_, -mx, 0, zoom), tap(composite_, mx, 0, zoom), tap(composite_, 0, -my, zoom),
                       tap(composite_, 0, my, zoom)},
                      {composite_, kLinear}, {}, 0.15f);
    passes_[6].blend = true;
    passes_[7] = Pass(trailComposite, out_, {tap(composite_, 0, 0), tap(trail_, 0, 0)}, {composite_, kNearest},
                      {trail_, kLinear}, 0.35f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const bool ok = glGetError() == GL_NO_ERROR && std::find(programs_.begin(), programs_.end(), 0u) == programs_.end();
    Leave();
    return ok;
  }
  void Frame() {
    Enter();
    for (const PassState& pass : passes_) {
      glBindFramebuffer(GL_FRAMEBUFFER, pass.target.framebuffer);
      glViewport(0, 0, pass.target.width, pass.target.height);
      glUseProgram(pass.program);
      for (int unit = 0; unit < 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, pass.sources[unit].image.texture);
        glBindSampler(unit, samplers_[pass.sources[unit].filter]);
      }
      if (pass.blend) glEnable(GL_BLEND);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      if (pass.blend) glDisable(GL_BLEND);
    }
    Wait();
    Leave();
  }
  ~BareChain() {
    Close([&] {
      for (const Image* image : {&bloom_[0], &bloom_[1], &composite_, &trail_, &out_})
        glDeleteFramebuffers(1, &image->framebuffer);
      for (const Image* image : {&scene_, &bloom_[0], &bloom_[1], &composite_, &trail_, &out_})
        glDeleteTextures(1, &image->texture);
      glDeleteSamplers(2, samplers_);
      for (const GLuint program : programs_) glDeleteProgram(program);
    });
  }

private:
  enum Filter { kNearest, kLinear };
  struct Image {
    GLuint texture, framebuffer;
    int width, height;
  };
  // Where a tap starts at the top-left corner of the target and ends at the
  // bottom-right one.
  struct Tap {
    float u0, v0, u1, v1;
  };
  struct Source {
    Image image{};
    Filter filter = kNearest;
  };
  struct PassState {
    GLuint program = 0;
    Image target{};
    Source sources[2];
    bool blend = false;
  };

  static Image Target(int width, int height) {
    const GLuint texture = BareContext::Texture(width, height, true);
    return {texture, Framebuffer(texture), width, height};
  }
  PassState Pass(const std::string& body, const Image& target, const std::array<Tap, 4>& taps, Source first,
                 Source second, float weight) {
    const char* vs = "#version 330 core\nuniform vec4 uTap[4];\nout vec2 vTap[4];\nvoid main() {\n"
                     "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
                     "  vec2 at = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);\n"
                     "  for (int i = 0; i < 4; ++i) vTap[i] = mix(uTap[i].xy, uTap[i].zw, at);\n"
                     "  gl_Position = vec4(p, 0.0, 1.0);\n}\n";
    const std::string fs = "#version 330 core\nuniform sampler2D uTex0, uTex1;\nuniform float uWeight;\n"
                           "in vec2 vTap[4];\nout vec4 colour;\nvoid main() {\n" +
                           body + "}\n";
    const GLuint program = Program(vs, fs.c_str());
    programs_.push_back(program);
    glUseProgram(program);
    glUniform4fv(glGetUniformLocation(program, "uTap"), 4, &taps[0].u0);
    glUniform1i(glGetUniformLocation(program, "uTex0"), 0);
    glUniform1i(glGetUniformLocation(program, "uTex1"), 1);
    glUniform1f(glGetUniformLocation(program, "uWeight"), weight);
    PassState pass;
    pass.program = program;
    pass.target = target;
    pass.sources[0] = first;
    pass.sources[1] = second.image.texture ? second : first;
    return pass;
  }

  Image scene_{}, bloom_[2]{}, composite_{}, trail_{}, out_{};
  GLuint samplers_[2] = {};
  std::vector<GLuint> programs_;
  PassState passes_[8];
};

struct SceneVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};

void BM_BloomAndMotionBlur(benchmark::State& state) {
  HeadlessRenderer renderer;
  BareCopy copy;
  BareChain chain;
  if (!renderer.Open("post effects bench", kWidth, kHeight) || !copy.Open() || !chain.Open()) {
    state.SkipWithError("no game root, device or GL context");
    renderer.Close();
    return;
  }
  // The effects on without their self-test, as after a passed one.
  gvR_SceneRTarget = -1;
  gvR_SceneBloomRTarget = 1;
  gvR_SceneMotionBlurRTarget = 1;
  gvR_SceneDuDvRTarget = 0;
  RenderFinD3D();
  RenderIniD3D();
  CMaterial* picture = new CMaterial;
  picture->Nombre.Set("bench picture");
  picture->SetMapFile(MAPA_TEXTURA, "bmp/DuDvTest.dds");
  picture->params.lighting = 0;
  ListaMat.Append(picture);
  picture->LoadTextures(renderer.Device());
  const SceneVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                               {kWidth - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                               {-0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                               {kWidth - 0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
  Direct3DDevice8* dev = renderer.Device();
  // A frame as the engine draws it, with the effects as set; each frame one
  // motion-blur step after the last.
  auto frame = [&](int bloom, float motion, float blur) {
    gvR_SceneBloomRTarget = bloom;
    gvR_SceneMotionBlurValue = motion;
    gvR_SceneBlurValue = blur;
    ++gRenderFramework.frameNumber;
    EngineTime.scaledTimeMs += 40;
    RenderTargetBegin("Scene");
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev->BeginScene();
    RenderBeginScene();
    MatLog(picture, 0);
    dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SceneVertex));
    RenderTargetEnd("Scene");
    RenderEndScene();
    dev->EndScene();
    dev->ReadPixel(0, 0);
  };
  auto bothFrame = [&] { frame(1, 0.35f, 0.0f); };
  auto plainFrame = [&] { frame(0, 0.0f, 0.0f); };
  // The device's own full-screen copy between two render textures, waited
  // for in the same way.
  Direct3DTexture8 *from = nullptr, *into = nullptr;
  Direct3DSurface8 *intoSurface = nullptr, *back = nullptr;
  dev->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &from);
  dev->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &into);
  into->GetSurfaceLevel(0, &intoSurface);
  dev->GetRenderTarget(&back);
  auto deviceCopy = [&] {
    RenderResetMaterial();
    dev->SetRenderTarget(intoSurface, nullptr);
    dev->SetRenderState(D3DRS_ZENABLE, 0);
    dev->SetTexture(0, from);
    // Sampled as the reference samples: texel for pixel, the nearest.
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SceneVertex));
    dev->ReadPixel(0, 0);
    dev->SetTexture(0, nullptr);
    dev->SetRenderTarget(back, nullptr);
  };
  constexpr double kNone = std::numeric_limits<double>::max();
  auto fastest = [](double& best, int times, auto work) { best = std::min(best, ProcessCpuSecondsPer(times, work)); };
  // Warm-up: programs built, textures touched, the trail started.
  for (int i = 0; i < 3; ++i) {
    bothFrame();
    plainFrame();
    copy.Copy();
    chain.Frame();
    deviceCopy();
  }
  double copyOne = kNone, plain = kNone, both = kNone, device = kNone, bare = kNone;
  const DWORD builds = dev->ProgramBuildCount();
  for (auto _ : state) {
    fastest(copyOne, 4, [&] { copy.Copy(); });
    fastest(plain, 4, plainFrame);
    fastest(both, 4, bothFrame);
    fastest(device, 4, deviceCopy);
    fastest(bare, 4, [&] { chain.Frame(); });
  }
  state.counters["builds_per_frame"] = double(dev->ProgramBuildCount() - builds) / double(state.iterations() * 8);
  state.counters["copy_ms"] = copyOne * 1000.0;
  state.counters["plain_frame_ms"] = plain * 1000.0;
  state.counters["effects_frame_ms"] = both * 1000.0;
  state.counters["effects_x_copy"] = (both - plain) / copyOne;
  state.counters["device_copy_x"] = device / copyOne;
  state.counters["bare_chain_x_copy"] = bare / copyOne;
  state.counters["effects_x_bare_chain"] = (both - plain) / bare;
  // Each effect alone, over a few rounds of its own.
  auto alone = [&](int bloom, float motion, float blur, int passes) {
    gvR_SceneBloomBlurPasses = passes;
    double best = kNone, plainBest = kNone;
    for (int round = 0; round < 8; ++round) {
      fastest(plainBest, 3, plainFrame);
      fastest(best, 3, [&] { frame(bloom, motion, blur); });
    }
    gvR_SceneBloomBlurPasses = 2;
    return (best - plainBest) / copyOne;
  };
  state.counters["bloom_x_copy"] = alone(1, 0.0f, 0.0f, 2);
  state.counters["bloom_no_blur_x_copy"] = alone(1, 0.0f, 0.0f, 0);
  state.counters["motion_x_copy"] = alone(0, 0.35f, 0.0f, 2);
  state.counters["blur_x_copy"] = alone(0, 0.0f, 1.0f, 2);
  intoSurface->Release();
  back->Release();
  from->Release();
  into->Release();
  gvR_SceneRTarget = 1;
  gvR_SceneMotionBlurValue = 0.0f;
  gvR_SceneBlurValue = 0.0f;
  renderer.Close();
}
BENCHMARK(BM_BloomAndMotionBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
