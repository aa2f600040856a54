#include "game/global/Countdown.h"

#include "game/global/Random.h"

cCountdown::cCountdown(float p) : remaining(0), nextReload(p), period(p) {
  remaining = -(static_cast<float>(Random15() & 0x7FFF) / 32767.0f) * period;
  // Called directly: a derived class's reload is not in place yet.
  cCountdown::Reload();
}

void cCountdown::Reload() {
  remaining += nextReload;
  nextReload = period;
}

bool cCountdown::Expire(float* length) {
  if (length) *length = nextReload;
  Reload();
  return true;
}

void cCountdown::Finish() {
  if (remaining > 0.001f) {
    nextReload -= remaining;
    remaining = 0;
  }
}
