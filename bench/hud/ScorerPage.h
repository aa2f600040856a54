#pragma once

// A screen of scorer items headless, for the benchmarks that time the
// scorers' frame against the same drawing done by hand: the device, fonts and
// scorers of a 640 x 480 page, the items' attribute writes, and the timing
// (counters draws/frame, reference_ms and x_reference).

#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/filesys/Packs.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/Scorers.h"

#include <benchmark/benchmark.h>

#include <chrono>

class ScorerPage {
public:
  static constexpr UINT kWidth = 640, kHeight = 480;

  // False without a device or the fonts.
  bool OpenPage(const char* title) {
    if (!renderer_.Open(title, kWidth, kHeight)) return false;
    OpenPackFile("Data", "", 0);
    LoadFonts();
    SetVirtualScreen(kWidth, kHeight);
    if (!fntHoratio) return false;
    SetScorerClock([] { return Clock(); });
    InitScorers();
    scorersOpen_ = true;
    return true;
  }
  void ClosePage() {
    if (scorersOpen_) DoneScorers();
    scorersOpen_ = false;
    SetScorerClock(nullptr);
    FreeFonts();
    renderer_.Close();
    ClosePacks();
  }
  void PageFrame() {
    Clock() += 0.016;
    renderer_.BeginFrame();
    RenderScorers();
    renderer_.EndFrame();
  }

  static void Set(ScorerItem* item, const char* name, double value) {
    int truncated = int(value);
    item->GetSetVar(name, true, nullptr, &value, &truncated);
  }
  static void Set(ScorerItem* item, const char* name, int value) {
    item->GetSetVar(name, true, nullptr, nullptr, &value);
  }
  static void Set(ScorerItem* item, const char* name, const char* value) {
    item->GetSetVar(name, true, &value, nullptr, nullptr);
  }

protected:
  static double& Clock() {
    static double clock = 0;
    return clock;
  }

  HeadlessRenderer renderer_;

private:
  bool scorersOpen_ = false;
};

// The page's frame timed against its ReferenceFrame, the reference timed
// before and after against the machine's drift.
template <typename Page>
void TimePageAgainstReference(benchmark::State& state, Page& page) {
  page.PageFrame();
  page.ReferenceFrame();
  double reference = SecondsPer(30, [&] { page.ReferenceFrame(); });
  const unsigned drawsBefore = Grafico2DDrawCalls();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) page.PageFrame();
  const double frames = double(state.iterations());
  const double measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
  reference = (reference + SecondsPer(30, [&] { page.ReferenceFrame(); })) / 2;
  state.counters["draws/frame"] = double(Grafico2DDrawCalls() - drawsBefore) / frames;
  state.counters["reference_ms"] = reference * 1000.0;
  state.counters["x_reference"] = measured / reference;
}
