/*
 * Draws a laser between a robot and a ship for as long as a countdown, workTime, lasts.
 * StartMaintenanceWork takes a pooled object, links the robot and the ship, then calls Start,
 * which needs both links to choose the ship vertex and place the sound. Update then shortens or
 * ends the countdown from the animations it sees, rebuilds the beam and end glows each frame, and
 * calls Burst at intervals. Once the countdown reaches zero, Update clears the visuals and stops
 * the sound.
 */
#include "game/world/FX/Chars/MaintenanceWork.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Ships/ShipFXShared.h"

#include <algorithm>
#include <string>

GVarString gvFXMaintenanceWorkFile("FXMaintenanceWorkFile", 0, "Models/GFX/Maintenance/Work.M3D",
                                   "Default Model for Maintenance Robot Work Effects");
GVarString gvMaintenanceWorkSound("MaintenanceWorkSound", 0, "MaintenanceWorkSound", "Maintenance Work sound name");
GVarFloat gvMaintenanceWorkSoundVol("MaintenanceWorkSoundVol", 0, 0.8f, "Maintenance Work sound volume");
GVarFloat gvMaintenanceWorkSoundAttIni("MaintenanceWorkSoundAttIni", 0, 0, "Maintenance Work sound attini");
GVarFloat gvMaintenanceWorkSoundAttEnd("MaintenanceWorkSoundAttEnd", 0, 0, "Maintenance Work sound attend");

namespace {

constexpr unsigned kWorkPuffRamp[9] = {0x809696ff, 0x10d2d2ff, 0x306e6ee6, 0x603737be, 0x8c191996,
                                       0xa4030378, 0xc000006e, 0xff000032, 0xff000000};
constexpr unsigned kWorkSparkRamp[9] = {0x08ffe65a, 0x10ffbe4b, 0x20e6873c, 0x40ab3f23, 0x804b2610,
                                        0xa4380d05, 0xc01e0500, 0xff0a0000, 0xff000000};
// The last value is a fifth of pi, 36 degrees: the most a spark's direction is turned about each
// axis.
constexpr float kWorkBurstPeriod = 0.04f, kWorkFade = 0.1f, kWorkFifth = 0.62831855f;

// One glow at a beam end. k is its own share of transparency, added to the fade of the whole
// laser, so a larger k means a fainter glow.
struct WorkEndGlow {
  bool atShip;
  float size;
  int k;
  unsigned rgb;
  int sprite;
};
// The row index is also the particle slot, so the table must have exactly kGlowSlots rows.
constexpr WorkEndGlow kWorkEndGlows[cFXMaintenanceWork::kGlowSlots] = {
    {false, 24, 8, 0xe6e6ff, 1}, {false, 84, 16, 0xa2a2ff, 1}, {false, 120, 128, 0x4040ff, 5},
    {true, 30, 8, 0xdcdcff, 1},  {true, 95, 64, 0xa2a2ff, 1},  {true, 155, 192, 0x4040ff, 2},
};

// The notice key joins model and reason, so one model can log two different faults once each. A
// null object is accepted and shares the "(no model)" key with objects that lack a model.
void MaintenanceRefuse(Obj* o, const char* what) {
  const char* model = o && o->GetModel()->HasModel() ? o->GetModel()->GetName() : "(no model)";
  if (FirstNotice((std::string("maintenance:") + model + what).c_str()))
    LogError("ERROR: cFXMaintenanceWork: '%s' (model %s) %s; no laser shown\n", o ? o->GetName() : "", model, what);
}

// The type check must come before the cast, as callers pass any entity. Null, an entity of another
// type and one without an action controller all count as not playing.
bool WorkPlays(Entity* e, const char* action) {
  if (!e || !e->IsType("WithLife")) return false;
  cActCtrl* ctrl = static_cast<WithLife*>(e)->GetActCtrl();
  return ctrl && ctrl->IsPlaying(action);
}

} // namespace

void cFXMaintenanceWork::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01") || !NeedSlots(object, particles, kGlowSlots)) return;
  beam.SetSegments(3);
  beam.SetTexture(0);
  glow.SetSegments(3);
  glow.SetTexture(3);
  workTime = 0;
  channel = 0;
}

void cFXMaintenanceWork::Release(PoolObject*) {
  clock = 0;
  particles.KillAll();
  beam.Reset();
  glow.Reset();
  workTime = 0;
  channel = 0;
}

