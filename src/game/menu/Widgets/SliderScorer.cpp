// The horizontal value slider of the option menus: a bar and a knob the
// player drags with the menu cursor while holding Accept; OnChange hears of
// every change a drag makes.
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/Log.h"
#include "game/input/ActionSet.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/MenuSpriteSlot.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerKinds.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

class SliderScorer : public ScorerItem {
public:
  SliderScorer() { x = 320, y = 240; }

  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override {
    using namespace scorer_var;
    if (const int answer = image_.GetSetVar(varName, set, txt, integer); answer >= 0) return answer;
    if (!strcasecmp(varName, "Value")) {
      if (!number) return VAR_NONE;
      if (!set) return Number(value_, set, number);
      previous_ = value_;
      value_ = std::max(static_cast<float>(*number), minValue_);
      value_ = std::min(value_, maxValue_);
      return VAR_NUMBER;
    }
    // A bound that would put the top below a bottom the script has set (or
    // the bottom above its top) is refused; the first bound may come in
    // either order.
    if (set && number && (!strcasecmp(varName, "MinValue") || !strcasecmp(varName, "MaxValue"))) {
      const bool isMin = !strcasecmp(varName, "MinValue");
      const float v = static_cast<float>(*number);
      if (!std::isfinite(v) || (isMin ? maxSet_ && v > maxValue_ : minSet_ && v < minValue_)) {
        LogError("ERROR: slider '%s': %s %g would leave MaxValue below MinValue (%g..%g); refused\n", name.Str(),
                 varName, v, minValue_, maxValue_);
        return VAR_NONE;
      }
      (isMin ? minSet_ : maxSet_) = true;
      invertedLogged_ = false;
    }
    if (!strcasecmp(varName, "OnChange")) {
      if (!set || !txt) return VAR_NONE;
      onChange_.SetFunc(*txt ? *txt : "");
      return VAR_TEXT;
    }
    const int answer = hud_var::Match(varName, set, number, integer,
                                      {{"ValueStep", &valueStep_},
                                       {"MinValue", &minValue_},
                                       {"MaxValue", &maxValue_},
                                       {"MarginSize", &marginSize_},
                                       {"MaxValueForced", &maxValueForced_}},
                                      {{"BackSpriteIndex", &backIndex_},
                                       {"SliderSpriteIndex", &knobIndex_},
                                       {"FocusSpriteIndex", &focusIndex_}});
    if (answer >= 0) return answer;
    return ScorerItem::GetSetVar(varName, set, txt, number, integer);
  }

  void Draw(int player) override {
    // Only a script that set one bound and never the other gets here.
    if (maxValue_ < minValue_) {
      if (!invertedLogged_)
        LogError("ERROR: slider '%s': MaxValue %g below MinValue %g; not drawn\n", name.Str(), maxValue_, minValue_);
      invertedLogged_ = true;
      return;
    }
    float bw, bh, kw, kh;
    FrameSize(backIndex_, bw, bh);
    FrameSize(knobIndex_, kw, kh);
    const float range = maxValue_ - minValue_;
    // An empty range keeps the knob at the bar's start.
    const float q = range > 0 ? (value_ - minValue_) / range : 0;
    Scorer* scorer = GetScorer(player);
    const bool focused = scorer && name.EqualsNoCase(scorer->focusName);
    heldLast_ = heldNow_;
    heldNow_ = GetActionSet(SET_MENU).Set[MENU_ACCEPT].current[player] > 0.5f;
    if (!heldNow_)
      dragging_ = false;
    else if (!heldLast_)
      dragging_ = focused;
    if (focused && heldNow_ && dragging_ && scorer->cursorItem) {
      const float track = bw - 2 * marginSize_;
      float t = track != 0 ? (scorer->cursorItem->x - (x + marginSize_)) / track : 0;
      t = std::clamp(t, 0.0f, 1.0f);
      previous_ = value_;
      value_ = minValue_ + t * range;
      if (maxValueForced_ > 0 && value_ > maxValueForced_) value_ = maxValueForced_;
      if (value_ != previous_) {
        onChange_.AddParamInt(player);
        onChange_.AddParamString(name.Str());
        onChange_.Execute();
      }
    }
    CSprite2D* sprite = image_.sprite;
    HudOut().DrawFrame(sprite, backIndex_, x, y + kh / 2 - bh / 2);
    const float kx = x + marginSize_ + (bw - 2 * marginSize_) * q - kw / 2;
    HudOut().DrawFrame(sprite, knobIndex_, kx, y);
    if (focused && focusIndex_ != 0) {
      const unsigned saved = sprite->Color;
      const unsigned alpha = static_cast<unsigned>(128 + std::abs(static_cast<int>(scorer->time * 680) % 255 - 127));
      sprite->Color = (alpha << 24) | 0xFFFFFF;
      HudOut().DrawFrame(sprite, focusIndex_, kx, y);
      sprite->Color = saved;
    }
  }

private:
  // A frame's size on a 256 x 64 sheet, halved at high resolution; a frame
  // the sheet lacks has no size.
  void FrameSize(int frame, float& fw, float& fh) const {
    float rect[4];
    HudFrameRect(image_.sprite, frame, rect);
    const float half = image_.highRes ? 0.5f : 1.0f;
    fw = (rect[2] - rect[0]) * 256 * half;
    fh = (rect[3] - rect[1]) * 64 * half;
  }

  MenuSpriteSlot image_;
  int backIndex_ = 0, knobIndex_ = 0, focusIndex_ = 0;
  float value_ = 0, valueStep_ = 0, minValue_ = 0, maxValue_ = 0, marginSize_ = 0, maxValueForced_ = 0;
  float previous_ = 0;
  bool heldLast_ = false, heldNow_ = false, dragging_ = false;
  bool minSet_ = false, maxSet_ = false, invertedLogged_ = false;
  cPy_Function onChange_;
};

} // namespace

namespace {
const ScorerKind g_sliderKind("Slider", MakeScorerItem<SliderScorer>);
} // namespace
