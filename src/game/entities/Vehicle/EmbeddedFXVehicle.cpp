#include "game/entities/Vehicle/EmbeddedFXVehicle.h"

#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/world/FX/VehicleDamage.h"
#include "game/world/World.h"

#include <cstring>

EmbeddedFXVehicle::EmbeddedFXVehicle(Car* ship, bool isTraffic) : traffic(isTraffic), ship_(ship) {
  CEngModel* model = ship->GetModel();
  if (!model->HasModel()) return;
  // A ship model without these systems shows no glow or muzzle flash; the
  // motors and weapons skip them.
  const int node = model->FindNode(kFollowNode);
  if (node < 0 || !followSistPart.Attach(model, node))
    LogError("ERROR : ship model '%s' has no particle system at %s: no engine glow\n", ship->GetModelName(),
             kFollowNode);
  const int node2 = model->FindNode(kFollowNode2);
  if (node2 >= 0) followSistPart2.Attach(model, node2);
  const int root = model->FindNode("DC_Root");
  if (root >= 0) model->GetNodePos(referencePoint, root, false);
}

void EmbeddedFXVehicle::RenderMotorFX() {
  cFXVehicleDamage* damage = motorFX_;
  motorFX_ = nullptr;
  if (damage && targeted) damage->RenderMotorModel();
}

void EmbeddedFXVehicle::Stop() {
  motorFX_ = nullptr;
  followSistPart.Detach();
  followSistPart2.Detach();
}

void EmbeddedFXVehicle::Update(float step) {
  appearFade = appearFade + step < 1 ? appearFade + step : 1;
  CEngModel* model = ship_->GetModel();
  if (!model->HasModel()) return;
  const bool now = model->IsVisible();
  visibilityTime = now == visible ? visibilityTime + step : 0;
  visible = now;
  Vector3 at, d;
  model->GetPos(at);
  camDistance = d.Sub(at, g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer())).Length();
  Entity* user = g_World->GetPlayer(0);
  targeted = user && user != ship_ && user->IsType("Car") &&
             std::strcmp(static_cast<Car*>(user)->Targets().GetTarget(), ship_->GetName()) == 0;
}

void EmbeddedFXVehicle::AfterTransform() {}

void CreateVehicleEmbeddedFX(Car* ship, bool traffic, EmbeddedFX** out) {
  *out = ship->GetModel()->HasModel() ? new EmbeddedFXVehicle(ship, traffic) : nullptr;
}
