/*
 * Configures an engine lens flare once, at construction, and pairs its kind name with the function
 * that builds it.
 */
#include "game/world/FX/Elements/FXLensFlareElement.h"
#include "game/world/MapElement.h"


cFXLensFlare::cFXLensFlare(const Vector3& position, const Vector3& angles) : MapElement(nullptr, position, angles) {
  flare.SetType(0);
  flare.SetPos(position);
  flare.SetIntensity(0.65f);
  flare.SetDirectional(true);
  flare.SetOcclusionTime(0.3f);
  flare.SetActive(true);
}

static MapElement* NewLensFlareElement(const Vector3& position, const Vector3& angles) {
  return new cFXLensFlare(position, angles);
}

namespace {
// The lambda drops the kind name, since the constructor passes nullptr to MapElement in its place.
const MapElementKind g_lensFlareKind(
    "FXLensFlare", [](const char*, const Vector3& position, const Vector3& angles) { return NewLensFlareElement(position, angles); });
} // namespace
