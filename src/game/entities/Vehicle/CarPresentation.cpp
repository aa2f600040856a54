// The ship as shown: the smoothing of its presentation values, the float,
// tilt and tumble of its model, and its user's camera feel.
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "game/global/Random.h"
#include "game/menu/ScreenEffects.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

GVarFloat gvLoRacerFov("LoRacerFov", 2, 80.0f, "Camera Field of view in racing conditions. (stoped)");
GVarFloat gvHiRacerFov("HiRacerFov", 2, 105.0f, "Camera Field of view in racing conditions. (terminal velocity)");
GVarFloat gvFXVehicleFloatingFactor("FXVehicleFloatingFactor", 0, 1.0f, "Factor of floating Movement of the ship.");
GVarInt gvVehicleEditingMode("VehicleEditingMode", 0, 0, "1 to set the vehicle entities in editing mode.");
GVarFloat gvFxSpeedVariation("FxSpeedVariation", 0, 4.0f, "Speed of variation of Speed FX");
GVarFloat gvFxAngVariation("FxAngVariation", 0, 4.0f, "Speed of variation of Angle FX");
GVarFloat gvFxVelVariation("FxVelVariation", 0, 6.0f, "Speed of variation of Velocity FX");
GVarFloat gvFxAccVariation("FxAccVariation", 0, 6.0f, "Speed of variation of Acceleration FX");
GVarFloat gvFxBoostTimeDuration("FxBoostTimeDuration", 0, 2.0f, "Time of the boost FX");
GVarFloat gvMotorTrustRotationX("MotorTrustRotationX", 0, 0.25f, "Rotation X Speed produced by the motor trust");
GVarFloat gvMotorTrustRotationY("MotorTrustRotationY", 0, 0.25f, "Rotation Y Speed produced by the motor trust");
GVarFloat gvPilotViewDist("PilotViewDist", 0, 22000.0f, "Maximun Distance for show the Ship Pilot");

namespace {

// Speed at which the engine response uses only the boost time. The idle float gets there sooner:
// its factor stops shrinking at half this speed, 8400.
constexpr float kSpeedFxScale = 16800;
// FxSpeed at which the field of view reaches gvHiRacerFov. Nothing clamps the ratio, so a faster
// ship widens the view further.
constexpr float kTopSpeed = 28000;
constexpr float kWobbleAngle = 0.0397887f;

// Per component: towards the target by at most |difference| x rate.
void Smooth(Vector3& value, const Vector3& target, float rate) {
  // The step is a share of the gap still left, so the value eases in. With a gap of 10 and a rate
  // of 0.25 the step is 2.5, and the next one is 1.875.
  MoveTowards(value.x, target.x, std::fabs(target.x - value.x) * rate);
  MoveTowards(value.y, target.y, std::fabs(target.y - value.y) * rate);
  MoveTowards(value.z, target.z, std::fabs(target.z - value.z) * rate);
}

} // namespace

bool Car::IsParked() { return move.HasArrived(); }

// The cast is unchecked, so effect must hold either null or an EmbeddedFXVehicle.
EmbeddedFXVehicle* Car::VehicleFX() { return static_cast<EmbeddedFXVehicle*>(effect); }

void Car::StartAppearEffect() {
  if (EmbeddedFXVehicle* fx = VehicleFX()) fx->StartAppear();
}

