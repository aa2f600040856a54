/*
 * Carries a walking character through frames and steps. Update advances the clock, eases the step
 * rate, fades the damage flash and blends the shown view angles between two steps, and Step picks
 * who moves the character: its control or a move in progress. viewAng is the latest aim,
 * prevViewAng the start of the blend and displayViewAng the blended result, so a hard set has to
 * write all three. EnergyUsed runs the other way round from a charge: 1 is empty, 0 full, and
 * negative values hold extra batteries.
 */
#include "game/entities/Char/WalkChar.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/EmbeddedFX.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/TypeName.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

GVarFloat gvEnergyRechargeTime("EnergyRechargeTime", 0, 15.0f, "Time to recharge the full energy...");
GVarInt gvEnergyBarActive("EnergyBarActive", 0, 1, "if 0, the energy bar action is disable.");
GVarFloat gvCharProcessReduction("CharProcessReduction", 0, 2000.0f,
                                 "Beyon this distance, the processing speed will be reduced if no visible.");

namespace {

constexpr float kMass = 5000;
constexpr float kDefaultRadius = 150;
constexpr float kFlashTime = 1.5f;
constexpr float kFlashFull = 1.125f;
constexpr int kFlashEffect = 6;
// Just under 1, so that truncation counts a bar at exactly 0 as no extra battery.
constexpr float kBatteryTop = 0.9999f;

float Smoothstep(float t) { return (3 - 2 * t) * t * t; }

} // namespace

WalkChar::WalkChar(const char* name, float x, float y, float z) : WithLife(name, x, y, z) {
  // A random 2 to 6 seconds, which keeps characters created together from fidgeting in unison.
  TimeToExtraRelax = 2 + 4 * (Random15() / 32767.0f);
  Mass = kMass;
  PrevLife = Life;
  cMask |= CMASK_WALKER;
  SetStepPeriod(kAIStep);
}

WalkChar::~WalkChar() {
  DeleteAI();
  OutSelectFunc.Clear();
  AbortSelectFunc.Clear();
  OnEnergyBarFull.Clear();
}

bool WalkChar::IsType(const char* type) const {
  return IsTypeName(type, "WalkChar") || WithLife::IsType(type);
}

cAIChar* WalkChar::GetCharAI() { return static_cast<cAIChar*>(GetAI()); }

const char* WalkChar::GetActiveClassName() {
  cActCtrl* ctrl = GetActCtrl();
  return ctrl && ctrl->GetClass() ? ctrl->GetClass()->GetName() : "";
}

void WalkChar::WalkCharCreateKindAI(bool on, int* parameters) {
  if (!on) {
    SetAI(nullptr);
    return;
  }
  // An existing AI is kept; to replace it, switch it off first.
  if (!GetActCtrl() || ai) return;
  SetAI(CreateKindAI(this, GetActiveClassName(), parameters));
}

void WalkChar::SetStepPeriod(float period) {
  if (!stepClock) return;
  stepClock->period = period;
  stepClock->nextReload = period;
  // Without this cut a character taken over by a user would wait out the rest of a long step, and
  // the blend factor in Update, remaining over period, would exceed 1.
  if (stepClock->remaining > period) stepClock->remaining = period;
}

void WalkChar::SetUserIndex(int index) {
  // Tests the old index: the input state of the user who is leaving must not carry over.
  if (IsUser()) control.Reset();
  const int old = userIndex;
  userIndex = index;
  if (IsUser()) {
    SetStepPeriod(kUserStep);
    return;
  }
  SetStepPeriod(kAIStep);
  // The world's player table drops the character at its next rebuild.
  if (old >= 0 && old < World::kPlayers && g_World && g_World->GetPlayer(old) == this) ClearArrowTargets();
}

// Unseen characters far from every camera step less often.
void WalkChar::EaseStepPeriod(float dt) {
  if (userIndex != -1 || !stepClock) return;
  float target = kAIStep;
  const float far = gvCharProcessReduction.value;
  // Squares are compared, which spares a root.
  if (!model.IsVisible() && g_World && g_World->MinCamDistSq(position) >= far * far) target = kFarStep;
  float period = stepClock->period;
  // The period changes by 0.1 per second, so going from 0.05 to 0.1 takes about half a second.
  MoveTowards(period, target, 0.1f * dt);
  stepClock->period = stepClock->nextReload = period;
}

