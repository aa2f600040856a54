#pragma once

// The scaled clock of the game world (and of single objects): real time runs
// in, scaled time comes out at the current speed. The speed can be set at once
// or faded linearly to a target over a length of scaled time.
class cTimer {
public:
  void Update(float realStep);

  float GetDeltaTime() const { return step_; }
  float GetTime() const { return time_; }
  void SetTime(float t) { time_ = t; }
  float GetRealTime() const { return realTime_; }

  float GetSpeed() const { return speed_; }
  void SetSpeed(float speed);
  float GetTargetSpeed() const { return targetSpeed_; }
  void SetTargetSpeed(float speed) { targetSpeed_ = speed; }
  float GetSpeedFadeTime() const { return fadeLength_; }
  // Starts a fade of that length towards the target speed.
  void SetSpeedFadeTime(float length) { fadeLength_ = fadeLeft_ = length; }
  float GetRemainingFadeTime() const { return fadeLeft_; }

private:
  float realTime_ = -1.0f; // -1 marks a clock never updated
  float prevRealTime_ = 0.0f;
  float time_ = 0.0f;
  float step_ = 0.0f;
  float speed_ = 1.0f;
  float fadeStartSpeed_ = 1.0f;
  float targetSpeed_ = 1.0f;
  float fadeLeft_ = 0.0f;
  float fadeLength_ = 1.0f;
};
