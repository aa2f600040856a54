// Every frame: the engines follow their dummies and animate from thrust and
// speed, and each motor set's effects are switched and fed.
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "game/entities/Vehicle/VehicleMotors.h"
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstring>

struct VehicleMotors::Frame {
  float dt, T, G, E, B, atm, F, A, H, D, X;
  bool cam, hacked, visible, targeted, traffic, split;
  CEngParticles* glow;
  CEngParticles* smoke;
  // The ship's centre, turn and target colour for the trails, worked out
  // by the first motor set that lays them.
  bool placed;
  Vector3 centre;
  EulerTurn turn;
  unsigned trailColour;
  // The glow the motor sets share, worked out by the first that shows it,
  // and the sets that show it this frame, laid together at the end.
  bool glowLooked;
  VehicleMotorsEffects::GlowLook glowLook;
  int glowing;
  VehicleMotorsEffects* glowSets[VehicleMotors::kSlots + 1];
};

namespace {

// The shared holder object of a pool (one for all ships), kept alive and
// active; its particles stay where they were emitted.
cFXParticles* SharedHolder(const char* poolName, float life, float sortBias) {
  ObjPool* pool = g_World->GetObjPool(poolName);
  PoolObject* object = pool->GetFirstOrNew();
  object->pos = g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer());
  if (object->model.HasModel()) object->model.SetSortBias(sortBias, 0);
  object->life = life;
  if (!pool->IsFirstActive(object)) pool->Activate(object);
  cFXParticles* holder = EffectAs<cFXParticles>(object, pool);
  if (holder) holder->follow = false;
  return holder;
}

// Whether a·s and b·s have the same first three rows for any s: the rows
// themselves and the corner that picks the way the product is taken.
bool SameTurnRows(const Matrix4& a, const Matrix4& b) {
  return std::memcmp(a.m, b.m, sizeof a.m[0] * 3) == 0 && a.m[3][3] == b.m[3][3];
}

// The place row of a·b for two such matrices, summed in the order of their
// full product, so the same numbers without the turn rows nobody reads. The
// fourth column, unread, is summed beside the others: the four go at once.
Vector3 AffinePlaceRow(const Matrix4& a, const Matrix4& b) {
  const float* row = a.m[3];
  float place[4];
  for (int j = 0; j < 4; ++j) {
    place[j] = row[0] * b.m[0][j] + row[1] * b.m[1][j] + row[2] * b.m[2][j];
    place[j] += b.m[3][j];
  }
  return Vector3{place[0], place[1], place[2]};
}

} // namespace

