#pragma once
#include "game/engine3d/OlvexEngLensFlares.h"
#include "game/world/MapElement.h"

// A lens flare shining at its dummy (preset 0, intensity 0.65, directional,
// occlusion tested every 0.3 s). It has no model; the engine draws the flare.
class cFXLensFlare : public MapElement {
public:
  cFXLensFlare(const Vector3& position, const Vector3& angles);

  CEngLensFlare flare;
};