void WalkChar::UpdateDamageFlash(float dt) {
  if (active && Life > 0 && PrevLife > Life) damageFlashTime = kFlashTime;
  if (damageFlashTime <= 0) return;
  const int effectNow = model.GetRenderEffect();
  // While another render effect is on the model the flash neither draws nor counts down; it
  // resumes when that effect ends.
  if (effectNow != 0 && effectNow != kFlashEffect) return;
  SetRenderEffect(kFlashEffect);
  // Full strength lasts from 1.5 down to 1.125 seconds left, then it fades: at 0.5625 left the
  // ratio is 0.5 and so is the strength.
  SetRenderEffectParam(0, damageFlashTime >= kFlashFull ? 1.0f : Smoothstep(damageFlashTime / kFlashFull));
  damageFlashTime -= dt;
  if (damageFlashTime <= 0) SetRenderEffect(0);
}

void WalkChar::Update() {
  cActCtrl* ctrl = GetActCtrl();
  if (!ctrl) return;
  UpdateTime();
  const float dt = clock.GetDeltaTime();
  EaseStepPeriod(dt);
  UpdateDamageFlash(dt);
  WithLife::Update();
  if (dt <= 0.000001f) return;

  // The share of the current step still to run: 1 shows the previous angles, 0 the base. From yaw
  // 0 to 0.4 with 0.25 left, the shown yaw is 0.3.
  const float f = stepClock->remaining / stepClock->period;
  Vector3 base = viewAng, diff;
  if (gvActiveExtrapolation.value && !followCam) base.AddTo(diff.Scale(viewAngVel, stepClock->period));
  diff.Sub(prevViewAng, base);
  // Wrapping makes the blend take the short way across the half-turn seam.
  WrapAngles(diff);
  displayViewAng.Add(base, diff.Scale(diff, f));

  UpdateStrafeMode(dt);
  if (IsUser()) control.ReadUserInput(*this, dt);
  ctrl = GetActCtrl();
  const cAction* current = ctrl ? ctrl->GetChannel(0).action : nullptr;
  Matrix4 m;
  if (current && current->coneView && cameraNode >= 0) {
    model.GetNodeMatrix(m, cameraNode, true, nullptr, 0);
    // A camera's yaw is half a turn away from the view yaw, as in GetCamView.
    headingYaw = m.GetDirAngles().y + kPi;
  } else {
    headingYaw = displayViewAng.y;
  }
}

void WalkChar::Step(float dt) {
  prevViewAng = viewAng;
  if (gvActiveExtrapolation.value && !followCam) {
    Vector3 ahead;
    // Extrapolated display ended the last step this far ahead, so the next blend has to begin
    // there or the view would jump.
    prevViewAng.AddTo(ahead.Scale(viewAngVel, GetStepPeriod()));
  }
  // A move in progress replaces control. If it leaves the view alone, selection and body turning
  // go on; if it also moves the view, neither runs.
  if (!move.IsMoving()) {
    UpdateSelection(dt);
    if (!DisableControl) MoveCharacter(dt);
    else UpdateBodyTurnAnim(dt);
  } else if (!move.MoveViewAng) {
    UpdateSelection(dt);
    UpdateBodyTurnAnim(dt);
  }
  // The life-bearing step files the character in the collision grid.
  WithLife::Step(dt);
  optionSnapshot = arrow_.CurrentOption();
}

void WalkChar::UpdateModelTransform() {
  Vector3 d;
  d.Sub(displayViewAng, displayAng);
  WrapAngles(d);
  if (clock.GetDeltaTime() <= 0.000001f) return;
  if (model.HasModel()) {
    model.SetAngles(displayAng);
    model.SetPos(Vector3{displayPos.x, displayPos.y + YModelDisp, displayPos.z});
  }
  if (cActCtrl* ctrl = GetActCtrl()) {
    // The angle between view and body is passed on for the model's nodes to take up; its yaw part
    // fades with strafeBlend.
    ctrl->UpdateNodeAngles(d.x, d.y * strafeBlend, clock.GetDeltaTime());
    if (followCam) ApplyClassCamera();
  }
  if (effect) effect->PostTransform();
}

