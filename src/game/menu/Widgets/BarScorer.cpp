// A horizontal gauge of the one global value BarValue, drawn from a filled
// and an empty frame of the item's sheet over an optional back frame. The
// value can run down or up by itself and report its end.
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/GVar.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/SpriteDrawing.h"
#include "game/menu/SpriteScorer.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"

#include <algorithm>
#include <strings.h>

GVarFloat gvBarValue("BarValue", 0, 0.0f, "Value of every bar item");
GVarInt gvIsAutoUpdatable("IsAutoUpdatable", 0, 0, "Bar auto update: 0 none, 1 down, 2 up");
GVarFloat gvAutoUpdateSpeedFactor("AutoUpdateSpeedFactor", 0, 1.0f, "Units per second of the bar auto update");
GVarFloat gvAutoUpdateStopValue("AutoUpdateStopValue", 0, 0.0f, "Value at which the bar auto update stops early");
GVarFloat gvBlinkTime("BlinkTime", 0, 0.1f, "Seconds per blink phase of a bar");
GVarCallback gvOnFinishAutoUpdate("OnFinishAutoUpdate", 0, "", "Runs when a bar auto update reaches its end");

namespace {

// All bars share the value and the auto update settings through the global variables; range,
// frames, colours and blink state belong to the single item.
class BarScorer : public SpriteScorer {
public:
  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override {
    using namespace scorer_var;
    if (!strcasecmp(varName, "MaxValue")) return Number(maxValue_, set, number);
    if (!strcasecmp(varName, "Value")) return Number(gvBarValue.value, set, number);
    if (!strcasecmp(varName, "AutoUpdateStopValue")) {
      if (!number) return VAR_NONE;
      if (!set) return Number(gvAutoUpdateStopValue.value, set, number);
      // The clamp uses the range known at this moment, so MaxValue has to be set first. With
      // MaxValue 100 a stop of 150 becomes 100; with MaxValue still 0 any stop becomes 0.
      gvAutoUpdateStopValue.value = std::min(std::max(static_cast<float>(*number), 0.0f), maxValue_);
      return VAR_NUMBER;
    }
    if (!strcasecmp(varName, "AutoUpdateSpeedFactor")) return Number(gvAutoUpdateSpeedFactor.value, set, number);
    if (!strcasecmp(varName, "MainBarIndex")) {
      const int answer = Int(mainIndex_, set, integer);
      if (set && answer) {
        // The rectangle is computed here and not again in Draw, so it describes the sheet loaded
        // when the index was set.
        HudFrameRect(sprite, mainIndex_, mainRect_);
        // A frame the sheet lacks leaves the size as it was.
        if (sprite->MultiSprite && SpriteHasFrame(sprite, mainIndex_)) {
          int fw = 0, fh = 0;
          sprite->GetFrameSize(mainIndex_, &fw, &fh);
          w = static_cast<float>(fw), h = static_cast<float>(fh);
        }
      }
      return answer;
    }
    if (!strcasecmp(varName, "BlackBarIndex")) {
      const int answer = Int(blackIndex_, set, integer);
      if (set && answer) HudFrameRect(sprite, blackIndex_, blackRect_);
      return answer;
    }
    if (!strcasecmp(varName, "IsAutoUpdatable")) return Int(gvIsAutoUpdatable.value, set, integer);
    if (!strcasecmp(varName, "Blink")) {
      if (!integer) return VAR_NONE;
      if (set)
        blink_ = *integer == 1;
      else
        *integer = blink_ ? 1 : 0;
      return VAR_INT;
    }
    if (!strcasecmp(varName, "BackIndex")) return Int(backIndex_, set, integer);
    // A negative answer means that none of the three colour groups knows the name, which then goes
    // on to the base class.
    const int answer = hud_var::Match(varName, set, number, integer, {}, {},
                                      {{"Back", &backColour_}, {"Main", &mainColour_}, {"Black", &blackColour_}});
    if (answer >= 0) return answer;
    return SpriteScorer::GetSetVar(varName, set, txt, number, integer);
  }

  // Time advances only through drawing: each call moves the auto update and the blink clock by one
  // world step. Without a world the step is 0 and both stand still.
  void Draw(int) override {
    const float dt = g_World ? g_World->Clock().GetDeltaTime() : 0;
    AutoUpdate(dt);
    if (blink_) {
      blinkClock_ += dt;
      if (blinkClock_ >= gvBlinkTime.value) {
        // The clock restarts from zero and drops the excess, so a phase ends on the first frame at
        // or past BlinkTime. At 0.1 seconds and steps of 0.04 it flips on the third frame, at
        // 0.12.
        blinkClock_ = 0;
        blinkOff_ = !blinkOff_;
      }
    }
    if (backIndex_ != 0) {
      sprite->Color = backColour_;
      HudOut().DrawFrame(sprite, backIndex_, x - 6, y - 6);
    }
    // A bar without a range shows empty.
    float fill = 0;
    // The off phase of a blink leaves the fill at 0, so the bar then shows its empty frame and
    // does not vanish.
    if (!(blink_ && blinkOff_) && maxValue_ != 0) fill = gvBarValue.value / maxValue_;
    HudOut().DrawGauge(sprite, x, y, fill, 0, 0, mainRect_, blackRect_, mainColour_, blackColour_);
  }

private:
  void AutoUpdate(float dt) {
    float& value = gvBarValue.value;
    const float stop = gvAutoUpdateStopValue.value;
    // Counting down works only above 0, so the end is reported once and not on every later frame.
    // A value of 0.5 with a step of 0.6 goes to -0.1, is set to 0 and runs the callback.
    if (gvIsAutoUpdatable.value == 1 && value > 0) {
      value -= dt * gvAutoUpdateSpeedFactor.value;
      if (value <= 0) {
        value = 0;
        // The value is final before the callback runs and is not written afterwards, so a new
        // value set by the callback stays.
        gvOnFinishAutoUpdate.value.Execute();
      } else if (value <= stop) {
        // Being held at the stop value is not the end of the run: the callback does not run, and
        // the mode stays on.
        value = stop;
      }
    } else if (gvIsAutoUpdatable.value == 2 && value < maxValue_) {
      value += dt * gvAutoUpdateSpeedFactor.value;
      if (value >= maxValue_) {
        value = maxValue_;
        gvOnFinishAutoUpdate.value.Execute();
      } else if (value >= stop) {
        value = stop;
      }
    }
  }

  float maxValue_ = 0;
  float blinkClock_ = 0;
  bool blink_ = false;
  bool blinkOff_ = false;
  int mainIndex_ = 0;
  int blackIndex_ = 0;
  float mainRect_[4] = {0, 0, 1, 1};
  float blackRect_[4] = {0, 0, 1, 1};
  int backIndex_ = 0;
  unsigned backColour_ = 0xFFFFFFFF;
  unsigned mainColour_ = 0xFFFFFFFF;
  unsigned blackColour_ = 0x00FFFFFF;
};

} // namespace


// Each level's scorers start without a running bar.
static void ResetBarGVars() {
  // BlinkTime and OnFinishAutoUpdate are not part of this reset and keep what was last set.
  gvBarValue.value = 0;
  gvAutoUpdateStopValue.value = 0;
  gvAutoUpdateSpeedFactor.value = 1.0f;
  gvIsAutoUpdatable.value = 0;
}

namespace {
const ScorerKind g_barKind("Bar", MakeScorerItem<BarScorer>, ResetBarGVars);
} // namespace
