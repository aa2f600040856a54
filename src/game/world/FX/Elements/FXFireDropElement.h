#pragma once
#include "game/world/FX/Elements/ElementParts.h"

extern GVarFloat gvFXElementsFireDropMaxDist;   // "FXElementsFireDropMaxDist"
extern GVarFloat gvFXElementsFireDropRateAtt;   // "FXElementsFireDropRateAtt"
extern GVarString gvFXElementsFireDropSound;    // "FXElementsFireDropSound"
extern GVarFloat gvFXElementsFireDropSoundAttEnd; // "FXElementsFireDropSoundAttEnd"

// Fire dripping from a map element in cycles: a fall of 0.9 to 2.9 s in
// which three families of flames drip, a pause, then an ignition burst with
// its sound. Far from the camera it drips more sparsely, beyond its maximum
// distance not at all, and unseen it stands still.
class cFXFireDrop : public FXElement {
public:
  cFXFireDrop(const char* kind, const Vector3& position, const Vector3& angles);
  ~cFXFireDrop() override;
  bool Init() override;
  void Update(float dt) override;

  // The emission interval of family 0 (A), 1 (B) or 2 (C) at rate factor r.
  static float Interval(int family, float r);

  CEngParticles particles;
  bool near = false;
  float fall = 0, pause = 0;
  float accumulators[3] = {};
  float scale = 6.0f, size = 9.5f, speed = 1150, area = 120, life = 1.9f;
  // The rate factor of the last update that emitted.
  float rate = 1;

private:
  void Burst();
  void Family(int family, float delay);
};
