/*
 * Polls three keys for whatever blocks the game loop: one call reads the held state, another adds
 * presses recorded since they were last taken, and the third waits for release and discards those
 * presses.
 */
#include "game/engine3d/frame/SkipKeys.h"

#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/input/InputDevices.h"

namespace {

constexpr int kSkipKeys[] = {0x01, 0x1C, 0x39};  // Escape, Enter, Space

}  // namespace

bool SkipKeyDown() {
  PumpKeyboardEvents();
  unsigned char keys[256];
  if (!ReadKeyboardState(keys)) return false;
  for (int key : kSkipKeys)
    if (keys[key] & 0x80) return true;
  return false;
}

bool SkipKeyPressed() {
  bool down = SkipKeyDown();
  bool pressed = false;
  // TakeKeyPress stands left of the || so that it runs for all three keys; a press left behind
  // would count at the next call.
  for (int key : kSkipKeys) pressed = TakeKeyPress(key) || pressed;
  return down || pressed;
}

void WaitSkipKeysReleased(int limitMs) {
  uint32_t start = TickCountMs();
  while (SkipKeyDown() && int(TickCountMs() - start) < limitMs) SleepMilliseconds(10);
  for (int key : kSkipKeys) TakeKeyPress(key);
}
