/*
 * Shows a character's sped-up clock as a glow on his body, sparks on fourteen mesh vertices and
 * ribbons behind them. SetEntity links the character, fills the shared vertex table if that has
 * not been done, and records the starting points. Update turns the clock speed into a glow level,
 * then hands the vertices' current positions to Points, which moves sparks and ribbons. Step
 * watches the object's life and takes the render effect off the body when it ends. Both Step and
 * Update shorten the life to kEndTime when the effect has to fade out.
 */
#include "game/world/FX/Chars/FunctionarySpecialAction.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Ships/ShipFXShared.h"

#include <algorithm>

int cFXFunctionarySpecialAction::vertexTable[kPoints] = {};
unsigned cFXFunctionarySpecialAction::colorTable[kPoints] = {};
bool cFXFunctionarySpecialAction::vertexTableFilled = false;

namespace {

constexpr float kFunctionaryRibbonJump = 60.0f, kFunctionaryRibbonStep = 0.01f;

// Fills out with the current positions of the vertices listed in vertexTable; it puts nothing on
// screen itself. The table must have been filled first.
void DrawFunctionaryPoints(CEngModel* model, Vector3* out) {
  model->GetRandomVerticesEx(out, nullptr, nullptr, cFXFunctionarySpecialAction::kPoints, -1, nullptr, -1,
                             cFXFunctionarySpecialAction::vertexTable);
}

} // namespace

void cFXFunctionarySpecialAction::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01") || !NeedSlots(object, particles, kPoints)) return;
  for (CEngTrails& r : ribbons) {
    r.SetSegments(8);
    r.SetTexture(2);
    r.SetSmooth(true);
    r.SetFade(true);
    r.SetFacing(0, 1, 0, 2);
  }
  glow = 0;
}

void cFXFunctionarySpecialAction::Release(PoolObject*) {
  pointClock = 0;
  particles.KillAll();
  for (CEngTrails& r : ribbons) r.Reset();
  glow = 0;
}

void cFXFunctionarySpecialAction::SetEntity(WalkChar* f) {
  if (!f || !f->IsType("WalkChar") || !f->GetModel()->HasModel()) {
    LogError("ERROR: cFXFunctionarySpecialAction::SetEntity: '%s' is no walking character with a model\n",
             f ? f->GetName() : "");
    return;
  }
  entity.Set(f);
  CEngModel* model = f->GetModel();
  if (!vertexTableFilled) {
    vertexTableFilled = true;
    const float a = 0.8f * model->GetRadius();
    Vector3 pos, angles;
    model->GetPos(pos);
    model->GetAngles(angles);
    for (int b = 0; b < kPoints; ++b) {
      const float side = (b % 2 == 0) ? 20.0f : -20.0f;
      const float x = side * ((FXDraw() & 1) ? 1.0f : 1.5f);
      // The points form seven left and right pairs, a quarter of a apart in height: b = 0 and 1
      // lie at -a, b = 12 and 13 at 1.5a - a = 0.5a. Each is then turned and moved with the model
      // and snapped to its nearest vertex, whose index goes into the table.
      const Vector3 local{x, static_cast<float>(b - b % 2) * a / 8 - a, a * 0.1f};
      Vector3 point, nearest;
      rotate_euler(point, local, angles);
      point.AddTo(pos);
      model->GetNearestVertex(point, &nearest, &vertexTable[b], -1);
    }
  }
  for (unsigned& c : colorTable) {
    const unsigned blue = FXDraw() % 24, green = FXDraw() % 24, red = FXDraw() % 24;
    // Each channel is 0x92 plus 0 to 23, so 146 to 169, and no sum carries over into the next
    // channel.
    c = 0x929292 + blue + (green << 8) + (red << 16);
  }
  // Starts the distance test in Points from where the body is now; stale positions would count as
  // a jump on the first frame.
  DrawFunctionaryPoints(model, lastPoint);
}

void cFXFunctionarySpecialAction::ResetLook(WalkChar* f) {
  CEngModel* model = f->GetModel();
  if (!model->HasModel()) return;
  model->SetRenderEffect(0);
  model->SetRenderEffectParam(0, 0);
}

bool cFXFunctionarySpecialAction::Step(PoolObject* object, ObjPool* pool) {
  auto* f = static_cast<WalkChar*>(HeldEntity(entity));
  if (!object->DefaultStep(pool)) {
    if (f) ResetLook(f);
    return false;
  }
  // Without a character the object keeps at most the 0.4 s of fading. With one, the look is taken
  // off early once the clock's speed and its target are both back at 1.
  if (!f) object->life = std::min(object->life, kEndTime);
  else if (f->Clock().GetSpeed() == 1 && f->Clock().GetTargetSpeed() == 1 && object->life <= kEndTime) ResetLook(f);
  return true;
}

