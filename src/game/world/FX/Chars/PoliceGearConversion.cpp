/*
 * Runs a timed transformation show from one clock, T, which SetPolice's visuals start and Update
 * advances. Attach loads three armour models of the effect's own and looks up their plate nodes;
 * SetPolice places and enables them on the body and emits the opening. Update then poses and
 * dissolves the armours from T and calls Flames, Glow and PlateBursts within their time windows.
 * Because the armours are separate from the pool object's model, they have to be hidden explicitly
 * when the link, the action or the effect ends. Release rewinds clocks, burst flags and flames for
 * the next use.
 */
#include "game/world/FX/Chars/PoliceGearConversion.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharActionRamps.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"
#include "game/world/FX/Ships/ShipFXShared.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

GVarString gvFXCharacterPoliceGearConversionFile("FXCharacterPoliceGearConversionFile", 0,
                                                 "Models/GFX/Gear/Conversion.M3D",
                                                 "Default Model for Gear Conversion Effects");

using missile_fx::Turned;

namespace {

constexpr int kArmourEffect = 3;
constexpr float kFlameFrom = 0.6f, kFlameTo = 4.0f;
// Pi / 20, or 9 degrees, which puts about 40 emissions in the opening ring.
constexpr float kRadialStep = 0.15707964f;

// A plate's node and the moment, on the clock T, at which it bursts. Update calls PlateBursts only
// from 2.8 to 3.8 s, so a time outside that window would not fire on schedule.
struct Plate {
  const char* node;
  float time;
};
constexpr Plate kPlates1[] = {{"OB_PiezasGear_08", 2.9f},  {"OB_PiezasGear_09", 2.9f},  {"OB_PiezasGear_10", 2.83f},
                              {"OB_PiezasGear_11", 3.2f},  {"OB_PiezasGear_12", 2.96f}, {"OB_PiezasGear_13", 3.03f},
                              {"OB_PiezasGear_14", 3.16f}, {"OB_PiezasGear_17", 3.1f}};
constexpr Plate kPlates2[] = {{"OB_PiezasGear_15", 3.3f},  {"OB_PiezasGear_16", 3.36f}, {"OB_PiezasGear_18", 3.13f},
                              {"OB_PiezasGear_19", 3.13f}, {"OB_PiezasGear_20", 3.26f}, {"OB_PiezasGear_21", 3.33f},
                              {"OB_PiezasGear_22", 3.4f},  {"OB_PiezasGear_23", 3.66f}, {"OB_PiezasGear_24", 3.26f},
                              {"OB_PiezasGear_38", 3.43f}, {"OB_PiezasGear_39", 3.33f}, {"OB_PiezasGear_40", 3.26f}};
constexpr Plate kPlates3[] = {{"OB_PiezasGear_01", 3.66f}, {"OB_PiezasGear_25", 3.26f}, {"OB_PiezasGear_26", 3.33f},
                              {"OB_PiezasGear_27", 3.46f}, {"OB_PiezasGear_28", 3.46f}, {"OB_PiezasGear_29", 3.53f},
                              {"OB_PiezasGear_30", 3.53f}, {"OB_PiezasGear_31", 3.6f},  {"OB_PiezasGear_32", 3.6f},
                              {"OB_PiezasGear_37", 3.53f}};
struct PlateList {
  const Plate* plates;
  int count;
};
// The counts are kept by hand: each must match its array and stay within kMaxPlates, the size of
// the per-plate arrays filled in Attach.
constexpr PlateList kPlateLists[3] = {{kPlates1, 8}, {kPlates2, 12}, {kPlates3, 10}};

const unsigned* FireRamp() { return FXCharActionColorRamps[8 + Random15() % 3]; }
const unsigned* EmberRamp() { return FXCharActionColorRamps[8 + (Random15() & 1)]; }

Vector3 Centre(WalkChar* c) {
  Vector3 p;
  c->GetCenterPos(p);
  return p;
}

// The common tail of most emissions: rotation, ramp on, the block applied.
void Spin(CEngParticles& p, float spread) {
  ShotRot(p, RandomTurn());
  // Uniform between -spread and +spread.
  p.RotVar = Frac() * 2 * spread - spread;
}

} // namespace

