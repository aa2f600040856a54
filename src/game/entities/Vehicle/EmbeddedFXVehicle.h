#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/entities/EmbeddedFX.h"

class Car;
class cFXVehicleDamage;

// The embedded effect every ship owns, as far as its motors and effects use
// it: the shared glow system at the model's node "Dummy01", the muzzle-flash
// system at "Dummy02", and what the last frame saw of the ship (visible,
// targeted by user 0, its distance to the current camera).
class EmbeddedFXVehicle : public EmbeddedFX {
public:
  static constexpr const char* kFollowNode = "Dummy01";
  static constexpr const char* kFollowNode2 = "Dummy02";

  EmbeddedFXVehicle(Car* ship, bool traffic);
  void Stop() override;
  void Update(float step) override;
  void AfterTransform() override;
  void Enable(bool on) override { enabled_ = on; }
  // The damage effect that shows this frame's close-up of a targeted ship.
  void SetMotorFX(cFXVehicleDamage* damage) { motorFX_ = damage; }
  // Called by the ship's render: the close-up handed over, once.
  void RenderMotorFX();

  CEngParticles followSistPart;
  CEngParticles followSistPart2;
  // Model space point that the follow particles are placed relative to.
  Vector3 referencePoint{0, 0, 0};
  float camDistance = 0;
  bool visible = false;
  bool alwaysShow = false;
  bool targeted = false;
  bool traffic = false;
  float appearFade = 1;
  // Seconds since `visible` last changed.
  float visibilityTime = 0;

private:
  Car* ship_;
  cFXVehicleDamage* motorFX_ = nullptr;
  bool enabled_ = true;
};
