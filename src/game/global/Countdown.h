#pragma once

// A repeating countdown whose first period ends at a random point, so that
// many countdowns created together do not all run out in the same frame.
class cCountdown {
public:
  explicit cCountdown(float period);
  virtual ~cCountdown() = default;
  virtual void Reload();
  bool Step(float step);
  bool Expired(float* length);
  void Finish();

  float remaining;
  float nextReload;
  float period;
};
