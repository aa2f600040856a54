/*
 * Records which keys are down, after mapping twin keys to one code.
 */
#include "game/engine3d/core/EngineKeys.h"

unsigned char EngineKeyTable[kEngineKeyCount] = {};

namespace {

constexpr int kRightShift = 0x36, kLeftShift = 0x2A;
constexpr int kRightCtrl = 0x9D;
constexpr int kKeypadEnter = 0x9C, kEnter = 0x1C;

} // namespace

void engine_key_event(int code, bool down) {
  if (code == kRightShift) code = kLeftShift;
  if (code == kRightCtrl) code = kEngineKeyCtrl;
  if (code == kKeypadEnter) code = kEnter;
  // Codes outside 0 to 255 would write beyond the table.
  if (code < 0 || code >= kEngineKeyCount) return;
  EngineKeyTable[code] = down ? 1 : 0;
}