// The work sound loops and would not end by itself, so it is stopped when the default step answers
// false; Update stops it earlier if the work time runs out.
bool cFXMaintenanceWork::Step(PoolObject* object, ObjPool* pool) {
  if (object->DefaultStep(pool)) return true;
  StopSound();
  return false;
}

// Channel 0 means no sound, so a second call does nothing.
void cFXMaintenanceWork::StopSound() {
  if (channel != 0 && SoundSys) SoundSys->StopChannel(channel);
  channel = 0;
}

// The old link and node are dropped first, so a refused robot leaves the link empty and Start and
// Update do no laser work.
void cFXMaintenanceWork::SetMaintenance(WalkChar* r) {
  laserNode = -1;
  robot.Unlink();
  if (!r || !r->GetModel()->HasModel()) {
    MaintenanceRefuse(r, "has no model");
    return;
  }
  laserNode = r->GetModel()->FindNode("DF_Laser");
  if (laserNode < 0) MaintenanceRefuse(r, "has no node DF_Laser");
  else robot.Set(r);
}

void cFXMaintenanceWork::SetShip(Car* s) {
  ship.Unlink();
  if (!s || !s->GetModel()->HasModel()) MaintenanceRefuse(s, "has no model");
  else ship.Set(s);
}

// Takes one random vertex of the laser node, so the robot's end of the beam may shift between
// calls within that node.
Vector3 cFXMaintenanceWork::LaserPoint(CEngModel* robotModel) const {
  Vector3 v{0, 0, 0};
  robotModel->GetRandomVerticesEx(&v, nullptr, nullptr, 1, 0, nullptr, laserNode, nullptr);
  return v;
}

// Call it after both setters. The ship vertex is chosen once and kept, so the beam's far end stays
// on the same spot of the hull as the ship moves.
void cFXMaintenanceWork::Start(PoolObject* object) {
  workTime = object->life;
  channel = 0;
  auto* r = static_cast<WalkChar*>(robot.Get());
  auto* s = static_cast<Car*>(ship.Get());
  if (!r || !s) return;
  Vector3 hit;
  s->GetModel()->GetNearestVertex(LaserPoint(r->GetModel()), &hit, &shipVertex, -1);
  if (!SoundSys) return;
  SoundParams params;
  params.Init();
  params.attenIni = gvMaintenanceWorkSoundAttIni.value;
  params.attenEnd = gvMaintenanceWorkSoundAttEnd.value;
  params.doppler = 0;
  params.SetPosition(hit);
  // Volume is logarithmic, so the gain is added rather than multiplied; by the usual formula a
  // gain of 0.8 is about -194 millibels.
  params.volume += GainToMillibel(gvMaintenanceWorkSoundVol.value);
  params.loop = true;
  SoundSys->PlayParams(gvMaintenanceWorkSound.Str(), params, &channel);
}

void StartMaintenanceWork(WalkChar* r, Car* s, float time) {
  if (!g_World || !r) return;
  Vector3 at;
  r->GetPos(at);
  PoolObject* object = nullptr;
  auto* fx = StartPooled<cFXMaintenanceWork>(gvFXMaintenanceWorkFile.Str(), time, [&](PoolObject& o) {
    if (o.model.HasModel()) o.model.SetPos(at);
  }, &object);
  if (!fx) return;
  fx->SetMaintenance(r);
  fx->SetShip(s);
  fx->Start(object);
}