// The order of the steps matters. FxAng is smoothed first because the local velocity is measured
// in its frame, and the acceleration is then taken from the change in the smoothed velocity.
void Car::UpdateFxState(float dt) {
  const float q = std::min(Speed / kSpeedFxScale, 1.0f);
  // Response time blended by speed. At speed 8400 q is 0.5, so times of 1 and 0.5 give a span of
  // 0.75 seconds for a change of 1.
  const float span = (1 - q) * FxEngineTime + q * FxBoostEngineTime;
  // Both response times 0: the values snap.
  const float re = span > 0 ? dt / span : 1e30f;
  MoveTowards(FxStrafe, control_.Str * 0.5f, re);
  // Reverse thrust shows at half strength: a control of -1 aims for -0.5, while +1 aims for 1.
  MoveTowards(FxThrust, control_.Acc <= 0 ? control_.Acc * 0.5f : control_.Acc, re);
  MoveTowards(FxAtmosphere, position.y <= gvAtmosphereLimit ? 1.0f : 0.0f, 2 * dt);
  // On a network client an active ship is present. Elsewhere, one that is both moving and arrived
  // counts as absent and fades out over a second.
  const bool present = active && (NetIsClient() || !move.IsMoving() || !move.HasArrived());
  MoveTowards(FxPresence, present ? 1.0f : 0.0f, dt);
  MoveTowards(FxSpeed, Speed, std::fabs(Speed - FxSpeed) * gvFxSpeedVariation * dt);
  const float boostSpan = gvFxBoostTimeDuration;
  // A boost level of 1 drains to 0 over gvFxBoostTimeDuration seconds. A duration of 0 clears it
  // at once and avoids the division.
  BoostFxLevel = boostSpan > 0 ? std::max(BoostFxLevel - dt / boostSpan, 0.0f) : 0.0f;
  Vector3 diff;
  diff.Sub(angles, FxAng);
  WrapAngles(diff);
  // The target is the current angle plus the wrapped difference, so the smoothing takes the short
  // way round. Aiming at the raw angles could swing the ship through almost a full turn.
  const Vector3 target = Vector3().Add(FxAng, diff);
  Smooth(FxAng, target, gvFxAngVariation * dt);
  MoveTowards(FxAngVel.x, angVel.x, 12.566371f * dt);
  MoveTowards(FxAngVel.y, angVel.y, 12.566371f * dt);
  MoveTowards(FxAngVel.z, angVel.z, 12.566371f * dt);
  Vector3 local = velocity;
  // The roll is left at 0, so rolling the ship does not mix its sideways and vertical velocity.
  InverseRotateEuler(local, Vector3{FxAng.x, FxAng.y, 0});
  const Vector3 previous = FxLocalVel;
  Smooth(FxLocalVel, local, gvFxVelVariation * dt);
  // Dividing by a tiny frame time would make the acceleration spike, so on such frames it keeps
  // its last value.
  if (dt > 0.001f) {
    Vector3 acc;
    acc.Sub(FxLocalVel, previous).Scale(acc, 1 / dt);
    Smooth(FxLocalAcc, acc, gvFxAccVariation * dt);
  }
}

// Uses followCam without a check, so the caller must make sure that it is set.
void Car::UpdateUserCamera() {
  FCam* cam = followCam;
  cam->Shake = RandomInRange(-BoostFxLevel, BoostFxLevel) * 0.0125f;
  // In degrees until the next line. With the default 80 and 105, an FxSpeed of 14000 gives 92.5.
  const float fov = gvLoRacerFov + (gvHiRacerFov - gvLoRacerFov) * FxSpeed / kTopSpeed;
  cam->EngineCamera().fov = static_cast<float>(fov * kDegToRad);
  cam->CamDist = UsrControl == 1 ? gvVehicleCamDist2 : gvVehicleCamDist;
  cam->CamAng = -0.2617994f;
  // The stronger of quake and boost wins; they do not add up. A QuakeTime of 0.05 gives 0.2, so a
  // boost level of 0.5, giving 0.4, sets the blur.
  gvMotionBlurFactorEnd = std::max(std::min(4 * cam->QuakeTime, 0.35f), 0.8f * BoostFxLevel);
  gvMotionBlurFactorBegin = 0;
  gvMotionBlurOffVar = 0;
  gvMotionBlurTime = 0;
  gvMotionBlurEndTime = 0;
}

