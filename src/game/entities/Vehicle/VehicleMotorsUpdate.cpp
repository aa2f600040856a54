// Every frame: the engines follow their dummies and animate from thrust and
// speed, and each motor set's effects are switched and fed.
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "game/entities/Vehicle/MotorFlameStyles.h"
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
  // What every motor set does this frame, which follows from the ship
  // alone: its effects run while it is or was just seen, flames burn, glow
  // shows, hacked engines smoke, trails are hidden.
  bool shown, flames, glows, smokes, hideTrails;
  // The flames' inputs the sets share, worked out by the first that burns
  // (kept apart from the frame, which starts zeroed).
  bool flameFrameKnown;
  FlameFrame* flameFrame;
  VehicleMotorsEffects::SharedTrailStep* trailStep;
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

typedef float PlaceLanes __attribute__((vector_size(16)));

PlaceLanes Lanes(const float* row) {
  PlaceLanes lanes;
  std::memcpy(&lanes, row, sizeof lanes);
  return lanes;
}

// The place row of a·b for two matrices that only turn, scale and move,
// given a's place row: summed in the order of their full product, so the
// same numbers without the turn rows nobody reads. The fourth column,
// unread, is summed beside the others: the four go at once.
Vector3 AffinePlaceRow(const float* row, const Matrix4& b) {
  PlaceLanes place = row[0] * Lanes(b.m[0]) + row[1] * Lanes(b.m[1]) + row[2] * Lanes(b.m[2]);
  place += Lanes(b.m[3]);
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
    FlameFrame flameFrame;
    VehicleMotorsEffects::SharedTrailStep trailStep;
    f.flameFrame = &flameFrame;
    f.trailStep = &trailStep;
    f.shown = f.visible || prevVisible_;
    f.flames = f.G != 0 && (f.cam || f.D <= f.X || f.targeted);
    f.glows = f.G != 0 && f.visible && (!f.cam || f.split);
    f.smokes = f.G > 0 && f.hacked && f.smoke;
    f.hideTrails = (f.cam && !f.split) || f.traffic || (!f.visible && f.H >= gvFXEngineTrailHideTime);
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

void VehicleMotors::GatherEngines() {
  EngineLayout& l = layout_;
  l.count = l.turns = 0;
  l.affine = true;
  l.anglesKnown = false;
  for (MotorSlot& slot : slots_) {
    if (!slot.inUse) continue;
    for (int n = 0; n < 2 && slot.nodes[n] >= 0; ++n) {
      const Matrix4& dummy = slot.dummies[n];
      l.affine = l.affine && IsAffineMatrix(dummy);
      // Dummies with the same first three rows give products with the same
      // turn rows under any ship matrix.
      int turn = 0;
      while (turn < l.turns && std::memcmp(l.turnDummies[turn]->m, dummy.m, sizeof dummy.m[0] * 3) != 0) ++turn;
      if (turn == l.turns) l.turnDummies[l.turns++] = &dummy;
      l.engines[l.count++] = EngineLayout::Engine{&slot.models[n], &dummy, turn,
                                                  {dummy.m[3][0], dummy.m[3][1], dummy.m[3][2], dummy.m[3][3]}};
    }
  }
  l.known = true;
}

void VehicleMotors::PlaceEngines(const Matrix4& shipMatrix) {
  if (!layout_.known) GatherEngines();
  EngineLayout& l = layout_;
  if (l.count == 0) return;
  if (!l.affine || !IsAffineMatrix(shipMatrix)) {
    // Products taken in full: their turn rows may hang on the place rows.
    for (int e = 0; e < l.count; ++e) {
      Matrix4 m;
      matrix_multiply(m, *l.engines[e].dummy, shipMatrix);
      l.engines[e].model->SetPlacement(Vector3{m.m[3][0], m.m[3][1], m.m[3][2]}, m.GetEulerAngles());
    }
    l.anglesKnown = false;
    return;
  }
  if (!l.anglesKnown || std::memcmp(l.shipRows, shipMatrix.m, sizeof l.shipRows) != 0) {
    for (int t = 0; t < l.turns; ++t) {
      Matrix4 m;
      matrix_multiply(m, *l.turnDummies[t], shipMatrix);
      l.angles[t] = m.GetEulerAngles();
    }
    std::memcpy(l.shipRows, shipMatrix.m, sizeof l.shipRows);
    l.anglesKnown = true;
  }
  for (int e = 0; e < l.count; ++e) {
    const EngineLayout::Engine& engine = l.engines[e];
    engine.model->SetPlacement(AffinePlaceRow(engine.place, shipMatrix), l.angles[engine.turn]);
  }
}

void VehicleMotors::RunEffects(VehicleMotorsEffects& fx, Frame& f, int* glowIndex) {
  Car& ship = *owner_;
  if (f.shown) {
    if (!idle_) {
      if (f.flames) {
        fx.SetEmission(true);
        if (fx.GetFxClass() != 0) {
          if (!f.flameFrameKnown) {
            *f.flameFrame = FlameFrameOf(f.E, f.B, f.atm, level_, f.hacked);
            f.flameFrameKnown = true;
          }
          fx.UpdateFlames(*f.flameFrame, f.F);
        }
      } else {
        fx.SetEmission(false);
      }
      if (f.glows) {
        if (!f.glowLooked) {
          f.glowLook = VehicleMotorsEffects::LookOfGlow(f.A * level_, f.E, f.D);
          f.glowLooked = true;
        }
        f.glowSets[f.glowing++] = &fx;
      } else if (fx.IsGlowOn()) fx.KillGlow(glowIndex, f.glow);
    }
    if (f.smokes) fx.EmitSmoke(f.dt, f.smoke);
  }
  if (f.hideTrails) {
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
  // The ship's own set comes last: no set after it takes its step.
  fx.UpdateTrails(f.dt, f.centre, f.turn, ship.FxLocalVel, f.E * f.A, f.B, f.trailColour,
                  &fx == &shipEffects_ ? nullptr : f.trailStep);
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