void cFXFunctionarySpecialAction::Update(PoolObject* object, float t) {
  auto* f = static_cast<WalkChar*>(HeldEntity(entity));
  // A character that has lost its model is let go here, so the next Step treats it as gone.
  if (f && !f->GetModel()->HasModel()) {
    entity.Unlink();
    f = nullptr;
  }
  if (!f) return;
  const float dt = FXFrameTime();
  pointClock += dt;
  if (f->Life <= 0) {
    object->life = std::min(object->life, kEndTime);
    return;
  }
  CEngModel* model = f->GetModel();
  Vector3 pos, angles;
  model->GetPos(pos);
  model->GetAngles(angles);
  object->model.SetPos(pos);
  object->model.SetAngles(angles);
  object->model.SetSortBias(-74.0f, 0);
  const float speed = f->Clock().GetSpeed();
  cActCtrl* ctrl = f->GetActCtrl();
  const bool running = ctrl && ctrl->IsPlaying("Run") && speed > 1;
  if (f->followCam && speed == 1) object->life = std::min(object->life, kEndTime);
  // Speed 1 gives no glow, 2.5 gives half, 4 or more gives full glow.
  float target = std::clamp((speed - 1) / 3, 0.0f, 1.0f);
  // Near the end the remaining life replaces the speed: 0.2 s left of 0.4 s gives 0.5.
  if (object->life < kEndTime) target = std::clamp((object->life - t) / kEndTime, 0.0f, 1.0f);
  // The limit of 4 a second spreads a full change of glow over a quarter of a second, so a sudden
  // change of speed does not flicker.
  MoveTowards(glow, target, 4 * dt);
  if (glow <= 0) {
    model->SetRenderEffect(0);
    model->SetRenderEffectParam(0, 0);
  } else {
    model->SetRenderEffect(kRenderDissolve);
    model->SetRenderEffectParam(0, glow * 0.5f);
  }
  Vector3 at[kPoints];
  DrawFunctionaryPoints(model, at);
  Points(at, running, speed);
  if (pointClock > kFunctionaryRibbonStep) pointClock = 0;
}

void cFXFunctionarySpecialAction::Points(const Vector3* at, bool running, float speed) {
  static const Matrix4 kFunctionaryWorld = Matrix4{}.SetIdentity();
  CEngParticles& p = particles;
  for (int i = 0; i < kPoints; ++i) {
    const unsigned color = colorTable[i];
    ribbons[i].SetTransparency(255 - static_cast<int>(glow * 255));
    p.SetAlpha(glow);
    SetParticleChecked(p, i, at[i], 55.0f, color | 0xA4000000u, 2, 0);
    // Comparing squares spares the root. A new ribbon point is due once the vertex has moved more
    // than 60 units from the last recorded one.
    if (Vector3{}.Sub(at[i], lastPoint[i]).LengthSq() > kFunctionaryRibbonJump * kFunctionaryRibbonJump) {
      lastPoint[i] = at[i];
      pointClock = 0;
      // When he is not running the reference point still moves along, but no ribbon point or
      // particle is added.
      if (!running) continue;
      ribbons[i].AddPointFull(at[i], 50.0f, color | 0xC4000000u);
      p.BirthRate = 0;
      p.LifeTime = 0.24f + FXRand(0, 1) * 0.02f;
      p.SizeIni = 45 + FXRand(0, 1) * 20;
      p.SizeEnd = 105 + FXRand(0, 1) * 10;
      p.SizeLife = 0.34f + FXRand(0, 1) * 0.02f;
      ShotRot(p, FXRand(0, 1) * kFXTwoPi);
      ShotSprite(p, 43);
      p.RotVar = FXRand(0, 1) * 0.7853982f - 0.3926991f;
      p.SetColorRamp(false);
      p.ColorIni = color | 0xC4000000u;
      p.ColorEnd = color | 0xFF000000u;
      ShotStill(p, at[i]);
      p.ApplyParams();
      // The positions are already in world space, hence the identity matrix.
      p.EmitAt(1, false, kFunctionaryWorld);
      continue;
    }
    ribbons[i].SetHeadPos(at[i]);
    if (pointClock > kFunctionaryRibbonStep && speed <= 1) {
      ribbons[i].RemoveTail();
      // Removes a number of tail points that follows the time passed, so the ribbons shrink alike
      // at different frame rates: a clock of 0.035 removes one above and three here.
      for (int k = 1; static_cast<float>(k) * kFunctionaryRibbonStep < pointClock; ++k) ribbons[i].RemoveTail();
    }
  }
}

namespace {
const EffectRegistration g_cFXFunctionarySpecialActionEffect(74, MakeEffect<cFXFunctionarySpecialAction>);
} // namespace
