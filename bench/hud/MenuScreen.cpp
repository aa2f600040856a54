// A menu screen headless: 40 items on a scorer (20 pictures and 20 text
// buttons framed from a sheet of 10 x 10 cells) drawn by the scorer's frame,
// as a ratio to the same sprites and texts drawn straight through the 2D
// layer (the reference, measured in the same run).

#include "ScorerPage.h"

#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/engine3d/screen/Sprite2D.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Builds one menu page twice over: as scorer items that the inherited PageFrame draws, and as
// plain records of positions, colours and labels that ReferenceFrame redraws by hand. Open fills
// both in the same loops, so the two sides keep one layout. The timing helper then runs the two
// frames in turn. Close is called after a failed Open too, because OpenPage can fail with the
// renderer already open.
constexpr int kPictures = 20, kButtons = 20;
constexpr const char* kSheet = "2D/Menu/Button.alpha.tga";

struct Placed {
  float x, y;
  unsigned colour;
};

class MenuScreen : public ScorerPage {
public:
  bool Open() {
    if (!OpenPage("menu bench")) return false;
    Scorer* scorer = GetScorer(0);
    for (int i = 0; i < kPictures; ++i) {
      const std::string name = "Picture" + std::to_string(i);
      ScorerItem* item = scorer->AddItem(name.c_str(), "Sprite", true);
      // Ten pictures to a row: i = 13 lands at 190, 70. The colour steps never carry between
      // channels, since even i = 19 gives 0xFF7F7993.
      Placed p{float(10 + (i % 10) * 60), float(10 + (i / 10) * 60), 0xFF000000u | (0x204080u + i * 0x050301u)};
      // The literals must be doubles: a plain 5 would pick the int overload of Set, which passes
      // no double value.
      Set(item, "ScaleX", 5.0), Set(item, "ScaleY", 5.0);
      Set(item, "X", double(p.x)), Set(item, "Y", double(p.y));
      Set(item, "Red", int((p.colour >> 16) & 0xFF)), Set(item, "Green", int((p.colour >> 8) & 0xFF));
      Set(item, "Blue", int(p.colour & 0xFF));
      pictures_.push_back(p);
    }
    for (int i = 0; i < kButtons; ++i) {
      const std::string name = "Button" + std::to_string(i);
      ScorerItem* item = scorer->AddItem(name.c_str(), "Button", true);
      Set(item, "File", kSheet);
      labels_.push_back("Entry " + std::to_string(i));
      Set(item, "Text", labels_.back().c_str());
      Set(item, "X", double(20 + (i % 4) * 150)), Set(item, "Y", double(150 + (i / 4) * 60));
      // Position and size are read back from the item once its sheet and text are set. The size is
      // kept from the last button alone, so ReferenceFrame relies on equal buttons. A width of 120
      // gives 12 cells, 10 of them between the borders.
      buttons_.push_back({item->x, item->y, 0});
      cols_ = int(item->w / 10) - 2;
      rows_ = int(item->h / 10) - 2;
    }
    white_ = new CSprite2D("2D/white.tga", 32);
    white_->ScaleX = white_->ScaleY = 5;
    sheet_ = new CSprite2D(kSheet, nullptr, 3, 32 | 64);
    return true;
  }

  void Close() {
    // The sprites go before ClosePage closes the renderer. Both pointers are still null if Open
    // failed early.
    delete white_;
    delete sheet_;
    ClosePage();
  }

  // The same pictures, framed boxes and texts, drawn by hand.
  void ReferenceFrame() {
    renderer_.BeginFrame();
    for (const Placed& p : pictures_) {
      white_->Color = p.colour;
      white_->Draw(p.x, p.y);
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
      const float x = buttons_[i].x, y = buttons_[i].y;
      // With x = 20 and 10 inner columns the right border starts at 130 and ends at 140, the full
      // 120 across.
      const float right = x + 10.0f * (cols_ + 1), bottom = y + 10.0f * (rows_ + 1);
      // k counts the nine pieces of the frame row by row from the top left, so 4 is the filling,
      // repeated over the inside.
      auto cell = [&](int k, float cx, float cy) { sheet_->DrawFrameEx(1 + k, cx, cy, 0, 0); };
      cell(0, x, y), cell(2, right, y), cell(6, x, bottom), cell(8, right, bottom);
      for (int j = 0; j < rows_; ++j) cell(3, x, y + 10 + 10.0f * j), cell(5, right, y + 10 + 10.0f * j);
      for (int c = 0; c < cols_; ++c) cell(1, x + 10 + 10.0f * c, y), cell(7, x + 10 + 10.0f * c, bottom);
      for (int j = 0; j < rows_; ++j)
        for (int c = 0; c < cols_; ++c) cell(4, x + 10 + 10.0f * c, y + 10 + 10.0f * j);
      // Half the width including both borders: (10 + 2) * 5 = 60, the centre of a 120 wide button.
      fntHoratio->PrintAlignedColorShadow(x + (cols_ + 2) * 5.0f, y + 18, FONT_ALIGN_CENTER, 0xFFFFFFFF, "%s",
                                          labels_[i].c_str());
    }
    renderer_.EndFrame();
  }

private:
  std::vector<Placed> pictures_, buttons_;
  std::vector<std::string> labels_;
  int cols_ = 1, rows_ = 0;
  CSprite2D* white_ = nullptr;
  CSprite2D* sheet_ = nullptr;
};

void BM_MenuScreen(benchmark::State& state) {
  MenuScreen screen;
  if (!screen.Open()) {
    state.SkipWithError("no game root, device or fonts");
    screen.Close();
    return;
  }
  TimePageAgainstReference(state, screen);
  screen.Close();
}
BENCHMARK(BM_MenuScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