cFXPoliceGearConversion::~cFXPoliceGearConversion() {
  for (CEngModel& a : armours) a.ReleaseModel(false);
}

void cFXPoliceGearConversion::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  for (int k = 0; k < kArmours; ++k) {
    char file[96];
    std::snprintf(file, sizeof file, "Models/Chars/Gear/Gear_Armor%d.M3D", k + 1);
    CEngModel& a = armours[k];
    a.LoadScaled(file, Vector3{1, 1, 1});
    plateCount[k] = kPlateLists[k].count;
    // Every slot starts as "no node", the value PlateBursts skips; this also covers an armour that
    // fails to load and leaves the loop just below.
    std::fill(plateNode[k], plateNode[k] + kMaxPlates, -1);
    if (!a.HasModel()) continue;
    // Loaded but hidden until SetPolice enables it.
    a.Disable();
    a.SetPivotNode("DC_Root");
    std::snprintf(file, sizeof file, "Models/Chars/Gear/Anm/Gear_ArmorFusion%d.M3D", k + 1);
    anims[k] = a.LoadAnim(file);
    for (int i = 0; i < plateCount[k]; ++i) {
      plateNode[k][i] = a.FindNodePattern(kPlateLists[k].plates[i].node);
      // Copied next to the node index so PlateBursts can work from the members alone.
      burstTime[k][i] = kPlateLists[k].plates[i].time;
    }
  }
  for (CEngTrails& r : ribbons) {
    r.SetSegments(31);
    r.SetTexture(10);
    r.SetDrawMode(3);
  }
}

void cFXPoliceGearConversion::Release(PoolObject*) {
  T = Tp = glowClock = streamClock = 0;
  police.Unlink();
  // A plate whose flag stayed set would not burst in the next conversion.
  for (auto& row : burst) std::fill(row, row + kMaxPlates, false);
  particles.KillAll();
  for (CEngTrails& r : ribbons) r.Reset();
  // An empty list makes Flames seed a new ring around the next policeman.
  flameCount = 0;
}

// Passes on the default step's result, but hides the armours once it reports false, since they are
// not part of the pool object's own model.
bool cFXPoliceGearConversion::Step(PoolObject* object, ObjPool* pool) {
  if (object->DefaultStep(pool)) return true;
  DisableArmours();
  return false;
}

void cFXPoliceGearConversion::DisableArmours() {
  for (CEngModel& a : armours)
    if (a.HasModel() && a.IsEnabled()) a.Disable();
}

// Checks everything before changing the link, so a refused policeman leaves the effect unlinked or
// as it was. The node index found during the check is kept for Flames.
void cFXPoliceGearConversion::SetPolice(WalkChar* p) {
  const char* refusal = nullptr;
  if (!p || !p->GetModel()->HasModel()) refusal = "has no model";
  else if ((rootNode = p->GetModel()->FindNode("R_Police-NoArmr_tronco-inferior")) < 0)
    refusal = "has no node R_Police-NoArmr_tronco-inferior";
  // One missing armour refuses the whole conversion; the first reason found is the one logged.
  for (const CEngModel& a : armours)
    if (!refusal && !a.HasModel()) refusal = "cannot wear the gear armours (they did not load)";
  if (refusal) {
    LogError("ERROR: cFXPoliceGearConversion::SetPolice: '%s' %s; no conversion shown\n", p ? p->GetName() : "",
             refusal);
    return;
  }
  police.Set(p);
  Vector3 pos, angles;
  p->GetModel()->GetPos(pos);
  p->GetModel()->GetAngles(angles);
  for (int k = 0; k < kArmours; ++k) {
    CEngModel& a = armours[k];
    a.SetPos(pos);
    a.SetAngles(angles);
    // Gives -75.7, -75.8 and -75.9, so the nested armours have distinct sort positions, all just
    // above the -76 of the effect's model.
    a.SetSortBias((3 - k) * 0.1f - 76, 0);
    a.Enable();
    a.SetAnimBlendTime(anims[k], 0);
    a.SetAnimLoop(anims[k], false);
    a.SetAnimSpeed(anims[k], 1.0f);
    a.SetAnim(anims[k], 0);
    a.SetRenderEffect(kArmourEffect);
    // Full value at the start; Update lowers it to dissolve the armour.
    a.SetRenderEffectParam(0, 1.0f);
  }
  // The opening is thrown only at this moment. A policeman hidden now does not get it later.
  if (p->GetModel()->IsVisible()) Opening(p);
}

