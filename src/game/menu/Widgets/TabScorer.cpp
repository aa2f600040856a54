// The tabbed frames of the menu pages: a panel whose top edge carries a tab,
// laid out on a grid of square cells from a few cell images of one sheet,
// each turned by quarter turns and possibly mirrored. Five layouts.
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/AppState.h"
#include "game/global/Language.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/MenuSpriteSlot.h"
#include "game/menu/ScorerKinds.h"

#include <algorithm>
#include <strings.h>

namespace {

// The width of the back label the layout-2 notch leaves room for; measured
// once, by the first tab made while the font exists.
float g_backLabelWidth = -1;

class TabScorer : public ScorerItem {
public:
  TabScorer() {
    x = 320, y = 240;
    if (g_backLabelWidth <= -1) {
      if (CFont* font = GetFontByName("OlvexBig")) {
        float height = 0;
        font->GetTextSize(&g_backLabelWidth, &height, 0, 0, "%s",
                          GetLangStr(gvIsXbox.value ? "XBox_Menu_Back" : "Menu_Back"));
      }
    }
  }

  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override {
    using namespace scorer_var;
    if (!strcasecmp(varName, "ScaleX")) return Number(image_.sprite->ScaleX, set, number);
    if (!strcasecmp(varName, "ScaleY")) return Number(image_.sprite->ScaleY, set, number);
    if (const int answer = image_.GetSetVar(varName, set, txt, integer); answer >= 0) return answer;
    int answer = hud_var::Match(varName, set, number, integer, {{"SizeX", &sizeX_}, {"SizeY", &sizeY_}},
                                {{"TabInit", &tabInit_}, {"TabEnd", &tabEnd_}, {"TabMax", &tabMax_}});
    if (answer >= 0) {
      if (set && answer) Recompute();
      return answer;
    }
    answer = hud_var::Match(varName, set, number, integer, {},
                            {{"TabSpriteIndex", &base_}, {"SizeTabQuad", &quads_}, {"Type", &type_}, {"Filled", &filled_}});
    if (answer >= 0) return answer;
    return ScorerItem::GetSetVar(varName, set, txt, number, integer);
  }

  void Draw(int) override {
    if (type_ == 4) {
      HudOut().DrawBox(image_.sprite, base_, x, y, sizeX_, sizeY_);
      return;
    }
    const int savedInit = tabInit_, savedEnd = tabEnd_;
    if (type_ == 0 && quads_ <= 0) tabInit_ = 0, tabEnd_ = n_;
    DrawLayout();
    tabInit_ = savedInit, tabEnd_ = savedEnd;
  }

private:
  void Recompute() {
    cell_ = image_.highRes ? 7 : 14;
    // A panel wider or taller than the screen is cut to the cells that fit.
    n_ = static_cast<int>(std::clamp(sizeX_ * (1.0f / cell_), 0.0f, 640.0f / cell_));
    m_ = static_cast<int>(std::clamp(sizeY_ * (1.0f / cell_), 0.0f, 480.0f / cell_));
    if (tabInit_ == 0 && tabEnd_ == 0) tabInit_ = 0, tabEnd_ = tabMax_ = n_;
  }

  void Place(int col, int row) const {
    CSprite2D* sprite = image_.sprite;
    sprite->PivotX = sprite->PivotY = 0;
    sprite->PosX = x + static_cast<float>(cell_ * col);
    sprite->PosY = y + static_cast<float>(cell_ * row);
  }

  // One cell: frame base + k turned by r quarter turns, mirrored with m.
  void C(int col, int row, int k, int r, int m) const {
    if (col < 0 || row < 0 || col >= n_ || row >= m_) return;
    float rect[4];
    CSprite2D* sprite = image_.sprite;
    if (!HudFrameRect(sprite, base_ + k, rect)) return;
    const float corners[2][8] = {{rect[0], rect[1], rect[2], rect[1], rect[2], rect[3], rect[0], rect[3]},
                                 {rect[2], rect[1], rect[0], rect[1], rect[0], rect[3], rect[2], rect[3]}};
    float tex[8];
    for (int j = 0; j < 4; ++j) {
      const int corner = (r + j) & 3;
      tex[2 * j] = corners[m ? 1 : 0][2 * corner];
      tex[2 * j + 1] = corners[m ? 1 : 0][2 * corner + 1];
    }
    // The fan's corners are in units of the whole sheet: the frame's extent.
    const float du = rect[2] - rect[0], dv = rect[3] - rect[1];
    const float quad[8] = {0, 0, du, 0, du, dv, 0, dv};
    Place(col, row);
    HudOut().DrawPrimitive(sprite, quad, tex, nullptr, 4, 6);
  }