void cFXMaintenanceWork::Update(PoolObject* object, float t) {
  auto* r = static_cast<WalkChar*>(HeldEntity(robot));
  auto* s = r ? static_cast<Car*>(HeldEntity(ship)) : nullptr;
  if (!r || !s) return;
  object->model.SetSortBias(-75, 0);
  const float dt = FXFrameTime();
  clock += dt;
  Entity* door = g_World->FindEntity("DM_Door_EditShip_00");
  // Setting the time to dt makes the subtraction below give exactly zero, so the laser goes off in
  // this same frame.
  if (!door || (workTime > 0 && WorkPlays(door, "Change"))) workTime = dt;
  // Cuts the rest to the fade length once; after that workTime is below kWorkFade and runs down
  // freely. With dt 0.02 it becomes 0.08 here and 0.06 after the subtraction. Playing "Work" again
  // does not restore the lost time.
  if (!WorkPlays(r, "Work") && workTime > kWorkFade) workTime = kWorkFade - dt;
  workTime -= dt;
  if (workTime <= 0) {
    beam.Reset();
    glow.Reset();
    particles.KillParticles(0, kGlowSlots);
    StopSound();
    return;
  }
  // Zero until the last 0.1 s, then rising to 255: at 0.05 s left, 255 - 127 = 128, about half
  // transparent.
  const int g = 255 - static_cast<int>(std::min(10 * workTime, 1.0f) * 255);
  beam.SetTransparency(g);
  glow.SetTransparency(g);
  const Vector3 a = LaserPoint(r->GetModel());
  Vector3 b{0, 0, 0};
  s->GetModel()->GetRandomVerticesEx(&b, nullptr, nullptr, 1, shipVertex, nullptr, -1, nullptr);
  // Both trails are emptied and given two fresh points each frame, so they act as straight beams
  // and leave no tail.
  beam.Clear();
  beam.AddPointFull(a, 16, 0x0880c4ff);
  beam.AddPointFull(b, 16, 0x0880c4ff);
  glow.Clear();
  glow.AddPointFull(a, 84, 0x40202080);
  glow.AddPointFull(b, 84, 0x40202080);
  for (int i = 0; i < kGlowSlots; ++i) {
    const WorkEndGlow& e = kWorkEndGlows[i];
    SetParticleChecked(particles, i, e.atShip ? b : a, e.size, TopByte(g + e.k, e.rgb), e.sprite, 0);
  }
  if (clock <= kWorkBurstPeriod) return;
  // Resetting to zero drops the excess, so there is at most one burst a frame; with frames of 0.03
  // s one comes every second frame, 0.06 s apart.
  clock = 0;
  Burst(a, b, object->life - t);
}

// Lifetimes are capped by life, the time the object has left, so no particle is set to outlast it.
void cFXMaintenanceWork::Burst(const Vector3& a, const Vector3& b, float life) {
  CEngParticles& p = particles;
  PrepareEmission(p);
  struct Puff {
    float ini0, ini1, end0, end1, life0, life1;
    int sprite;
  };
  static constexpr Puff kPuffs[2] = {{30, 40, 240, 260, 0.19f, 0.23f, 5}, {4, 6, 45, 50, 0.18f, 0.20f, 1}};
  for (const Puff& f : kPuffs) {
    ShotStill(p, b);
    p.SizeIni = FXRand(f.ini0, f.ini1);
    p.SizeEnd = FXRand(f.end0, f.end1);
    p.LifeTime = std::min(FXRand(f.life0, f.life1), life);
    p.SizeLife = 0.15f;
    ShotSprite(p, f.sprite);
    EmitWorld(p, kWorkPuffRamp, true);
  }
  const int n = static_cast<int>(3 + 5 * FXRand(0, 1));
  p.SetSparks(true);
  // Points from the ship back to the robot, so the sparks spray off the hull towards the laser.
  const Vector3 back = UnitOrSelf(Vector3{}.Sub(a, b));
  for (int i = 0; i < n; ++i) {
    // The draws are named to fix their order; the second goes to the x angle and the first to y.
    const float first = FXRand(-kWorkFifth, kWorkFifth), second = FXRand(-kWorkFifth, kWorkFifth),
                third = FXRand(-kWorkFifth, kWorkFifth);
    Vector3 d;
    rotate_euler(d, back, Vector3{second, first, third});
    ShotPos(p, Vector3{}.Scale(d, FXRand(5, 25)).AddTo(b));
    const Vector3 v = Vector3{}.Scale(d, FXRand(550, 1450));
    ShotVel(p, v);
    // The first part speeds a spark up slightly along its path; the second is the fall, which over
    // 0.4 s drops it by 0.5 * 1550 * 0.16 = 124 units.
    ShotAcc(p, Vector3{}.Scale(v, FXRand(0.15f, 0.2f)).AddTo(Vector3{0, -1550, 0}));
    const float delay = FXRand(0, 0.03f);
    p.LifeTime = std::min(FXRand(0.3f, 0.4f), life);
    p.SizeLife = 1.0f;
    ShotRot(p, 0);
    p.RotVar = 0;
    p.SizeIni = p.SizeEnd = FXRand(55, 65);
    p.SpriteIni = static_cast<unsigned char>(65 + (FXDraw() & 1));
    p.SpriteEnd = 67;
    p.SparkVelScale = 1.0f;
    p.SparkMaxSize = FXRand(0.3f, 1.0f);
    EmitWorldStaggered(p, kWorkSparkRamp, delay + 0.03f, false);
  }
  // Spark mode belongs to the whole system, which the end glows and the next puffs also use, so it
  // is switched off again.
  p.SetSparks(false);
}

namespace {
const EffectRegistration g_cFXMaintenanceWorkEffect(75, MakeEffect<cFXMaintenanceWork>);
} // namespace