void WalkChar::ApplyClassCamera() {
  if (!GetActCtrl()) return;
  // Needs followCam to be set, which UpdateModelTransform checks. The class works on a copy of the
  // camera values, written back below; the last argument is the charge left, above 1 with extra
  // batteries.
  ActCameraView view{followCam->CamDist, followCam->CamAng, followCam->CamRot, followCam->EngineCamera().fov};
  GetActCtrl()->GetClass()->ApplyCamera(view, this, control.action, 1 - EnergyUsed);
  followCam->CamDist = view.camDist;
  followCam->CamAng = view.camAng;
  followCam->CamRot = view.camRot;
  followCam->EngineCamera().fov = view.fov;
}

void WalkChar::SetActive(bool on) {
  WithLife::SetActive(on);
  UpdateStrafeMode(0);
}

void WalkChar::SetViewAng(const Vector3& angles) {
  // All three are set and the angular velocity cleared, so that neither blending nor extrapolation
  // sweeps the view from its old direction.
  viewAng = prevViewAng = displayViewAng = angles;
  viewAngVel.Set(0, 0, 0);
  control.RestartCameraReturn();
}

void WalkChar::SetViewPos(const Vector3& point) {
  Vector3 d;
  // Runs from the point to the character, because forward is along -Z.
  d.Sub(position, point);
  SetViewAng(DirToAngles(d));
}

void WalkChar::SetAng(const Vector3& a) {
  SetViewAng(a);
  WithLife::SetAng(a);
}

void WalkChar::SetVel(const Vector3& v) {
  // A move in progress owns the motion, so outside velocities are dropped.
  if (move.IsMoving()) return;
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
    LogError("ERROR : '%s' : velocity (%g, %g, %g) is not a number; ignored\n", GetName(), v.x, v.y, v.z);
    return;
  }
  WithLife::SetVel(v);
  // An upward velocity means leaving the floor.
  if (v.y > 0) SetFalling(true);
}

void WalkChar::SetYModelDisp(float value) {
  // Only the difference is applied, so repeating a value changes nothing. Going from 0 to 10
  // raises viewOffset.y by 10 and lowers FloorDist by 10.
  const float d = YModelDisp - value;
  viewOffset.y -= d;
  FloorDist += d;
  YModelDisp = value;
}

void WalkChar::SetModel(const char* file, float sx, float sy, float sz, int flag) {
  if (!file || !*file) {
    WithLife::SetModel(file, sx, sy, sz, flag);
    return;
  }
  YModelDisp = 0;
  WithLife::SetModel(file, sx, sy, sz, flag);
  Vector3 root, floor;
  if (NodePosition("DC_Root", false, root) && NodePosition("DC_Floor", false, floor)) {
    // A root at height 130 over a floor node at 2 gives 128. Without both nodes the former
    // distance stays, and the warning is given once per character.
    FloorDist = root.y - floor.y;
  } else if (model.HasModel() && !floorDistLogged) {
    floorDistLogged = true;
    LogWarning("WARNING : '%s' : model '%s' has no DC_Root or DC_Floor; FloorDist stays %g\n", GetName(), file,
               FloorDist);
  }
  cameraNode = model.HasModel() ? model.FindNode("DC_Camera") : -1;
  SetYModelDisp(YModelDisp);
}

void WalkChar::SetFX(const char* name) {
  SetCharFX(this, name);
  WithLife::SetFX(name);
}

void WalkChar::GetCamView(Vector3& p, Vector3& a) {
  WithLife::GetCamView(p, a);
  if (!followCam) a.Set(-displayViewAng.x, displayViewAng.y + kPi, displayViewAng.z);
}

float WalkChar::GetRadius() {
  cActCtrl* ctrl = GetActCtrl();
  return ctrl ? ctrl->GetClass()->settings.wRadius : kDefaultRadius;
}