// Builds the model's transform from the display values without changing them, so it can run
// several times in a frame. RenderModel relies on this.
void Car::UpdateModelTransform() {
  const float limits = gvTopLimit - gvAtmosphereLimit;
  // Height as a fraction: 0 at the atmosphere limit, 1 at the top limit. If the limits are equal
  // it becomes a step, avoiding a division by zero.
  const float h = limits != 0 ? (position.y - gvAtmosphereLimit) / limits : (position.y > gvAtmosphereLimit ? 1.0f : 0.0f);
  const float t = clock.GetTime() + FxPhase;
  Vector3 a = FixedModel ? Vector3{0, 0, 0} : displayAng;
  Vector3 p = displayPos;
  // The tumble grows with height up to the top limit. It applies to a FixedModel too, whose
  // display angles were dropped above.
  if (h > 0) {
    const float k = std::min(h, 1.0f);
    a.x += 2 * k * std::sin(0.6f * t);
    a.y += 1.6f * k * std::sin(0.5f * t);
    a.z += 1.1f * k * std::sin(0.7f * t);
  }
  if (followCam && UsrControl != -1) UpdateUserCamera();
  const bool parkedInView = IsParked() && model.HasModel() && model.IsVisible();
  if (FixedModel || followCam || parkedInView) {
    // Slower ships float more. At speed 4200 the factor is 0.75, so with a floating factor of 1
    // the position sways by up to 7.5.
    const float c = std::max(1 - Speed / kSpeedFxScale, 0.5f) *
                    (gvVehicleEditingMode.value ? 0.2f : static_cast<float>(gvFXVehicleFloatingFactor));
    p.x += 10 * c * std::sin(0.9f * t);
    p.y += 10 * c * std::sin(t);
    p.z += 10 * c * std::sin(1.1f * t);
    a.z += kWobbleAngle * c * std::sin(2 * t);
    a.x += kWobbleAngle * c * std::sin(1.7f * t);
    a.y += kWobbleAngle * c * std::sin(2.3f * t);
    // The atan bounds the lean, so even a huge acceleration gives less than a quarter turn before
    // the scaling.
    a.x += std::atan(FxLocalAcc.z / kSpeedFxScale) * VerticalBalance * gvMotorTrustRotationY;
    a.z += std::atan(-FxLocalAcc.x / kSpeedFxScale) * VerticalBalance * gvMotorTrustRotationX;
  }
  if (model.HasModel()) {
    model.SetAngles(a);
    model.SetPos(p);
    const float dt = clock.GetDeltaTime();
    Vector3 d;
    const float viewDist = gvPilotViewDist;
    const bool near = (gvSplitScreen.value || active) &&
                      d.Sub(p, g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer())).LengthSq() < viewDist * viewDist;
    bool targeted = false;
    if (!near) {
      // Beyond the view distance the pilot is still placed if this ship is the first player's
      // target.
      Entity* user = g_World->GetPlayer(0);
      targeted = user && user->IsType("Car") && std::strcmp(static_cast<Car*>(user)->Targets().GetTarget(), GetName()) == 0;
    }
    if (active && (near || targeted) && pilotDummy_ >= 0) PlacePilot(near, dt);
    else if (pilotModel_.HasModel() && pilotModel_.IsEnabled()) pilotModel_.Disable();
    motors_.Update();
    // RenderModel calls this method twice more with RenderingFlag set. Skipping the visuals and
    // PostTransform then keeps them from advancing extra times in a frame.
    if (!RenderingFlag) effects_.UpdateVisuals(dt);
  }
  if (!RenderingFlag && effect) effect->PostTransform();
}

// Draws with the model's current transform standing in for the display values, then restores those
// values and places the model again from them.
void Car::RenderModel() {
  const Vector3 savedPos = displayPos, savedAng = displayAng;
  if (model.HasModel()) {
    model.GetPos(displayPos);
    model.GetAngles(displayAng);
  }
  RenderingFlag = true;
  UpdateModelTransform();
  const int renderEffect = model.HasModel() ? model.GetRenderEffect() : 0;
  // Effect 3 is the appear fade, kRenderAppear. It is lifted only from the ship's own model and
  // only for the base class draw; the pilot and motors keep theirs.
  if (renderEffect == 3) model.SetRenderEffect(0);
  WithLife::RenderModel();
  if (renderEffect == 3) model.SetRenderEffect(3);
  if (pilotDummy_ >= 0 && pilotModel_.HasModel()) pilotModel_.RenderNow(1);
  motors_.RenderNow();
  if (EmbeddedFXVehicle* fx = VehicleFX()) fx->Render();
  displayPos = savedPos;
  displayAng = savedAng;
  UpdateModelTransform();
  RenderingFlag = false;
}

void Car::SetRenderEffect(int renderEffect) {
  WithLife::SetRenderEffect(renderEffect);
  // The pilot and motors are separate models, so the effect has to be passed on to them or they
  // would look different from the hull.
  if (pilotModel_.HasModel()) pilotModel_.SetRenderEffect(renderEffect);
  motors_.SetRenderEffect(renderEffect);
}

void Car::SetRenderEffectParam(int index, float value) {
  WithLife::SetRenderEffectParam(index, value);
  if (pilotModel_.HasModel()) pilotModel_.SetRenderEffectParam(index, value);
  motors_.SetRenderEffectParam(index, value);
}
