#pragma once
#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

class Car;
class GVarFloat;
class GVarString;
class PoliceSiren;
class cFXVehicleDamage;

extern GVarString gvFXVehicleEmbeddedFile;  // "FXVehicleEmbeddedFile"
extern GVarString gvFXTrafficEmbeddedFile;  // "FXTrafficEmbeddedFile"

// The embedded effect every ship owns: a follow model with particle systems
// drawn where the ship is (its engine glows and muzzle flashes use them),
// the appear fade of ships placed near the camera, a police ship's siren and
// the second effect of the probe and election ships. It also hands the
// close-up of the first player's target to the ship's render.
class EmbeddedFXVehicle : public EmbeddedFX {
public:
  ~EmbeddedFXVehicle() override;
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override;
  void Enable(bool active) override;
  void SetTraffic(bool on) { traffic = on; }
  // Binds to the ship; false (logged) when its model lacks "DC_Root".
  bool Attach(Car* ship);
  void StartAppear();
  // Called by the ship's render after the ship and its pilot are drawn.
  void Render();
  // The damage effect that shows this frame's close-up of a targeted ship.
  void SetMotorFX(cFXVehicleDamage* damage) { motorFX_ = damage; }

  Car* GetOwner() const { return ship_; }
  CEngModel& FollowModel() { return followModel_; }
  PoliceSiren* Siren() const { return siren_; }
  EmbeddedFX* OtherEmbeddedFX() const { return other_; }
  bool IsAppearing() const { return appearing_; }

  float camDistance = 0;
  FXParticles followSistPart;
  FXParticles followSistPart2;
  // The follow model is in the render list.
  bool visible = false;
  bool targeted = false;
  bool traffic = false;
  // Muzzle flashes show even when the ship's model was not seen.
  bool alwaysShow = false;
  // 0 invisible .. 1 fully there.
  float appearFade = 1;
  // Seconds since the follow model was last shown or hidden.
  float visibilityTime = 0;
  // The static position of the ship model's "DC_Root".
  Vector3 referencePoint{0, 0, 0};

private:
  void ShowFollow(bool show);
  void Appear(CEngModel* model);
  void AttachSecond(Car* ship);

  Car* ship_ = nullptr;
  CEngModel followModel_;
  bool appearing_ = false;
  cFXVehicleDamage* motorFX_ = nullptr;
  PoliceSiren* siren_ = nullptr;
  EmbeddedFX* other_ = nullptr;
};

// The render effect that fades a ship in.
constexpr int kRenderAppear = 3;