void cFXPoliceGearConversion::Opening(WalkChar* p) {
  Vector3 c = Centre(p);
  // From the centre down to the floor, then 15 up.
  c.y += 15 - p->FloorDist;
  CEngParticles& q = particles;
  PrepareEmission(q);
  // Six still puffs, 10 to 45 out from the centre at random headings, that swell quickly in place.
  for (int i = 0; i < 6; ++i) {
    const Vector3 h = Turned(Vector3{1, 0, 0}, Vector3{0, RandomTurn(), 0});
    ShotStill(q, Vector3{}.Scale(h, 10 + Frac() * 35).AddTo(c));
    q.SizeIni = 45 + Frac() * 20;
    q.SizeEnd = 325 + Frac() * 110;
    q.SizeLife = 0.2f;
    q.LifeTime = 0.25f + Frac() * 0.05f;
    Spin(q, 0.2617994f);
    ShotSprite(q, 6);
    EmitWorldStaggered(q, FireRamp(), 0.6f + Frac() * 0.02f, true);
  }
  // A ring shooting outward: each emission leaves near the centre at 725 to 775 units per second
  // along its own heading.
  for (float angle = 0; angle < kFXTwoPi; angle += kRadialStep) {
    const Vector3 e = Turned(Vector3{1, 0, 0}, Vector3{0, angle, 0});
    ShotPos(q, Vector3{}.Scale(e, (1 + Frac()) * 10).AddTo(c));
    const Vector3 v = Vector3{}.Scale(e, 725 + Frac() * 50);
    ShotVel(q, v);
    const float lift = 125 + Frac() * 60, g = 0.2f + Frac() * 0.02f;
    // Slows the outward motion by about a fifth of its speed per second while lifting it, so the
    // ring curls upward as it spreads.
    ShotAcc(q, Vector3{-v.x * g, -v.y * g + lift, -v.z * g});
    q.SizeIni = 35 + Frac() * 10;
    q.SizeEnd = 345 + Frac() * 10;
    q.SizeLife = 1.0f;
    q.LifeTime = 0.53f + Frac() * 0.03f;
    ShotRot(q, RandomTurn());
    ShotSprite(q, 2);
    q.RotVar = Frac() * 0.5235988f - 0.2617994f;
    EmitWorldStaggered(q, EmberRamp(), (1 + Frac()) * 0.01f + 0.6f, true);
  }
}