void VehicleMotors::Update() {
  if (!owner_) return;
  Car& ship = *owner_;
  Frame f{};
  f.dt = ship.Clock().GetDeltaTime();
  f.T = ship.FxThrust;
  const float V = ship.FxSpeed;
  f.G = ship.FxPresence;
  const float loopStep = (V * 0.00007142857f + (f.T > 0 ? 2 * f.T : -f.T) + 1) * f.G * f.dt * 0.25f;
  const float thrustPose = f.T < 0 ? 2 * f.T : f.T;
  f.cam = ship.followCam != nullptr;
  f.hacked = ship.MotorDCnt > 0;
  f.split = gvSplitScreen.value != 0;
  EmbeddedFXVehicle* fx = ship.VehicleFX();
  // A ship model without its embedded effect still places its engines, all
  // under the ship's matrix built once.
  CEngModel* shipModel = ship.GetModel();
  if (shipModel->HasModel()) {
    Matrix4 shipMatrix;
    shipModel->GetModelMatrix(shipMatrix);
    PlaceEngines(shipMatrix);
    for (MotorSlot& slot : slots_)
      if (slot.inUse && slot.nodes[0] >= 0) slot.Animate(thrustPose, loopStep);
  }
  if (!fx) return;
  f.visible = fx->visible;
  f.targeted = fx->targeted;
  f.traffic = fx->traffic;
  f.A = fx->appearFade;
  f.H = fx->visibilityTime;
  f.D = fx->camDistance;
  f.glow = fx->followSistPart.IsAttached() ? &fx->followSistPart : nullptr;
  if (f.visible != prevVisible_) idle_ = false;
  const float mult = gvFXEngineGlowDistFadeMult;
  const float M = gvFXEngineGlowDistFadeMid * mult, span = (gvFXEngineGlowDistFadeTo - gvFXEngineGlowDistFadeMid) * mult;
  f.X = gvFXEngineGlowDistFadeTo * mult;
  if (idle_) f.F = 0;
  else if (f.cam || f.split || f.targeted || f.D < M) f.F = 1;
  else if (f.D < f.X && span > 0) f.F = 1 - (f.D - M) / span;
  else f.F = 0;
  if (!idle_ && level_ != f.G) MoveTowards(level_, f.G, f.dt);
  f.E = f.T < 0 ? f.T * 0.5f : std::min(f.T, 1.0f);
  f.B = std::min(ship.BoostFxLevel, 1.0f);
  f.atm = ship.FxAtmosphere;
  if (f.G > 0 && f.hacked)
    if (cFXParticles* holder = SharedHolder(gvFXMotorSmokeFile.Str(), 0.5f, -0.1f)) f.smoke = &holder->particles;
  int glowIndex = 0;
  if (!ship.RenderingFlag) {
    for (MotorSlot& slot : slots_)
      if (slot.inUse && slot.effects.IsBound()) RunEffects(slot.effects, f, &glowIndex);
    if (shipEffects_.IsBound()) RunEffects(shipEffects_, f, &glowIndex);
    // Every set either shows its glow this frame or puts it out: the
    // shown ones follow each other from the start of the system.
    if (f.glowing > 0) VehicleMotorsEffects::UpdateGlowOfSets(f.glowLook, f.glowSets, f.glowing, &glowIndex, f.glow);
  }
  if (gvR_SceneDuDvRTarget.value && gvFXMotorCalima.value && f.cam && !idle_ && !f.traffic && !f.split)
    EmitCalima(f);
  const float recharge = ship.BoostTime != 0 ? ship.BoostWait / ship.BoostTime : 0;
  idle_ = f.T == 0 && recharge == 0 && f.G == 0 && !f.hacked && prevVisible_;
  prevVisible_ = f.visible;
}

bool VehicleMotors::EngineTurn::Holds(const Matrix4& dummy, const Matrix4& shipMatrix) const {
  return known && std::memcmp(dummyRows, dummy.m, sizeof dummyRows) == 0 &&
         std::memcmp(shipRows, shipMatrix.m, sizeof shipRows) == 0;
}

void VehicleMotors::EngineTurn::Keep(const Matrix4& dummy, const Matrix4& shipMatrix, const Vector3& turnAngles) {
  std::memcpy(dummyRows, dummy.m, sizeof dummyRows);
  std::memcpy(shipRows, shipMatrix.m, sizeof shipRows);
  angles = turnAngles;
  known = true;
}

