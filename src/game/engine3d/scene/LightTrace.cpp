#include "game/engine3d/scene/LightTrace.h"

#include "game/engine3d/collision/RunningWorld.h"
#include "game/engine3d/collision/Suelo.h"

// Without a running world (a menu, a model viewer) nothing stands between an
// object and its lights.
bool light_line_blocked(const Vector3& from, const Vector3& to) {
  if (!RunningWorldFloor()) return false;
  return check_line_world(&from, &to, nullptr, 0.0f, nullptr);
}