void cFXPoliceGearConversion::Update(PoolObject* object, float) {
  auto* p = static_cast<WalkChar*>(HeldEntity(police));
  if (!p) {
    // With the policeman gone nothing else would place or hide the armours, so they are switched
    // off here.
    DisableArmours();
    return;
  }
  CEngModel* model = p->GetModel();
  const bool visible = model->IsVisible();
  if (object->model.HasModel()) {
    Vector3 pos, angles;
    model->GetPos(pos);
    model->GetAngles(angles);
    object->model.SetPos(pos);
    object->model.SetAngles(angles);
    object->model.SetSortBias(-76.0f, 0);
    if (visible) object->model.Enable();
    else object->model.Disable();
  }
  const float dt = FXFrameTime();
  T += dt;
  cActCtrl* ctrl = p->GetActCtrl();
  // Leaving the "Fusion" action hides the armours at once. Update does not enable them again,
  // while flames, glow and bursts go on by the clock.
  if (!ctrl || !ctrl->IsPlaying("Fusion")) DisableArmours();
  for (int k = 0; k < kArmours; ++k) {
    // Progress through this armour's fade window, held at 0 before it and 1 after. For the first
    // armour at T = 2.75 it is 0.5.
    const float u = std::clamp((T - kFadeFrom[k]) / (kFadeTo[k] - kFadeFrom[k]), 0.0f, 1.0f);
    // Posing from T rather than letting the animation run by itself keeps the armours in step with
    // the fade and burst times.
    armours[k].SetAnimTime(0, T, nullptr);
    armours[k].SetRenderEffect(kArmourEffect);
    // Eased from 1 to 0: u = 0.5 gives 1 - 0.25 * 1.5 = 0.625, u = 1 gives 0.
    armours[k].SetRenderEffectParam(0, 1 - u * u * (2 - u));
  }
  float u = 0;
  if (FXInRange(T, kFlameFrom, kFlameTo, &u)) {
    Flames(p, u, dt, visible);
  } else if (ribbons[0].IsActive()) {
    for (CEngTrails& r : ribbons) r.Reset();
    particles.KillParticles(251, 255);
  }
  // Returns before Tp is advanced. Bursts that fall due while he is hidden therefore stay between
  // Tp and T and fire together if he reappears inside the burst window.
  if (!visible) return;
  if (FXInRange(T, 2.0f, 3.0f, nullptr)) Glow(p, dt);
  if (FXInRange(T, 2.8f, 3.8f, nullptr)) PlateBursts();
  // Set last, because PlateBursts needs the previous value to find the times passed since then.
  Tp = T;
}

