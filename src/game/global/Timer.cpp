#include "game/global/Timer.h"

#include "game/global/Log.h"

#include <cfloat>

void cTimer::SetSpeed(float NewSpeed) {
  // Speeds come from settings and scripts: one that is no speed is refused.
  if (!(NewSpeed >= 0.0f && NewSpeed <= FLT_MAX)) {
    LogError("ERROR: clock speed %g refused: the speed stays %g\n", double(NewSpeed), double(speed_));
    return;
  }
  speed_ = fadeStartSpeed_ = NewSpeed;
}

void cTimer::Update(float realStep) {
  if (realTime_ == -1.0f) realTime_ = 0.0f;
  prevRealTime_ = realTime_;
  realTime_ += realStep;
  step_ = realStep * speed_;
  time_ += step_;
  if (fadeLeft_ == 0.0f) return;
  fadeLeft_ -= step_;
  if (fadeLeft_ < 0.0f) {
    // The fade is over; its end speed takes effect from the next step.
    fadeLeft_ = 0.0f;
    speed_ = fadeStartSpeed_ = targetSpeed_;
    return;
  }
  float r = fadeLeft_ / fadeLength_;
  speed_ = (1.0f - r) * targetSpeed_ + r * fadeStartSpeed_;
}
