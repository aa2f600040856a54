#include "game/world/MapElement.h"
#include "game/world/MapElementKinds.h"

namespace {

// A lens flare over the map. It has no kind name and no model; the flare
// itself comes with the map effects.
class cFXLensFlare : public MapElement {
public:
  cFXLensFlare(const Vector3& position, const Vector3& angles) : MapElement(nullptr, position, angles) {}
};

} // namespace

MapElement* NewLensFlareElement(const Vector3& position, const Vector3& angles) {
  return new cFXLensFlare(position, angles);
}
