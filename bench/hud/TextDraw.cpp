// A screen full of text headless: 2,000 glyphs in 40 strings of the sample
// font "Horatio" per frame, with glyphs per second and draws per frame, and
// the ratio of the frame's time to the same 2,000 glyph rectangles drawn as
// one prepared draw (the reference, measured in the same run).

#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/filesys/Packs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr UINT kWidth = 640, kHeight = 480;
constexpr int kStrings = 40, kGlyphsPerString = 50;
constexpr int kGlyphs = kStrings * kGlyphsPerString;

class TextScreen {
public:
  bool Open() {
    if (!renderer_.Open("text bench", kWidth, kHeight)) return false;
    dev_ = renderer_.Device();
    OpenPackFile("Data", "", 0);
    LoadFonts();
    SetVirtualScreen(kWidth, kHeight);
    if (!fntHoratio) return false;
    for (int s = 0; s < kStrings; ++s) {
      std::string line;
      for (int i = 0; i < kGlyphsPerString; ++i) line.push_back(char('!' + (s * 7 + i * 3) % 90));
      lines_.push_back(line);
    }
    return true;
  }

  void Close() {
    FreeFonts();
    renderer_.Close();
    ClosePacks();
  }

  // 40 lines of 50 glyphs, a colour each.
  void TextFrame() {
    renderer_.BeginFrame();
    for (int s = 0; s < kStrings; ++s)
      fntHoratio->PrintColor(4, float(s * 12), 0xFF000000u | (0x404040u + s * 0x030507u), "%s", lines_[s].c_str());
    renderer_.EndFrame();
  }

  // The same glyph rectangles, prepared once, in one draw.
  void ReferenceFrame() {
    renderer_.BeginFrame();
    if (reference_.Empty()) {
      std::vector<std::pair<float, float>> positions;
      for (int g = 0; g < kGlyphs; ++g)
        positions.emplace_back(float(4 + (g % kGlyphsPerString) * 12), float((g / kGlyphsPerString) * 12));
      reference_.Prepare(fntHoratio->Font->Quad, positions);
    }
    reference_.Draw(dev_);
    renderer_.EndFrame();
  }

private:
  HeadlessRenderer renderer_;
  Direct3DDevice8* dev_ = nullptr;
  std::vector<std::string> lines_;
  PreparedQuads reference_;
};

void BM_TextScreen(benchmark::State& state) {
  TextScreen screen;
  if (!screen.Open()) {
    state.SkipWithError("no game root, device or fonts");
    screen.Close();
    return;
  }
  screen.TextFrame();
  screen.ReferenceFrame();
  // The reference is timed before and after, against the machine's drift.
  double reference = SecondsPer(30, [&] { screen.ReferenceFrame(); });
  const unsigned drawsBefore = Grafico2DDrawCalls();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) screen.TextFrame();
  const double frames = double(state.iterations());
  const double text = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
  reference = (reference + SecondsPer(30, [&] { screen.ReferenceFrame(); })) / 2;
  state.counters["glyphs/s"] = benchmark::Counter(frames * kGlyphs, benchmark::Counter::kIsRate);
  state.counters["draws/frame"] = double(Grafico2DDrawCalls() - drawsBefore) / frames;
  state.counters["reference_ms"] = reference * 1000.0;
  state.counters["x_one_draw"] = text / reference;
  screen.Close();
}
BENCHMARK(BM_TextScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