  // Frame base + k stretched over the cells [c0, c1) x [r0, r1).
  void F(int c0, int r0, int c1, int r1, int k) const {
    if (c1 <= c0 || r1 <= r0) return;
    float tex[8];
    CSprite2D* sprite = image_.sprite;
    if (!HudFrameQuad(sprite, base_ + k, tex)) return;
    // The frame's extent stands for its own pixel size: scale it to the cells.
    int fw = cell_, fh = cell_;
    if (sprite->MultiSprite) sprite->GetFrameSize(base_ + k, &fw, &fh);
    const float sx = fw > 0 ? (tex[2] - tex[0]) * cell_ / fw : 0, sy = fh > 0 ? (tex[5] - tex[1]) * cell_ / fh : 0;
    const float cw = sx * static_cast<float>(c1 - c0), ch = sy * static_cast<float>(r1 - r0);
    const float quad[8] = {0, 0, cw, 0, cw, ch, 0, ch};
    Place(c0, r0);
    HudOut().DrawPrimitive(sprite, quad, tex, nullptr, 4, 6);
  }

  void DrawLayout() const {
    // A tab or its height beyond the panel is cut to the panel.
    const int n = n_, m = m_;
    const int ti = std::clamp(tabInit_, 0, n), te = std::clamp(tabEnd_, 0, n), q = std::clamp(quads_, 0, m);
    for (int i = ti + 1; i <= te - 2; ++i) C(i, 0, 1, 0, 0);
    C(ti, 0, 0, 0, 0);
    C(te - 1, 0, 0, 3, 0);
    for (int j = 1; j <= q - 1; ++j) C(ti, j, 1, 1, 0);
    for (int j = 1; j <= q - 1; ++j) C(te - 1, j, 1, 3, 0);
    if (filled_ != 0 || type_ == 1) F(ti + 1, 1, te - 1, type_ == 1 ? q : q + 1, 2);
    if (q > 0) {
      if (type_ == 1)
        C(te - 1, q, 6, 0, 0);
      else if (type_ == 0 && te >= n)
        C(te - 1, q, 1, 3, 0);
      else
        C(te - 1, q, 3, 0, 0);
    }
    if (ti > 0) {
      if (type_ == 1)
        C(ti, q, 6, 0, 1);
      else
        C(0, q, 5, 0, 0);
    } else if (type_ == 1) {
      C(0, q, 8, 0, 0);
    }
    if (type_ == 1) {
      for (int i = ti + 1; i <= te - 2; ++i) C(i, q, 7, 0, 0);
      return;
    }
    for (int i = te; i <= n - 2; ++i) C(i, q, 1, 0, 0);
    if (ti > 0) C(ti, q, 4, 0, 0);
    for (int i = 1; i <= ti - 1; ++i) C(i, q, 1, 0, 0);
    if (q > 0 && !(type_ == 0 && te >= n)) C(n - 1, q, 0, 3, 0);
    const int e = type_ == 3 ? m - 5 : m - 1;
    const int s = std::max(q, 1) + (ti > 0 ? 1 : 0);
    for (int j = s; j <= e - 1; ++j) C(0, j, 1, 1, 0);
    if (type_ != 3) {
      C(0, m - 1, 0, 1, 0);
      C(n - 1, m - 1, 0, 2, 0);
    }
    for (int j = q + 1; j <= e - 1; ++j) C(n - 1, j, 1, 3, 0);
    if (type_ == 2)
      DrawNotchBottom();
    else if (type_ == 3)
      DrawOrnamentBottom();
    else {
      for (int i = 1; i <= n - 2; ++i) C(i, m - 1, 1, 2, 0);
      if (filled_ != 0) F(1, q + 1, n - 1, m - 1, 2);
    }
  }

  // A raised notch in the middle of the bottom edge for the back label.
  void DrawNotchBottom() const {
    const int n = n_, m = m_, q = quads_;
    const int h = n / 2;
    const int w = g_backLabelWidth > 0 ? static_cast<int>(g_backLabelWidth / 14) : 4;
    const int l = w + 2, left = h - l, right = h + l;
    for (int i = 1; i <= left - 1; ++i) C(i, m - 1, 1, 2, 0);
    C(left, m - 1, 0, 2, 0);
    C(left, m - 2, 4, 2, 0);
    for (int i = right + 1; i <= n - 2; ++i) C(i, m - 1, 1, 2, 0);
    C(right, m - 1, 0, 1, 0);
    C(right, m - 2, 4, 1, 0);
    for (int i = left + 1; i <= right - 1; ++i) C(i, m - 2, 1, 2, 0);
    F(1, q + 1, n - 1, m - 2, 2);
    F(1, m - 2, left, m - 1, 2);
    F(right + 1, m - 2, n - 1, m - 1, 2);
  }

  void DrawOrnamentBottom() const {
    const int n = n_, m = m_, q = quads_;
    C(0, m - 5, 14, 0, 0);
    C(n - 7, m - 5, 14, 0, 1);
    for (int i = 7; i <= n - 8; ++i) C(i, m - 1, 1, 2, 0);
    F(1, q + 1, n - 1, m - 5, 2);
    F(7, m - 5, n - 7, m - 1, 2);
  }

  MenuSpriteSlot image_;
  int base_ = 0;
  float sizeX_ = 0, sizeY_ = 0;
  int cell_ = 14, n_ = 0, m_ = 0;
  int tabInit_ = 0, tabEnd_ = 0, tabMax_ = 0;
  int quads_ = 1, type_ = 0, filled_ = 1;
};

} // namespace

namespace {
const ScorerKind g_tabKind("Tab", MakeScorerItem<TabScorer>);
} // namespace
