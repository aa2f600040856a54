#pragma once
#include "game/engine3d/OlvexEngLensFlares.h"
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Frame/FXBase.h"

class WalkChar;

// Betty's blow on the ground (effect type 87, 1.9 s): a white flash and
// rising sparks at the hit point until 0.8 s, a burning ring that spreads
// outward until 1.45 s with the half between Betty and the camera left out,
// a ring on the ground until 1.05 s, flying debris until 0.75 s, a
// distortion wave and a lens flare.
class cFXBettyAttack : public FXBase {
public:
  static constexpr const char* kClassName = "cFXBettyAttack";
  static constexpr int kSparks = 30, kRingPoints = 60, kGroundPoints = 27, kDebris = 25;
  // The main system's slots: the flash at 0, the sparks below the ring.
  static constexpr int kMainSlots = kRingPoints + kSparks + 1, kDistortionSlots = kRingPoints;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // Betty without a model is refused (logged).
  void SetBetty(WalkChar* betty);
  // The blow at the hit point: the flash burst. Without Betty it is refused
  // (logged) and the effect ends at its next frame.
  void Start(float x, float y, float z);

  EntityLink owner{this};
  CEngParticles particles, distortion;
  float clock = 0, previous = 0;
  Vector3 hit{0, 0, 0};
  CEngTrails sparks[2];
  float radius = 0;
  CEngTrails rings[4];
  CEngTrails ground;
  CEngLensFlare flare;

private:
  // What one frame's pieces share.
  struct Frame {
    Vector3 betty;      // her position
    Vector3 view;       // from the camera to her
    float viewLengthSq; // of the view on the ground plane
    float dt;
  };
  // Whether the yaw from a point to Betty lies at least a margin (given by
  // its cosine) away from the yaw from the camera to her: the point is not
  // between her and the camera.
  static bool AwayFromView(const Frame& f, const Vector3& point, float cosMargin);
  void Sparks(float u);
  void Ring(const Frame& f, float u);
  void Ground(float u);
  void Debris(const Frame& f, float u);
  void DistortionFlash();
  void Flare();
};
