#include "game/world/MapElement.h"
#include "game/world/MapElementKinds.h"

namespace {

// A lightning strike of the map, known by its kind; it draws no model of its
// own, and its bolts come with the map effects.
class cFXLighting : public MapElement {
public:
  cFXLighting(const char* kind, const Vector3& position, const Vector3& angles)
      : MapElement(kind, position, angles, NoModel{}) {}
};

} // namespace

MapElement* NewLightningElement(const char* kind, const Vector3& position, const Vector3& angles) {
  return new cFXLighting(kind, position, angles);
}
