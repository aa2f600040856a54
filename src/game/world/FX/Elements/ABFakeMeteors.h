#pragma once
#include "game/world/FX/Elements/ElementParts.h"

// 500 meteor sprites flying along a long curve through the sky of a level
// in a bounded zone: 250 in the particle system at "Dummy01", 250 in the one
// at "Dummy02". Each restarts with a new offset and speed at the path's end.
class cFXABFakeMeteors : public FXElement {
public:
  static constexpr int kMeteors = 500;
  static constexpr int kPerSystem = 250;

  struct Meteor {
    float u = -1, speed = 0;
    Vector3 offset{0, 0, 0};
    float size = 0, angle = 0, spin = 0, phase = 0, phaseSpeed = 0;
  };

  using FXElement::FXElement;
  ~cFXABFakeMeteors() override;
  bool Init() override;
  void Update(float dt) override;

  // The top byte of a meteor at progress u (fading in and out at the ends).
  static int TopByte(float u);

  Meteor meteors[kMeteors];
  CEngParticles systems[2];

private:
  static void Restart(Meteor& m);
};
