#include "game/global/Timer.h"

#include "game/global/Check.h"

void cTimer::SetSpeed(float NewSpeed) {
  Check(NewSpeed>=0.0f);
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
