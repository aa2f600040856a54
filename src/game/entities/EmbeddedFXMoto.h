#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/global/Maths3D.h"

// The embedded effect of a motorbike: its engine trails, driven by a power
// of 0 to 1 and a second intensity.
class EmbeddedFXMoto : public EmbeddedFX {
public:
  // The world position of the first engine node.
  virtual Vector3& GetEnginePos(Vector3& out) = 0;
  virtual void SetEngine(float power, float secondIntensity) = 0;
};
