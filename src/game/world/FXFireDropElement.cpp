#include "game/world/MapElement.h"
#include "game/world/MapElementKinds.h"

namespace {

// A place where burning drops fall, known by its kind; it draws no model of
// its own, and its drops come with the map effects.
class cFXFireDrop : public MapElement {
public:
  cFXFireDrop(const char* kind, const Vector3& position, const Vector3& angles)
      : MapElement(kind, position, angles, NoModel{}) {}
};

} // namespace

MapElement* NewFireDropElement(const char* kind, const Vector3& position, const Vector3& angles) {
  return new cFXFireDrop(kind, position, angles);
}