// Draws the ring, grows it, seeds it if empty and finally emits rising fire, in that order. The
// first call thus draws no flames, as the list is filled only after the drawing.
void cFXPoliceGearConversion::Flames(WalkChar* p, float u, float dt, bool visible) {
  const float s = u * u * (3 - 2 * u);
  // A smoothstep applied twice, for a slow start and end: u = 0.25 gives s = 0.156 and o = 16, u =
  // 0.5 gives 127. It is a transparency, so flames fade as u grows.
  const int o = static_cast<int>(s * s * (3 - 2 * s) * 255);
  streamClock += dt;
  Vector3 P{0, 0, 0};
  // A fresh random vertex of the legs' root node each frame. Its height sets how tall the flames
  // stand, which makes them flicker.
  p->GetModel()->GetRandomVerticesEx(&P, nullptr, nullptr, 1, 0, nullptr, rootNode, nullptr);
  for (CEngTrails& r : ribbons) {
    r.Clear();
    r.SetTransparency(o);
  }
  if (visible) {
    int ribbon = 0, n = 0;
    for (int j = 0; j < flameCount; ++j) {
      const Flame& f = flames[j];
      if (f.w > 0.25f && ribbon < kRibbons) {
        // Reaches twice as high as the sampled vertex stands above the foot, shifted by -16 to 96.
        // A vertex 100 above the floor gives a top 184 to 296 above it.
        const Vector3 top{f.pos.x, f.pos.y + 2 * (P.y - f.pos.y) + Frac() * 112 - 16, f.pos.z};
        const float W = (0.8f + Frac() * 0.3f) * f.w;
        unsigned g = 70 + Random15() % 32, r = 180 + Random15() % 64, b = 40 + Random15() % 32;
        // Foot first, then top, for each flame, so the ribbon zigzags around the ring. Fifteen
        // flames make 30 points, which fits the 31 segments set in Attach.
        ribbons[ribbon].AddPointFull(f.pos, W, ColorWord(0x30, r, g, b));
        g = 50 + Random15() % 24;
        r = 110 + Random15() % 48;
        b = 30 + Random15() % 16;
        ribbons[ribbon].AddPointFull(top, W, ColorWord(0xFF, r, g, b));
        const float size = (0.8f + Frac() * 0.75f) * W;
        g = 60 + Random15() % 32;
        r = 220 + Random15() % 24;
        b = 20 + Random15() % 32;
        // Flame j always writes the same slot, counted down from 254, so its glow is updated in
        // place instead of being emitted again.
        SetParticleChecked(particles, 254 - j, Vector3{f.pos.x, f.pos.y + 10, f.pos.z}, size,
                           ColorWord(std::min(o + 48, 255), r, g, b), 6, 0);
        if (++n == kFlamesPerRibbon) {
          n = 0;
          ++ribbon;
        }
      }
    }
    for (int j = 0; j < flameCount; ++j) {
      Flame& f = flames[j];
      // Width grows at a slowly falling rate until it reaches the flame's limit. From 5 at 100 per
      // second, with a = -10 and L = 105, that takes a little over a second. Nothing grows while
      // he is hidden.
      f.w += f.v * dt;
      f.v += f.a * dt;
      if (f.w > f.L) {
        f.w = f.L;
        f.v = f.a = 0;
      }
    }
  }
  const float radius = p->GetRadius();
  const float floor = Centre(p).y - p->FloorDist;
  // Fills all 60 flames in one call and then does nothing until Release empties the list. The feet
  // stay where he stood at that moment.
  while (flameCount < kFlames) {
    const float ax = Frac() * 2 * kPi - kPi, az = Frac() * 2 * kPi - kPi;
    const Vector3 X = Turned(Vector3{0, -1, 0}, Vector3{ax, 0, az});
    Flame& f = flames[flameCount++];
    // Only the horizontal part of the random direction is used, so feet fall anywhere from the
    // sampled point out to his radius, all at floor height.
    f.pos = Vector3{P.x + radius * X.x, floor, P.z + radius * X.z};
    f.w = 4.5f + Frac() * 1.5f;
    f.v = 85 + Frac() * 110;
    f.a = -(8.5f + Frac() * 7);
    f.L = 105 + Frac() * 30;
  }
  // Rising fire stops at 3.2 s although the ribbons continue to 4.0. The clock keeps a minimum of
  // 0.03 s between batches.
  if (!visible || T >= 3.2f || streamClock <= 0.03f) return;
  streamClock = 0;
  CEngParticles& q = particles;
  PrepareEmission(q);
  for (int i = 0; i < 3; ++i) {
    // The modulus cannot be zero, as the loop above has filled the list.
    const Flame& f = flames[Random15() % flameCount];
    const Vector3 S{f.pos.x, (f.pos.y + P.y) / 2 + Frac() * 32 - 16, f.pos.z};
    const float height = P.y + 64 + Frac() * 192, ex = f.pos.x + 2 + Frac() * 6, ez = f.pos.z + 2 + Frac() * 6;
    const Vector3 E{ex, height, ez};
    const float life = 0.45f + Frac() * 0.05f;
    Vector3 d;
    RandomDirection(d);
    ShotPos(q, Vector3{}.Scale(d, 10 + Frac() * 5).AddTo(S));
    Vector3 path;
    path.Sub(E, S);
    // The speed that would cover the path in exactly one lifetime; the braking below makes the
    // particle stop about 5% short of E.
    const Vector3 v = Vector3{}.Divide(path, life);
    ShotVel(q, v);
    ShotAcc(q, Vector3{}.Scale(v, -(0.2f + Frac() * 0.05f)));
    q.SizeIni = 115 + Frac() * 20;
    q.SizeEnd = 165 + Frac() * 10;
    q.SizeLife = 1.0f;
    q.LifeTime = life;
    Spin(q, 0.5235988f);
    ShotSprite(q, 51);
    EmitWorldStaggered(q, FireRamp(), Frac() * 0.02f, true);
  }
}

