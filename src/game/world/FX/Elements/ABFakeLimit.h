#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Elements/ElementParts.h"

class Obj;

extern GVarFloat gvFXABFakeLimitRadius;       // "FXABFakeLimitRadius"
extern GVarFloat gvFXABFakeLimitDistLighting; // "FXABFakeLimitDistLighting"
extern GVarFloat gvFXABFakeLimitQuakeFactor;  // "FXABFakeLimitQuakeFactor"
extern GVarFloat gvFXABFakeLimitQuakeTime;    // "FXABFakeLimitQuakeTime"

// The spherical limit of a bounded zone: four turning rings of arcs around
// the zone's centre ("DM_Mission_Centre"); while the player's ship is inside
// the warning band near the limit, the camera shakes, the ship is tinted, a
// wall of glowing points shows where it faces the limit and lightning
// strikes it.
class cFXABFakeLimit : public FXElement {
public:
  static constexpr int kBolts = 10;
  static constexpr int kRings = 4;
  static constexpr int kArcs = 14;
  static constexpr int kWallPoints = 144;

  struct Bolt {
    float time = 0, widthFactor = 0;
    Vector3 anchor{0, 0, 0}, mid[2] = {};
  };

  using FXElement::FXElement;
  ~cFXABFakeLimit() override;
  bool Init() override;
  void Update(float dt) override;

  // The warning depth of a ship at distance d from the centre: 0 up to the
  // band, 1 at the limit.
  static float Depth(float d);
  // The ship's tint at depth f: (2 - f) f f.
  static float Tint(float f) { return (2 - f) * f * f; }

  Vector3 centre{0, 0, 0};
  CEngParticles glows, wall;
  Bolt bolts[kBolts];
  CEngTrails boltTrails[kBolts];
  float ringAngle[kRings] = {};
  CEngTrails arcs[kRings * kArcs];

private:
  void Rings(float dt);
  void ClearBolts();
  void Ship(Obj* ship, float dt);
  void Wall(float f, const Vector3& facing);
  void Bolts(Obj* ship, float f, float d, const Vector3& n, float dt);
};
