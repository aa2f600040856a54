// The debris cloud: a standing cloud of debris left behind the ship; a ship
// that runs into it loses its motors for a while, a missile may fall.
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Countermeasures.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/filesys/AbstractFile.h"
#include "game/world/World.h"

using namespace weapon_callbacks;

GVarCallback gvCreateCloudFunc("CreateCloudFunc", 0, "", "Function to be called to create the cloud");
GVarCallback gvSetUpCloudFunc("SetUpCloudFunc", 0, "", "Function to be called to set up the cloud properties");
GVarInt gvCloudAmmoNeed("CloudAmmoNeed", 0, 20, "Cloud Ammo Need");
GVarFloat gvCloudRechargeTime("CloudRechargeTime", 0, 0.0f, "Cloud Recharge Time");
GVarFloat gvCloudLifeTime("CloudLifeTime", 0, 0.0f, "Cloud Life Time");
GVarString gvCloudFile("CloudFile", 0, "Models/Weapons/Cloud/Cloud.M3D", "default model for the Cloud");

namespace {

constexpr float kLongMotorDown = 100, kShortMotorDown = 5;

// A ship whose motors a cloud has stopped cannot release a cloud of its own until the count is
// back at zero.
bool MotorsUp(Car* ship) { return ship->MotorDCnt <= 0; }
float CloudStamp() { return gvCloudRechargeTime.value; }
// Set as the finishing step, after the set-up script, so the script cannot replace this callback.
void CloudFinish(Missile* field) { field->OnHitCallback().SetFunc("!CloudOnHit"); }

// One swarm member per unit of ammo, and no preparation before the set-up script.
const FieldKind kCloud = {"CloudFire", &gvCreateCloudFunc, &gvSetUpCloudFunc, &gvCloudIDAmmo, &gvCloudAmmoNeed, 1,
                          &gvCloudLifeTime, MotorsUp, CloudStamp, nullptr, CloudFinish};

void CloudFire(cAbstractFile* params) { DropFieldFrom(kCloud, params, "CloudFire"); }

void CloudOnHit(cAbstractFile* params) {
  FieldHit names;
  int flag = 0;
  if (!ReadFieldHit(params, "CloudOnHit", names, &flag)) return;
  // An empty hit name or a missing world counts as nothing struck.
  Entity* e = *names.hit && g_World ? g_World->FindEntity(names.hit) : nullptr;
  if (!e) return;
  if (e->IsType("Car")) {
    auto* ship = static_cast<Car*>(e);
    // Assigned, not added: repeated hits restart the count instead of piling up, and a hit without
    // the flag cuts a running 100 to 5.
    ship->MotorDCnt = flag ? kLongMotorDown : kShortMotorDown;
    ship->BoostDeact = true;
  } else if (e->IsType("Missile") && flag) {
    auto* missile = static_cast<Missile*>(e);
    missile->SetMoveType(Missile::Fall);
    // Each such hit leaves a fifth of the speed, so a second one leaves a twenty-fifth.
    missile->SetSwarmSpeed(missile->GetSwarmSpeed() * 0.2f);
  }
}

NativeCallback g_cloudCallbacks[] = {{"CloudFire", CloudFire}, {"CloudOnHit", CloudOnHit}};

} // namespace
