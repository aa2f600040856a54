// Until the world has collision nothing stands between an object and a
// light.
#include "game/engine3d/scene/LightTrace.h"

bool light_line_blocked(const Vector3&, const Vector3&) { return false; }
