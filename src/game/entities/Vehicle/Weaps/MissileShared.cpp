/*
 * Refuses numbers that are not finite and keeps one short list of touched names for all missiles.
 * UpdateInOut clears the list, runs its query and copies the names out before its callbacks can
 * start another.
 */
#include "game/entities/Vehicle/Weaps/MissileShared.h"

#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <cmath>
#include <cstring>

namespace missile_detail {

namespace {

// UpdateInOut copies Missile::kTextSize bytes from a slot, so the two sizes must agree.
char g_touches[kTouchSlots][128];

} // namespace

bool Finite(float value, const char* missile, const char* what) {
  if (std::isfinite(value)) return true;
  LogError("ERROR: '%s': %s %f refused, it is no number\n", missile, what, value);
  return false;
}

bool Finite(const Vector3& v, const char* missile, const char* what) {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  LogError("ERROR: '%s': %s (%f, %f, %f) refused, it is no number\n", missile, what, v.x, v.y, v.z);
  return false;
}

void ClearTouches() {
  for (char* slot : g_touches) *slot = 0;
}

// Once the slots are full, further names are dropped silently.
void Touch(const char* entityName) {
  for (char* slot : g_touches)
    if (!*slot) {
      StrCopy(slot, entityName, 128);
      return;
    }
}

bool Touched(const char* entityName) {
  for (const char* slot : g_touches)
    if (*slot && std::strcmp(slot, entityName) == 0) return true;
  return false;
}

const char* TouchAt(int slot) { return g_touches[slot]; }

} // namespace missile_detail
