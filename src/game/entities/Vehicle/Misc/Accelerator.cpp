// An accelerator pad flings a ship that enters it while its pilot thrusts or
// strafes along the pad's forward axis, the way the ship was already going.
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/CallParams.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Ships/VehicleAccelerator.h"
#include "game/world/World.h"

#include <cmath>

namespace {

constexpr float kFlingSpeed = 28000;
constexpr float kEasyAIFlingSpeed = 22400;
constexpr float kFlingQuakeFactor = 1e-8f;
constexpr float kFlingQuakeTime = 0.35f;

void AcceleratorOnEnter(cAbstractFile* params) {
  char padName[128] = "", shipName[128] = "";
  CallParams in(params, "AcceleratorOnEnter");
  in.Name(padName);
  in.Name(shipName);
  if (!in.Complete() || !g_World) return;
  Entity* entering = g_World->FindEntity(shipName);
  if (!entering || !entering->IsType("Car")) return;
  Car& ship = *static_cast<Car*>(entering);
  if (std::fabs(ship.Control().Acc) < 0.5f && std::fabs(ship.Control().Str) < 0.5f) return;
  Entity* pad = g_World->FindEntity(padName);
  if (!pad || !pad->IsType("Obj")) return;
  if (ship.Traffic().IsActive()) return;
  const float speed = IsEasyMode() && ship.GetAI() ? kEasyAIFlingSpeed : kFlingSpeed;
  Vector3 angles, velocity, fling;
  static_cast<Obj*>(pad)->GetAng(angles);
  rotate_euler(fling, Vector3{0, 0, speed}, angles);
  ship.GetVel(velocity);
  if (Vector3::Dot(fling, velocity) <= 0) fling.Scale(fling, -1);
  ship.SetVel(fling);
  // The client flying the ship takes the new velocity over.
  ship.SetForceVel(true);
  ship.AvoidCrash();
  StartVehicleAccelerator(&ship);
  FCam* camera = ship.followCam;
  if (ship.GetUserIndex() != -1 && camera && camera->QuakeTime <= 0) {
    camera->QuakeFactor = kFlingQuakeFactor;
    camera->QuakeTime = kFlingQuakeTime;
  }
}

} // namespace

namespace {
NativeCallback g_acceleratorCallback("AcceleratorOnEnter", AcceleratorOnEnter);
} // namespace
