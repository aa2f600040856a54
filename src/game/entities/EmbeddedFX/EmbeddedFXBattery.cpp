/*
 * Draws electric arcs over a battery object and throws a burst of sparks from above it at random
 * intervals. Each update reads the root node's transform once and passes it to every arc and to
 * the burst. An arc alternates between a wait and a flash, each with its own timer. Arcs and
 * bursts share the glow_ system: arcs hold fixed particles in it, bursts emit through it.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXPrizes.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Obj.h"

#include <algorithm>

namespace {

constexpr unsigned kBatteryRamps[3][9] = {
    {0x10F5F5FF, 0x20E1E1FF, 0x30B4B4E6, 0x409B9BBE, 0x607D7D96, 0x805F5F78, 0xC055556E, 0xFF282832, 0xFF000000},
    {0x10D2D2FF, 0x209696FF, 0x306464E1, 0x403232B4, 0x601E1E55, 0x800A0A2D, 0xC0050519, 0xFF00000A, 0xFF000000},
    {0x10D2D2FF, 0x20B4B4FF, 0x309393E6, 0x405353AB, 0x602D2D4C, 0x80141438, 0xC005051E, 0xFF00000A, 0xFF000000}};

// A turn of up to +-half a radian about each axis, drawn x, y, z.
Vector3 BatteryTilt(float half) {
  const float x = 2 * half * FXU() - half, y = 2 * half * FXU() - half;
  return Vector3{x, y, 2 * half * FXU() - half};
}

} // namespace

bool EmbeddedFXBattery::Start() {
  for (int k = 0; k < kArcs; ++k) {
    trails_[k].SetSegments(10);
    trails_[k].SetTexture(9);
    trails_[k].SetPremultAlpha(true);
    flash_[k] = 0;
    wait_[k] = 0.4f + 0.8f * FXU();
  }
  sparkTimer_ = 0;
  return true;
}

void EmbeddedFXBattery::Stop() {
  glowIndex_ = -1;
  glow_.Unbind();
  ResetTrails();
  sparkTimer_ = 0;
}

void EmbeddedFXBattery::Enable(bool active) {
  if (!active) ResetTrails();
}

void EmbeddedFXBattery::ResetTrails() {
  for (CEngTrails& t : trails_) t.Reset();
}

bool EmbeddedFXBattery::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXBattery";
  if (!HasEffectModel(model, who) || !glow_.Bind(model, "DOB_Batery_Glow", who, &glowIndex_)) return false;
  rootIndex_ = FindEffectNode(model, "DC_Root", who);
  return rootIndex_ >= 0;
}

void EmbeddedFXBattery::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  if (!model->IsVisible()) {
    // The trails are reset only on the first hidden update. The return also freezes the arc and
    // spark timers until the model shows again.
    if (shown_) ResetTrails();
    shown_ = false;
    return;
  }
  shown_ = true;
  Vector3 T, E;
  NodeTransform(model, rootIndex_, T, E);
  // A render effect on the model only keeps new arcs from striking; a flash under way plays out,
  // and the sparks go on.
  const bool plain = model->GetRenderEffect() == 0;
  for (int k = 0; k < kArcs; ++k) Arc(k, dt, T, E, plain);
  sparkTimer_ -= dt;
  if (sparkTimer_ <= 0) Sparks(T, E);
}

// One step of arc k: draw while flash_ runs, else count wait_ down, else strike. A strike only
// picks times and ends, so the arc is first drawn on the next update.
void EmbeddedFXBattery::Arc(int k, float dt, const Vector3& T, const Vector3& E, bool plain) {
  if (flash_[k] > 0) {
    CEngTrails& trail = trails_[k];
    trail.Reset();
    trail.SetTexOffset(FXU(), 0);
    flash_[k] -= dt;
    if (flash_[k] <= 0) {
      // Arc k owns glow particles 4k to 4k + 3, so arc 2 holds 8 to 11; they would stay lit after
      // the flash if not killed here.
      for (int i = 0; i < 4; ++i) glow_.Kill(4 * k + i);
      return;
    }
    // Transparency added as the flash dies: 0 until the last 0.05 s, then rising towards 164. With
    // 0.025 s left it is about 82.
    const int a = static_cast<int>((1 - std::min(flash_[k] / 0.05f, 1.0f)) * 164);
    const Vector3 A = T + Turned(start_[k], E), B = T + Turned(end_[k], E);
    const unsigned color = Tinted(0x122C40, a + 8);
    trail.AddPointFull(A, 8, color);
    for (int m = 1; m <= 3; ++m) {
      // The random part is less than a step, so the points keep their order: they fall at 0.31 to
      // 0.40, 0.56 to 0.65 and 0.81 to 0.90 of the way. They are drawn anew each update, which
      // makes the arc writhe.
      const Vector3 along = A + (B - A) * ((m + 0.25f + 0.35f * FXU()) / 4);
      trail.AddPointFull(along + ArcJitter(0.5f + 3 * FXU()), 5 + FXU(), color);
    }
    trail.AddPointFull(B, 8, color);
    for (int end = 0; end < 2; ++end) {
      const Vector3& at = end == 0 ? B : A;
      glow_.Place(4 * k + 2 * end, at, 8, Tinted(0x64D2FF, a + 16 + Random15() % 16), 1);
      // The cap is needed here: 164 + 32 + 63 would pass 255.
      glow_.Place(4 * k + 2 * end + 1, at, 24, Tinted(0x64D2FF, std::min(255, a + 32 + Random15() % 64)), 5);
    }
  } else if (wait_[k] > 0) {
    wait_[k] -= dt;
  } else if (plain) {
    wait_[k] = 0.3f + 0.5f * FXU();
    flash_[k] = 0.2f + 0.05f * FXU();
    const float depth = 18 + 2 * FXU();
    const float z = (Random15() & 1) ? depth : -depth;
    const bool upwards = Random15() & 1;
    // Both ends share one z, so an arc climbs the front or the back, 66 units in height. The
    // references let the trail start at either end; low is set first because high takes its x from
    // it.
    Vector3& low = upwards ? start_[k] : end_[k];
    Vector3& high = upwards ? end_[k] : start_[k];
    low = Vector3{64 * FXU() - 32, -36, z};
    high = Vector3{low.x + 12 * FXU() - 6, 30, z};
  }
}

void EmbeddedFXBattery::Sparks(const Vector3& T, const Vector3& E) {
  sparkTimer_ = 0.3f + 0.7f * FXU();
  FXParticles& p = glow_;
  p.BirthRate = 0;
  // The previous burst left spark mode on, and the two flashes must be emitted without it.
  p.SetSparks(false);
  const Vector3 C = T + Turned(Vector3{0, 55, 0}, E);
  const Vector3 F = Turned(Vector3{0, 1, 0}, BatteryTilt(0.5f));
  p.InitPosMin = p.InitPosMax = C + ArcJitter(1 + 3 * FXU());
  p.InitVelMin = p.InitVelMax = p.InitAccMin = p.InitAccMax = Vector3{0, 0, 0};
  struct Flash {
    float sizeIni, sizeIniVar, sizeEnd, sizeEndVar, life;
    int sprite;
  };
  static constexpr Flash kFlashes[2] = {{40, 10, 165, 15, 0.18f, 6}, {4, 2, 55, 15, 0.16f, 5}};
  for (const Flash& f : kFlashes) {
    p.SizeIni = f.sizeIni + f.sizeIniVar * FXU();
    p.SizeEnd = f.sizeEnd + f.sizeEndVar * FXU();
    p.SizeLife = 0.15f;
    p.SpriteIni = p.SpriteEnd = static_cast<unsigned char>(f.sprite);
    p.LifeTime = f.life + 0.02f * FXU();
    p.EmitRamped(kBatteryRamps[0]);
  }
  p.SetSparks(true);
  p.BirthRate = 0;
  int count = 0;
  // The limit is drawn again at every test, between 8 and 13, so a burst has 8 to 13 sparks and
  // tends towards the fewer.
  do {
    p.InitPosMin = p.InitPosMax = C + ArcJitter(1 + 3 * FXU());
    const Vector3 v = Turned(F, BatteryTilt(0.6f)) * (150 + 250 * FXU());
    p.InitVelMin = p.InitVelMax = v;
    // The braking is a fixed share of the starting velocity: at most 0.68 per second over 0.6 s
    // takes off about 41 percent, so it slows a spark without turning it back. The 280 pulls it
    // down.
    p.InitAccMin = p.InitAccMax = v * -(0.62f + 0.06f * FXU()) - Vector3{0, 280, 0};
    p.SizeIni = p.SizeEnd = 12 + 6 * FXU();
    p.SizeLife = 1;
    p.RotIni = p.RotEnd = p.RotVar = 0;
    p.SparkVelScale = 1;
    p.LifeTime = 0.4f + 0.2f * FXU();
    p.SparkMaxSize = 0.6f + 1.9f * FXU();
    p.SpriteIni = static_cast<unsigned char>(65 + (Random15() & 1));
    p.SpriteEnd = 68;
    p.EmitRamped(kBatteryRamps[1 + (Random15() & 1)], false, 0.1f * FXU());
  } while (++count < 8 + Random15() % 6);
}
