#pragma once

// A repeating countdown whose first period ends at a random point, so that
// many countdowns created together do not all run out in the same frame.
class cCountdown {
public:
  explicit cCountdown(float period);
  virtual ~cCountdown() = default;
  virtual void Reload();
  // Step and Expired run for every countdown of every agent each frame:
  // built into the caller, with only the reload out of line.
  bool Step(float step) {
    remaining -= step;
    return remaining <= 0;
  }
  bool Expired(float* length) { return !(remaining > 0) && Expire(length); }
  void Finish();

  float remaining;
  float nextReload;
  float period;

private:
  // Ends a period that ran out: answers true.
  bool Expire(float* length);
};
