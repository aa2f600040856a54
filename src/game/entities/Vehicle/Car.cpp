/*
 * Ties a ship's parts together and sets the order in which they run. Update works once per frame
 * on input and shown values, while Step advances movement, weapons and timers by a fixed period
 * that depends on who flies the ship. Changes of user, activity or model pass through here so that
 * the parts follow: controls are cleared, weapon mounts found again and effects rebuilt. SetModel
 * must load the model before the parts look up its nodes.
 */
#include "game/entities/Vehicle/Car.h"

#include "game/ai/AI.h"
#include "game/entities/EmbeddedFX.h"
#include "game/entities/TypeName.h"
#include "game/entities/Vehicle/VehicleNetState.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

// Both "%s" take the model name: "Abc" gives "Models/Vehicles/Ships/Abc/Abc.m3d".
GVarString gvShipPathFmt("ShipPathFmt", 0, "Models/Vehicles/Ships/%s/%s.m3d", "Path format of the ship models");

namespace {

constexpr float kDefaultWRadius = 150;
constexpr float kDefaultVRadius = 130;
// The weapon manager's step when a deactivated ship lets its triggers go.
constexpr float kReleaseStep = 0.005f;

} // namespace

Car::Car(const char* name, float x, float y, float z) : WithLife(name, x, y, z) {
  cMask |= CMASK_VEHICLE;
  traffic_.Init(this);
  Mass = 2800;
  UpdateTrust();
  sphere_.SetRadius(kDefaultVRadius);
  WRadius = kDefaultWRadius;
  SetStepPeriod(kAIStep);
  AcMass = Mass;
  FxPhase = RandomInRange(0, 100);
  motors_.Init(this);
  effects_.Init(this);
  // A record that the base constructors made gives way to the vehicle's own kind.
  if (netState) ReplaceNetState(new VehicleNetState(this));
}

// The agent is deleted while the ship's members still exist, since they are destroyed after this
// body.
Car::~Car() { DeleteAI(); }

bool Car::IsType(const char* type) const {
  return IsTypeName(type, "Car") || WithLife::IsType(type);
}

void Car::SetStepPeriod(float period) {
  if (!stepClock) return;
  stepClock->period = period;
  stepClock->nextReload = period;
  // A shorter period takes effect at once: going from 0.05 to 1/60 cuts a remaining 0.04 to about
  // 0.0167. A longer one lets the current wait finish.
  if (stepClock->remaining > period) stepClock->remaining = period;
}

// An index of kPlayers or more still marks the ship as user-flown and keeps its targets updated,
// but it reads no local input and steps at the AI rate.
void Car::SetUserIndex(int index) {
  if (index >= 0) Money = -1;
  const int old = UsrControl;
  if (old >= 0 && old < World::kPlayers) control_.Reset();
  UsrControl = index;
  SetStepPeriod(index >= 0 && index < World::kPlayers ? kUserStep : kAIStep);
  targets_.SetUser(index);
  if (IsNetShip() && index >= 0 && index < World::kPlayers) GetNetState();
  else DropNetState();
}

void Car::EnableAI(bool enable, const VehicleBehaviour* behaviour, const VehicleControlBehaviour* control,
                   const VehicleShootBehaviour* shoot) {
  if (!enable) SetAI(nullptr);
  else if (!ai) SetAI(CreateVehicleAI(this, behaviour, control, shoot));
}

void Car::Update() {
  UpdateTime();
  const float dt = clock.GetDeltaTime();
  // A frame in which practically no time passed also skips the base update.
  if (dt <= 0.000001f) return;
  effects_.Update(dt);
  if (UsrControl >= 0 && UsrControl < World::kPlayers) control_.ReadUserInput(*this, dt);
  WithLife::Update();
  UpdateEngineSounds(dt);
  UpdateFxState(dt);
}

void Car::UpdateInactive() {
  BoostWait = 0;
  WithLife::UpdateInactive();
}

void Car::Step(float dt) {
  stepTime_ += dt;
  MoveForRole(dt);
  UpdateMotorDown(dt);
  UpdateEMI(dt);
  UpdateStopTimer(dt);
  UpdateTrust();
  weapons_.Slot(dt);
  weapons_.UpdateWeaponSound();
  if (UsrControl != -1) targets_.Update(dt);
  UpdateBoostWait(dt);
  FireAtenuationFactor = FxSpeed / 16800.0f;
  WithLife::Step(dt);
  MeasureCrash();
}

