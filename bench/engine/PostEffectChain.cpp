// The scene target's post effects per frame, headless at 640 x 480: bloom
// plus motion blur, the two the sample level runs. The reference is a plain
// full-screen copy (a 640 x 480 texture drawn into another with one
// full-screen triangle) done with bare OpenGL in a context of its own, in the
// same run. Reports what the effects add to a frame in copies (target: 5 or
// fewer), the whole frames with and without them (a scene that no effect
// touches goes straight to the back buffer), each effect alone, and one
// full-screen pass of the device in copies (what every pass of the chain
// costs beyond its own sampling).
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
#include <limits>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A full-screen copy with bare OpenGL on a window and context of its own, so
// that the device's context and its cached state are not touched.
class BareCopy {
public:
  bool Open() {
    window_ = CreatePlatformWindow("copy reference", kWidth, kHeight);
    if (!window_) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    previous_ = SDL_GL_GetCurrentContext();
    previousWindow_ = SDL_GL_GetCurrentWindow();
    context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(GetNativeWindow(window_)));
    if (!context_) return false;
    const char* vs = "#version 330 core\nout vec2 uv;\nvoid main() {\n"
                     "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
                     "  uv = p * 0.5 + 0.5;\n  gl_Position = vec4(p, 0.0, 1.0);\n}\n";
    const char* fs = "#version 330 core\nin vec2 uv;\nuniform sampler2D image;\nout vec4 colour;\n"
                     "void main() { colour = texture(image, uv); }\n";
    program_ = glCreateProgram();
    for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
      const GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      glAttachShader(program_, shader);
      glDeleteShader(shader);
    }
    glLinkProgram(program_);
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    glGenTextures(2, textures_);
    for (GLuint t : textures_) {
      glBindTexture(GL_TEXTURE_2D, t);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures_[1], 0);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glUseProgram(program_);
    glBindTexture(GL_TEXTURE_2D, textures_[0]);
    glViewport(0, 0, kWidth, kHeight);
    const bool ok = glGetError() == GL_NO_ERROR;
    Leave();
    return ok;
  }
  // One copy, waited for as the device waits for a frame (a pixel read).
  void Copy() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(GetNativeWindow(window_)), context_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    uint32_t pixel;
    glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
    Leave();
  }
  ~BareCopy() {
    if (context_) {
      SDL_GL_MakeCurrent(static_cast<SDL_Window*>(GetNativeWindow(window_)), context_);
      glDeleteFramebuffers(1, &framebuffer_);
      glDeleteTextures(2, textures_);
      glDeleteVertexArrays(1, &vao_);
      glDeleteProgram(program_);
      Leave();
      SDL_GL_DeleteContext(context_);
    }
    if (window_) DestroyPlatformWindow(window_);
  }

private:
  // The device finds its own context current again.
  void Leave() { SDL_GL_MakeCurrent(previousWindow_, previous_); }

  PlatformWindow* window_ = nullptr;
  SDL_GLContext context_ = nullptr, previous_ = nullptr;
  SDL_Window* previousWindow_ = nullptr;
  GLuint program_ = 0, framebuffer_ = 0, vao_ = 0, textures_[2] = {};
};

struct SceneVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};

void BM_BloomAndMotionBlur(benchmark::State& state) {
  HeadlessRenderer renderer;
  BareCopy copy;
  if (!renderer.Open("post effects bench", kWidth, kHeight) || !copy.Open()) {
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
    deviceCopy();
  }
  double copyOne = kNone, plain = kNone, both = kNone, device = kNone;
  const DWORD builds = dev->ProgramBuildCount();
  for (auto _ : state) {
    fastest(copyOne, 4, [&] { copy.Copy(); });
    fastest(plain, 4, plainFrame);
    fastest(both, 4, bothFrame);
    fastest(device, 4, deviceCopy);
  }
  state.counters["builds_per_frame"] = double(dev->ProgramBuildCount() - builds) / double(state.iterations() * 8);
  state.counters["copy_ms"] = copyOne * 1000.0;
  state.counters["plain_frame_ms"] = plain * 1000.0;
  state.counters["effects_frame_ms"] = both * 1000.0;
  state.counters["effects_x_copy"] = (both - plain) / copyOne;
  state.counters["device_copy_x"] = device / copyOne;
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
