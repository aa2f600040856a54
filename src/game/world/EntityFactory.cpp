/*
 * Keeps a list of type names with their makers, filled by `EntityType` constructors and searched
 * in order by `MakeEntityOfType`.
 */
#include "game/world/EntityFactory.h"

#include <strings.h>
#include <vector>

namespace {

struct EntityKind {
  const char* type;
  EntityType::Make make;
};

// A function-local static exists from its first use, so registrations during static initialisation
// work in whatever order the sources start.
std::vector<EntityKind>& EntityKinds() {
  static std::vector<EntityKind> kinds;
  return kinds;
}

} // namespace

EntityType::EntityType(const char* type, Make make) { EntityKinds().push_back({type, make}); }

Entity* MakeEntityOfType(const char* type, const char* name, float x, float y, float z) {
  if (!type) return nullptr;
  for (const EntityKind& kind : EntityKinds())
    if (strcasecmp(kind.type, type) == 0) return kind.make(name, x, y, z);
  return nullptr;
}
