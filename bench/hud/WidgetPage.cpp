// An options page headless: 40 widget items on a scorer (10 texts, 10 typing
// texts, 5 timers, 5 bars and 10 sliders) drawn by the scorer's frame, as a
// ratio to the same sprites and texts drawn straight through the 2D layer
// (the reference, measured in the same run).

#include "ScorerPage.h"

#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/GVar.h"
#include "game/menu/SpriteDrawing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Open and ReferenceFrame both loop on these counts, so a change here keeps the two sides of the
// ratio drawing the same number of widgets.
constexpr int kTexts = 10, kTyping = 10, kTimers = 5, kBars = 5, kSliders = 10;
constexpr const char* kSlider = "2D/Widgets/Slider.alpha.tga";
constexpr const char* kBar = "2D/Widgets/Bar.alpha.tga";

// Open must succeed before ReferenceFrame runs, since the reference draws with the two sprites
// that Open makes last. Positions, texts and values are repeated by hand in ReferenceFrame, so a
// change to an item in Open needs the same change there.
class WidgetPage : public ScorerPage {
public:
  bool Open() {
    if (!OpenPage("widget bench")) return false;
    scorer_ = GetScorer(0);
    for (int i = 0; i < kTexts; ++i) {
      ScorerItem* item = Add("Text", i, 20, 10 + 20.0f * i);
      Set(item, "Text", Label(i).c_str());
    }
    for (int i = 0; i < kTyping; ++i) {
      ScorerItem* item = Add("TextTyping", i, 220, 10 + 20.0f * i);
      Set(item, "Text", "A briefing line that has typed itself out");
      Set(item, "TypingSpeed", 0.0);
      Set(item, "CursorAtEnd", 0);
      Set(item, "TypingSound", 0);
    }
    // The timers are compared with a printed 01:15, which is 75.5 seconds cut to 75, or 1 * 60 +
    // 15. The casts are unchecked, so both variables must already exist with these types.
    static_cast<GVarFloat*>(FindGVar("TimeSpecialUseTimer"))->value = 75.5f;
    static_cast<GVarInt*>(FindGVar("CounterType"))->value = 2;
    for (int i = 0; i < kTimers; ++i) {
      ScorerItem* item = Add("Timer", i, 560, 20 + 30.0f * i);
      Set(item, "TimerType", "TimeSpecialUse");
    }
    // 40 of the MaxValue of 100 is the 0.4 that the reference passes to DrawSpriteGauge.
    static_cast<GVarFloat*>(FindGVar("BarValue"))->value = 40;
    for (int i = 0; i < kBars; ++i) {
      ScorerItem* item = Add("Bar", i, 20, 240 + 20.0f * i);
      Set(item, "IsMultiSprite", 1);
      Set(item, "File", kBar);
      Set(item, "MainBarIndex", 1);
      Set(item, "BlackBarIndex", 2);
      Set(item, "MaxValue", 100.0);
    }
    for (int i = 0; i < kSliders; ++i) {
      // Two columns, filled row by row: slider 7 goes to x = 430 and y = 240 + 40 * 3 = 360.
      ScorerItem* item = Add("Slider", i, 220 + 210.0f * (i % 2), 240 + 40.0f * (i / 2));
      Set(item, "File", kSlider);
      Set(item, "BackSpriteIndex", 1);
      Set(item, "SliderSpriteIndex", 2);
      Set(item, "MaxValue", 100.0);
      Set(item, "Value", 10.0 * i);
    }
    bar_ = new CSprite2D(kBar, nullptr, 3, 32 | 64);
    slider_ = new CSprite2D(kSlider, nullptr, 3, 32 | 64);
    slider_->Color = bar_->Color = 0xFFFFFFFF;
    return true;
  }

  // Also called when Open failed, where both sprites may still be null and delete does nothing.
  void Close() {
    delete bar_;
    delete slider_;
    ClosePage();
  }

  // The same texts, gauges and frames, drawn by hand.
  void ReferenceFrame() {
    renderer_.BeginFrame();
    CFont* font = fntHoratio;
    for (int i = 0; i < kTexts; ++i) {
      // The typing loop below sets none of these and prints with what the last pass here left in
      // the font.
      font->Align = 0, font->Color = 0xFFFFFFFF, font->Effects = 0;
      font->PrintEx(20, 10 + 20.0f * i, 11, "%s", Label(i).c_str());
    }
    for (int i = 0; i < kTyping; ++i)
      font->PrintEx(220, 10 + 20.0f * i, 11, "%s", "A briefing line that has typed itself out");
    for (int i = 0; i < kTimers; ++i)
      font->PrintAlignedColorShadow(560, 20 + 30.0f * i, FONT_ALIGN_CENTER, 0xFFFFFFFF, "%.2d:%.2d", 1, 15);
    float full[4], empty[4];
    bar_->GetFrameTexCoords(1, full, full + 2);
    bar_->GetFrameTexCoords(2, empty, empty + 2);
    for (int i = 0; i < kBars; ++i)
      DrawSpriteGauge(bar_, 20, 240 + 20.0f * i, 0.4f, 0, 0, full, empty, 0xFFFFFFFF, 0x00FFFFFF);
    for (int i = 0; i < kSliders; ++i) {
      const float x = 220 + 210.0f * (i % 2), y = 240 + 40.0f * (i / 2);
      slider_->DrawFrame(1, x, y + 8);
      // The knob's 200 units of travel are scaled by the slider's value over its maximum: slider 3
      // holds 30 of 100, so its knob is drawn at 430 + 60 - 8 = 482.
      slider_->DrawFrame(2, x + 200 * 0.1f * i - 8, y);
    }
    renderer_.EndFrame();
  }

private:
  static std::string Label(int i) { return "Option number " + std::to_string(i); }

  ScorerItem* Add(const char* kind, int i, float x, float y) {
    ScorerItem* item = scorer_->AddItem((std::string(kind) + std::to_string(i)).c_str(), kind, true);
    item->x = x, item->y = y;
    return item;
  }
  Scorer* scorer_ = nullptr;
  CSprite2D* bar_ = nullptr;
  CSprite2D* slider_ = nullptr;
};

void BM_WidgetPage(benchmark::State& state) {
  WidgetPage page;
  if (!page.Open()) {
    state.SkipWithError("no game root, device or fonts");
    page.Close();
    return;
  }
  TimePageAgainstReference(state, page);
  page.Close();
}
BENCHMARK(BM_WidgetPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