void WalkChar::OnCollide(Entity* other, const Vector3&, const Vector3&) {
  if (!GetActCtrl() || !other || !(other->GetCMask() & (CMASK_VEHICLE | CMASK_WALKER))) return;
  // Another kind may carry these bits; it has no sphere to be parted from.
  if (!other->IsType("WithLife")) {
    LogError("ERROR : '%s' : touched '%s', which has no life; ignored\n", GetName(), other->GetName());
    return;
  }
  WithLife* o = static_cast<WithLife*>(other);
  // True for a character on the ground whose class cannot fly.
  const bool flat = !isFalling && !GetActCtrl()->GetClass()->settings.canFly;
  Vector3 separated = position;
  sphere_.UnelasticDisp(separated, o->GetPosition(), o->Sphere(), flat);
  Vector3 d;
  // The separation is added to the velocity, not the position, so the parting happens through
  // later movement.
  velocity.AddTo(d.Sub(separated, position));
}

// Energy and batteries.

int WalkChar::GetBatteryCount() const { return static_cast<int>(kBatteryTop - EnergyUsed); }

// The fraction of the battery in use: 0.3 used leaves 0.6999, and -1.5 gives 0.4999.
float WalkChar::GetBatteryCharge() const {
  const float v = kBatteryTop - EnergyUsed;
  return v - static_cast<float>(static_cast<int>(v));
}

void WalkChar::UpdateEnergyBar(float dt) {
  if (gvEnergyBarActive.value == 0) {
    // A disabled bar stands at empty, which also makes CanPossess refuse.
    EnergyUsed = 1;
    return;
  }
  if (EnergyBarConstantDecr > 0) {
    // EnergyBarConstantDecr is the time in seconds to drain one whole bar: at 10, a tenth goes
    // each second. Recharging is skipped meanwhile.
    EnergyUsed += dt / EnergyBarConstantDecr;
    if (EnergyUsed >= 1) {
      EnergyUsed = 1;
      // Despite its name this reports a spent bar, and it is reached on each update that finds the
      // drain at its end, not just the first.
      if (OnEnergyBarFull.IsSet()) {
        OnEnergyBarFull.AddParamString(GetName());
        OnEnergyBarFull.Execute();
      }
    }
    return;
  }
  // Recharging fills up the battery in use but adds no new one. From 0.5 the limit is 0; from -0.3
  // truncating -1.2999 gives -1, so it stops there.
  float floor = static_cast<float>(static_cast<int>(EnergyUsed - kBatteryTop));
  if (floor > 0) floor = 0;
  // A recharge time that is no positive number would stop or reverse it.
  const float time = gvEnergyRechargeTime.value;
  if (time > 0) EnergyUsed -= dt / time;
  if (EnergyUsed < floor) EnergyUsed = floor;
}

bool WalkChar::CanPossess(bool checkClass) {
  cActCtrl* ctrl = GetActCtrl();
  // Takes a full bar: any energy used refuses.
  if (EnergyUsed > 0 || !ctrl) return false;
  const cAction* current = ctrl->GetChannel(0).action;
  if (current && current->priority != 0) return false;
  Entity* target = AutoSelectedEntity.Get();
  if (!target || !target->IsType("WalkChar")) return false;
  // Without the class check any auto-selected walker will do, whether or not its class allows
  // possession.
  if (!checkClass) return true;
  cActCtrl* other = static_cast<WalkChar*>(target)->GetActCtrl();
  return other && other->GetClass()->settings.canBePossessed;
}

int BodyPriority(WalkChar* character) {
  cActCtrl* ctrl = character ? character->GetActCtrl() : nullptr;
  const cAction* action = ctrl ? ctrl->GetChannel(0).action : nullptr;
  // An action left on an inactive channel does not count.
  return action && ctrl->GetChannel(0).active ? action->priority : 0;
}

namespace {
// Registers the type during static initialization, so that entities can be made from its name.
const EntityType g_walkCharType("WalkChar", MakeEntity<WalkChar>);
} // namespace