void VehicleMotors::PlaceEngines(const Matrix4& shipMatrix) {
  // Engine dummies usually lie parallel to each other: an instance whose
  // dummy turns like the last one worked out gets the same angles without
  // taking them out of its matrix again, and of the product only its place.
  // A ship that has not turned since the last frame keeps its engines'
  // angles too. Both shortcuts hold for matrices that only turn, scale and
  // move, whose product's turn rows do not depend on their place rows.
  const bool shipAffine = IsAffineMatrix(shipMatrix);
  const Matrix4* turnedLike = nullptr;
  bool placeRowOnly = false;
  Vector3 angles;
  for (MotorSlot& slot : slots_) {
    if (!slot.inUse) continue;
    for (int n = 0; n < 2 && slot.nodes[n] >= 0; ++n) {
      const Matrix4& dummy = slot.dummies[n];
      const bool sameTurn = turnedLike && SameTurnRows(*turnedLike, dummy);
      const bool keptTurn =
          !sameTurn && shipAffine && IsAffineMatrix(dummy) && lastTurn_.Holds(dummy, shipMatrix);
      if (keptTurn) {
        angles = lastTurn_.angles;
        turnedLike = &dummy;
        placeRowOnly = true;
      }
      Vector3 at;
      if (keptTurn || (sameTurn && placeRowOnly)) {
        at = AffinePlaceRow(dummy, shipMatrix);
      } else {
        Matrix4 m;
        matrix_multiply(m, dummy, shipMatrix);
        if (!sameTurn) {
          angles = m.GetEulerAngles();
          turnedLike = &dummy;
          placeRowOnly = shipAffine && IsAffineMatrix(dummy);
          if (placeRowOnly) lastTurn_.Keep(dummy, shipMatrix, angles);
        }
        at.Set(m.m[3][0], m.m[3][1], m.m[3][2]);
      }
      slot.models[n].SetPlacement(at, angles);
    }
  }
}

void VehicleMotors::RunEffects(VehicleMotorsEffects& fx, Frame& f, int* glowIndex) {
  Car& ship = *owner_;
  if (f.visible || prevVisible_) {
    if (!idle_) {
      if (f.G != 0 && (f.cam || f.D <= f.X || f.targeted)) {
        fx.SetEmission(true);
        fx.UpdateFlames(f.E, f.B, f.atm, level_, f.hacked, f.F);
      } else {
        fx.SetEmission(false);
      }
      if (f.G != 0 && f.visible && (!f.cam || f.split)) {
        if (!f.glowLooked) {
          f.glowLook = VehicleMotorsEffects::LookOfGlow(f.A * level_, f.E, f.D);
          f.glowLooked = true;
        }
        f.glowSets[f.glowing++] = &fx;
      } else if (fx.IsGlowOn()) fx.KillGlow(glowIndex, f.glow);
    }
    if (f.G > 0 && f.hacked && f.smoke) fx.EmitSmoke(f.dt, f.smoke);
  }
  if ((f.cam && !f.split) || f.traffic || (!f.visible && f.H >= gvFXEngineTrailHideTime)) {
    fx.HideTrails();
    return;
  }
  if (!f.placed) {
    Vector3 angles;
    ship.GetCenterPos(f.centre);
    ship.GetCenterAng(angles);
    f.turn = EulerTurn(angles);
    f.trailColour = ship.Arrow().GetTgTypeColour();
    f.placed = true;
  }
  fx.UpdateTrails(f.dt, f.centre, f.turn, ship.FxLocalVel, f.E * f.A, f.B, f.trailColour);
}

void VehicleMotors::EmitCalima(const Frame& f) {
  cFXParticles* holder = SharedHolder(gvFXMotorCalimaFile.Str(), 1.0f, -0.5f);
  if (!holder) return;
  CEngModel* shipModel = owner_->GetModel();
  int count = 0;
  for (MotorSlot& slot : slots_) {
    if (!slot.inUse || !slot.effects.IsBound()) continue;
    for (int k = 0; k < slot.effects.GetCount() && count < 8; ++k) {
      Vector3 p = slot.effects.GetMotorOffset(slot.effects.GetMotor(k));
      p.z += gvFXMotorCalimaOffset;
      calimaPositions_[count++] = p;
    }
  }
  if (count == 0) return;
  // The holder's system sits where the ship is, turned with it.
  ObjPool* pool = g_World->GetObjPool(gvFXMotorCalimaFile.Str());
  if (PoolObject* object = pool->FirstActive(); object && object->model.HasModel()) {
    Vector3 at, angles;
    shipModel->GetPos(at);
    shipModel->GetAngles(angles);
    object->pos = at;
    object->ang = angles;
    object->model.SetPos(at);
    object->model.SetAngles(angles);
  }
  VehicleMotorsEffects::EmitCalima(f.E, f.B, calimaPositions_, count, &holder->particles);
}
