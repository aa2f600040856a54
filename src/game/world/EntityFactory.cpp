#include "game/world/EntityFactory.h"

#include "game/entities/Camera/Cam.h"
#include "game/entities/Camera/CamPath.h"
#include "game/entities/Entity.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Game/Item.h"
#include "game/entities/Obj.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Char/WalkChar.h"
#include "game/entities/WithLife.h"

#include <strings.h>

namespace {

template <class T>
Entity* Make(const char* name, float x, float y, float z) {
  return new T(name, x, y, z);
}

struct EntityKind {
  const char* type;
  Entity* (*make)(const char* name, float x, float y, float z);
};

// One row per kind the world can make, in the order the names are tried;
// the other kinds join as they are built.
const EntityKind kKinds[] = {
    {"Entity", Make<Entity>},
    {"CamPath", Make<CamPath>},
    {"WalkChar", Make<WalkChar>},
    {"Car", Make<Car>},
    {"Cam", Make<Cam>},
    {"FCam", Make<FCam>},
    {"Missile", Make<Missile>},
    {"item", Make<item>},
    {"WithLife", Make<WithLife>},
    {"Obj", Make<Obj>},
};

} // namespace

Entity* MakeEntityOfType(const char* type, const char* name, float x, float y, float z) {
  if (!type) return nullptr;
  for (const EntityKind& kind : kKinds)
    if (strcasecmp(kind.type, type) == 0) return kind.make(name, x, y, z);
  return nullptr;
}