void Car::SetActive(bool on) {
  if (on == active) return;
  if (!on) {
    // The controls are cleared first, so the short weapon step already sees them released.
    control_.Reset();
    weapons_.Slot(kReleaseStep);
    FxPresence = 0;
  }
  WithLife::SetActive(on);
  if (model.HasModel() && pilotDummy_ >= 0 && pilotModel_.HasModel()) {
    if (on) pilotModel_.Enable();
    else pilotModel_.Disable();
  }
  effects_.OnSetActive(on);
  motors_.SetActive(on);
}

void Car::SetVel(const Vector3& v) {
  // A scripted move owns the motion while it runs, so velocities set meanwhile are dropped.
  if (move.IsMoving()) return;
  const float x = v.x, y = v.y, z = v.z;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
    LogError("ERROR : '%s' : velocity (%g, %g, %g) is not a number; ignored\n", GetName(), x, y, z);
    return;
  }
  velocity = v;
  Speed = velocity.Length();
  // Speed must stay the length of `velocity`, so both are capped: a length of 84000 is scaled by
  // 0.5 and Speed becomes 42000.
  if (Speed > kMaxSetSpeed) {
    velocity.Scale(velocity, kMaxSetSpeed / Speed);
    Speed = kMaxSetSpeed;
  }
}

bool Car::SetMass(float mass) {
  if (!WithLife::SetMass(mass)) return false;
  // The thrust values are refreshed only once the base class has accepted the mass.
  UpdateTrust();
  return true;
}

void Car::SetModel(const char* file, float sx, float sy, float sz, int byName) {
  // Effects, motors and the pilot dummy belong to the old model, so they are let go before it is
  // replaced.
  effects_.Reset();
  motors_.ReleaseShipEffects();
  motors_.ClearMotors();
  if (pilotModel_.HasModel()) pilotModel_.Disable();
  pilotDummy_ = -1;
  if (!file || !*file) {
    WithLife::SetModel(nullptr, sx, sy, sz, byName);
    return;
  }
  char path[kMaxPath];
  if (byName) {
    StrCopy(Model, file, sizeof Model);
    // The setting is a text that scripts may change: only its "%s" take the name.
    FormatWithText(path, sizeof path, gvShipPathFmt.Str(), Model);
  } else {
    StrCopy(path, file, sizeof path);
    // Model keeps just the base name of a full path, cut to the size of its buffer.
    char base[kMaxPath];
    SplitPath(file, base, nullptr, nullptr);
    StrCopy(Model, base, sizeof Model);
  }
  WithLife::SetModel(path, sx, sy, sz, byName);
  if (!model.HasModel()) return;
  Vector3 root, wr, vr;
  // Each radius is the distance from DC_Root to its marker node: a DC_VRadius 130 units away gives
  // 130. A missing node keeps the previous radius.
  const bool hasRoot = NodePosition("DC_Root", false, root);
  if (hasRoot && NodePosition("DC_WRadius", false, wr)) WRadius = Vector3().Sub(wr, root).Length();
  else LogWarning("WARNING : ship model '%s' has no DC_Root or DC_WRadius; WRadius stays %g\n", Model, WRadius);
  if (hasRoot && NodePosition("DC_VRadius", false, vr)) sphere_.SetRadius(Vector3().Sub(vr, root).Length());
  else
    LogWarning("WARNING : ship model '%s' has no DC_Root or DC_VRadius; VRadius stays %g\n", Model,
               sphere_.GetRadius());
  weapons_.FindMounts();
  effects_.SetUp();
  motors_.AttachShipEffects();
  // Model must be filled by now, because its first letter chooses the kind of embedded effect.
  SetFX("EmbeddedFX");
}

void Car::SetFX(const char* name) {
  if (IsQueuedForDeletion()) return;
  if (name && std::strcmp(name, "EmbeddedFX") == 0) {
    if (effect) {
      effect->Stop();
      delete effect;
      // Cleared before the creation, so no freed pointer remains if nothing new is stored.
      effect = nullptr;
    }
    CreateVehicleEmbeddedFX(this, Model[0] == 'T', &effect);
  }
  effects_.StartEffect(name);
  // The ship keeps its own embedded effect: only the named effects follow.
  SetMiscFX(this, name);
}

namespace {
// Constructed during static initialisation, it pairs the type name with the function that makes a
// Car.
const EntityType g_carType("Car", MakeEntity<Car>);
} // namespace