void cFXPoliceGearConversion::Glow(WalkChar* p, float dt) {
  glowClock += dt;
  if (glowClock <= 0.03f) return;
  // Reset rather than reduced by 0.03, so a long frame still emits one batch, not several.
  glowClock = 0;
  // Centre raised by 180 along the world's vertical, whatever way the body leans.
  const Vector3 g = Vector3{}.Add(Centre(p), Vector3{0, 180, 0});
  CEngParticles& q = particles;
  PrepareEmission(q);
  for (int i = 0; i < 6; ++i) {
    Vector3 d;
    RandomDirection(d);
    ShotStill(q, Vector3{}.Scale(d, 20 + Frac() * 30).AddTo(g));
    q.SizeIni = 45 + Frac() * 20;
    q.SizeEnd = 135 + Frac() * 10;
    q.SizeLife = 0.3f;
    q.LifeTime = 0.4f + Frac() * 0.05f;
    Spin(q, 0.5235988f);
    ShotSprite(q, (Random15() & 1) ? 5 : 2);
    EmitWorldStaggered(q, FireRamp(), 0.05f + Frac() * 0.1f, false);
  }
}

void cFXPoliceGearConversion::PlateBursts() {
  static constexpr int kSprites[4] = {9, 54, 5, 2};
  CEngParticles& q = particles;
  for (int k = 0; k < kArmours; ++k) {
    for (int i = 0; i < plateCount[k]; ++i) {
      const float b = burstTime[k][i];
      // Fires when the time lies between the last update's clock and this one, both ends included.
      // A time equal to T would match again next frame, which the burst flag prevents.
      if (plateNode[k][i] < 0 || burst[k][i] || b < Tp || b > T) continue;
      Vector3 vertices[6];
      armours[k].GetRandomVerticesEx(vertices, nullptr, nullptr, 6, -1, nullptr, plateNode[k][i], nullptr);
      q.BirthRate = 0;
      q.SetColorRamp(true);
      // m is a running centre and z a running size of the burst, both built up while the sparks
      // are emitted.
      Vector3 m = vertices[0];
      float z = 0;
      for (const Vector3& v : vertices) {
        ShotPos(q, v);
        Vector3 d;
        RandomDirection(d);
        const Vector3 vel = Vector3{}.Scale(d, (1 + Frac()) * 15);
        ShotVel(q, vel);
        ShotAcc(q, Vector3{}.Scale(vel, -(0.35f + Frac() * 0.1f)));
        q.SizeIni = 45 + Frac() * 30;
        q.SizeEnd = 155 + Frac() * 25;
        q.SizeLife = 0.35f;
        q.LifeTime = 0.85f + Frac() * 0.1f;
        const int pick = Random15() % 4;
        // One spark in four takes sprite 9 or 10, the others 54, 5 or 2.
        ShotSprite(q, pick == 0 ? 9 + (Random15() & 1) : kSprites[pick]);
        Spin(q, 1.0471976f);
        EmitWorld(q, EmberRamp(), false);
        Vector3 half;
        // Moves m halfway to each vertex, so later ones weigh more, then averages the remaining
        // distance into z. With vertices at 0 and 8 on a line, m goes 0, 4 and z goes 0, 2.
        half.Sub(v, m).Scale(half, 0.5f);
        m.AddTo(half);
        Vector3 gap;
        z = (z + gap.Sub(v, m).Length()) / 2;
      }
      // A closing flash at the running centre, scaled by z so that widely spread plates flash
      // larger: at z = 10 it grows from 7 to 9 up to 75 to 90.
      ShotStill(q, m);
      q.SizeIni = (0.7f + Frac() * 0.2f) * z;
      q.SizeEnd = (7.5f + Frac() * 1.5f) * z;
      q.SizeLife = 0.25f;
      ShotSprite(q, 5);
      q.LifeTime = 0.26f + Frac() * 0.02f;
      Spin(q, 0.7853982f);
      EmitWorld(q, FXCharActionColorRamps[11], false);
      burst[k][i] = true;
    }
  }
}

namespace {
// Constructed during static initialisation, which makes type 76 known to the effect factory
// without a call from elsewhere.
const EffectRegistration g_cFXPoliceGearConversionEffect(76, MakeEffect<cFXPoliceGearConversion>);
} // namespace
