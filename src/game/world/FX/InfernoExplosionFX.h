#pragma once
#include "game/world/FX/PlainFX.h"

// The Inferno explosion (effect type 44); for now its object at the centre,
// which keeps what the explosion was started with.
class cFXInfernoExplosion : public cFXPlain {
public:
  static constexpr const char* kClassName = "cFXInfernoExplosion";
  void Start(const Vector3& point, float size, int bees, float extra) {
    centre = point;
    radius = size;
    bays = bees;
    this->extra = extra;
  }
  Vector3 centre{0, 0, 0};
  float radius = 0;
  int bays = 0;
  float extra = 0;
};
