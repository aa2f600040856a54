// A mission clock shown as minutes and seconds: it steps one of four clock
// GVars by the world's time step while it is drawn, warns once below
// TimeWarning and reports the expiry.
#include "game/engine3d/screen/Fuente3.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/menu/Hud2D.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/ScorerTexts.h"
#include "game/world/World.h"

#include <cstdio>
#include <strings.h>

// For each of the four clocks a value of exactly 0 means stopped: Draw leaves it alone until
// something sets it again.
GVarFloat gvTimeToCancelCurrentMission("TimeToCancelCurrentMission", 0, 21.0f, "Seconds left to cancel the mission");
GVarFloat gvTimeToFinishCurrentMission("TimeToFinishCurrentMission", 0, 0.0f, "Seconds left to finish the mission");
GVarFloat gvTimeInactiveTimer("TimeInactiveTimer", 0, 121.0f, "Seconds left before inactivity cancels the mission");
GVarFloat gvTimeSpecialUseTimer("TimeSpecialUseTimer", 0, 0.0f, "A clock for the scripts' own uses");
// One threshold serves all four clocks, and it has to be set again before another warning can
// come.
GVarFloat gvTimeWarning("TimeWarning", 0, 31.0f, "Remaining time below which the timer warns; -1 after it warned");
// Standing still only stops the stepping; the warning and expiry tests in Draw still run.
GVarInt gvCounterType("CounterType", 0, 0, "0 timers count down, 1 up, 2 stand still");

namespace {

// The names, kClocks and kInactiveTimer share one index, so they must be reordered together;
// GetSetVar's loop also counts to 4.
constexpr const char* kTimerTypes[] = {"TimeToCancel", "TimeToFinish", "TimeInactive", "TimeSpecialUse"};
GVarFloat* const kClocks[] = {&gvTimeToCancelCurrentMission, &gvTimeToFinishCurrentMission, &gvTimeInactiveTimer,
                              &gvTimeSpecialUseTimer};
constexpr int kInactiveTimer = 2;

class TimerScorer : public AbstractTextScorer {
public:
  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override {
    if (set && txt) {
      // A null text counts as empty, which clears no timer type: it matches no name and is logged.
      const char* value = *txt ? *txt : "";
      if (!strcasecmp(varName, "OnTimeExpired")) return onTimeExpired_.SetFunc(value), VAR_TEXT;
      if (!strcasecmp(varName, "OnTimeWarning")) return onTimeWarning_.SetFunc(value), VAR_TEXT;
      if (!strcasecmp(varName, "TimerType")) {
        for (int i = 0; i < 4; ++i)
          if (!strcasecmp(value, kTimerTypes[i])) {
            timerType_ = i;
            return VAR_TEXT;
          }
        LogError("ERROR: TimerType '%s' is none of TimeToCancel, TimeToFinish, TimeInactive, TimeSpecialUse\n",
                 value);
        return VAR_TEXT;
      }
    }
    return AbstractTextScorer::GetSetVar(varName, set, txt, number, integer);
  }

  void Draw(int) override {
    // The clock is a global variable, so every item drawn with the same type steps it once more
    // per frame.
    GVarFloat& clock = *kClocks[timerType_];
    float t = clock.value;
    // Expiry stores 0, so the next draw stops here and the expiry callback is not repeated.
    if (t == 0) return;
    const float step = g_World ? g_World->Clock().GetDeltaTime() : 0;
    if (gvCounterType.value == 0) {
      t -= step;
      // Clamped to exactly 0 because the tests for a stopped and an expired clock compare for
      // equality.
      if (t <= 0) t = 0;
    } else if (gvCounterType.value == 1) {
      t += step;
    }
    // The inactivity clock runs and reports like the others but is never shown.
    if (timerType_ != kInactiveTimer) {
      // The factor is 1/60 and fractions are cut off: 125.7 s gives 2 minutes and 5 seconds, shown
      // as 02:05.
      const int minutes = static_cast<int>(t * 0.016666668f);
      const int seconds = static_cast<int>(t - minutes * 60);
      char shown[32];
      snprintf(shown, sizeof shown, "%.2d:%.2d", minutes, seconds);
      HudOut().Print(font, x, y, FONT_ALIGN_CENTER, colour, true, shown);
    }
    // Stored before the callbacks run, so a script that sets the clock in one of them is not
    // overwritten.
    if (!clock.IsReadOnly()) clock.value = t;
    if (gvTimeWarning.value > t) {
      // Set before the callback too, which lets the script choose a new threshold there.
      if (!gvTimeWarning.IsReadOnly()) gvTimeWarning.value = -1;
      onTimeWarning_.Execute();
    }
    if (t == 0) onTimeExpired_.Execute();
  }

private:
  // Always one of the four: a name outside them is logged and not taken.
  int timerType_ = 0;
  cPy_Function onTimeExpired_;
  cPy_Function onTimeWarning_;
};

} // namespace

namespace {
const ScorerKind g_timerKind("Timer", MakeScorerItem<TimerScorer>);
} // namespace
