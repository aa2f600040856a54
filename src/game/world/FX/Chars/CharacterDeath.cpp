/*
 * Drives a character's death from one clock, elapsed. Each frame Update slows the character's own
 * clock, moves the effect onto the body, chooses between showing, dissolving and hiding it, and
 * fills a Frame with the model, position, radius and an offset towards the eye. Beams, Burst and
 * Crackle all work from that Frame. Beams carries its state over from frame to frame, while the
 * other two emit particles and keep no hold on them. Beam phases must hold kNeverStarted before
 * the first Beams call, which Attach and Release both arrange.
 */
#include "game/world/FX/Chars/CharacterDeath.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Ships/ShipFXShared.h"

#include <algorithm>

namespace {

constexpr unsigned kDeathRamps[4][9] = {
    {0x08fff078, 0x08f8d25f, 0x10ebaa50, 0x20e17d3c, 0x40be5f28, 0x809c4114, 0xc06e230f, 0xff4c0a05, 0xff000000},
    {0x20ffe66e, 0x30ffbe4b, 0x38e6873c, 0x40ab692d, 0x607d4b23, 0x80563219, 0xc0321914, 0xff1e0a05, 0xff000000},
    {0x40ffdc5a, 0x55f5aa46, 0x60be7337, 0x7697501e, 0x807d3c14, 0xa438190a, 0xc01e0a05, 0xff0a0500, 0xff000000},
    {0x20e6e6ff, 0x40bebeff, 0x608787e6, 0x763f3fab, 0x8026264b, 0xa40d0d38, 0xc0050518, 0xff000000, 0xff000000},
};
constexpr float kDeathQuarter = 0.7853982f, kDeathSixth = 0.5235988f;
constexpr int kDeathBurstVertices = 96, kDeathGlitterVertices = 24;

// Runs from 0 to 1 with no slope at either end, so changes start and stop softly.
float DeathSmooth(float x) { return x * x * (3 - 2 * x); }
// Also runs from 0 to 1, but starts slowly and is still moving at the end: 0.5 gives 0.375.
float DeathEase(float x) { return x * x * (2 - x); }

// A window of the death's clock and the fraction through it.
bool DeathWindow(float e, float from, float to, float* x) { return FXInRange(e, from, to, x); }

} // namespace

void cFXCharacterDeath::Attach(PoolObject* object) {
  if (!BindParticles(object, glows, "Dummy01") || !NeedSlots(object, glows, kBeams) ||
      !BindParticles(object, sparks, "Dummy02") || !BindParticles(object, chips, "Dummy03"))
    return;
  elapsed = sparkClock = previous = 0;
  for (CEngTrails& t : trails) {
    t.SetSegments(31);
    t.SetDrawMode(3);
    t.SetTexture(12);
  }
  std::fill(beamPhase, beamPhase + kBeams, kNeverStarted);
}

void cFXCharacterDeath::Release(PoolObject*) {
  elapsed = sparkClock = previous = 0;
  for (CEngTrails& t : trails) t.Reset();
  std::fill(beamPhase, beamPhase + kBeams, kNeverStarted);
  bursts = 0;
}

void cFXCharacterDeath::SetCharacter(WalkChar* c) {
  if (!c || !c->GetModel()->HasModel()) {
    LogError("ERROR: cFXCharacterDeath::SetCharacter: '%s' has no model; no death shown\n", c ? c->GetName() : "");
    return;
  }
  character.Set(c);
}

void cFXCharacterDeath::Update(PoolObject* object, float) {
  auto* c = static_cast<WalkChar*>(HeldEntity(character));
  if (!c || !c->GetModel()->HasModel()) return;
  const float dt = FXFrameTime();
  elapsed += dt;
  sparkClock += dt;
  const float e = elapsed;
  float x = 0;
  DeathWindow(e, 0, 0.7f, &x);
  // Full speed at the start and half speed at 0.35 s, where x = 0.5.
  c->Clock().SetSpeed(DeathSmooth(1 - x));
  Frame f{c->GetModel(), {}, {}, c->GetRadius()};
  f.model->GetPos(f.pos);
  object->model.SetPos(f.pos);
  object->model.SetSortBias(-61, 0);
  if (DeathWindow(e, 0.75f, 1.0f, &x)) {
    DissolveModel(f.model, -60.9f, DeathEase(x));
  } else if (e > 1.0f) {
    // This case must come before the visibility test below: a disabled body would otherwise switch
    // off the effect's model too, and with it the burst and the fading beams.
    f.model->Disable();
  } else if (f.model->IsVisible()) {
    object->model.Enable();
  } else {
    object->model.Disable();
  }
  const bool visible = object->model.IsVisible();
  f.toEye = UnitOrSelf(Vector3{}.Sub(CurrentEye(), f.pos));
  // The offset brings beams and chips 0.6 of a radius in front of the body, so it does not hide
  // them.
  f.toEye.Scale(f.toEye, f.radius * 0.6f);
  if (DeathWindow(e, 0.55f, 1.6f, nullptr)) {
    Beams(f, dt, visible);
  } else if (trails[0].IsActive()) {
    for (CEngTrails& t : trails) t.Reset();
    glows.KillAll();
  }
  // Fires on the frame that crosses 1 s, say from 0.99 to 1.01. If the effect is out of view then,
  // the burst is not made up later, since previous has moved past 1.
  if (e >= 1.0f && previous <= 1.0f && visible) Burst(f);
  previous = e;
  if (sparkClock < 0.025f) return;
  // Reset even when nothing is visible, so no backlog builds up; crackles come at most 40 times a
  // second.
  sparkClock = 0;
  if (visible) Crackle(f);
}

void cFXCharacterDeath::Beams(const Frame& f, float dt, bool visible) {
  const float e = elapsed;
  float x = 0, d = 0;
  // d is the transparency shared by all beams: it falls from 1 to 0 up to 0.75 s, stays at 0 until
  // 1 s and is back at 1 by 1.5 s. At 0.65 s it is 0.625, a trail transparency of 159.
  if (DeathWindow(e, 0.55f, 0.75f, &x)) d = 1 - DeathEase(x);
  else if (DeathWindow(e, 1.0f, 1.5f, &x)) d = DeathSmooth(x);
  else if (e > 1.5f) d = 1;
  glows.SetAlpha(1 - d);
  static constexpr float kOffsets[4][2] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}};
  for (int k = 0; k < kTrails; ++k) {
    // Trails are rebuilt from nothing each frame. Clearing comes before the visibility return, so
    // no old beams linger while out of view.
    trails[k].Clear();
    trails[k].SetTransparency(static_cast<int>(d * 255));
    trails[k].SetTexOffset(kOffsets[k % 4][0], kOffsets[k % 4][1]);
    trails[k].SetTexRepeat(0.15f, 0.25f);
  }
  if (!visible) return;
  const float R = f.radius;
  int trail = 0, live = 0;
  for (int j = 0; j < kBeams; ++j) {
    float& phase = beamPhase[j];
    if (phase > 1 && e < 1.6f) {
      // A first start falls between -1 and 0, which staggers the beams: -0.5 at speed 4 waits
      // 0.125 s. Later starts begin at 0 on a new vertex.
      phase = phase == kNeverStarted ? FXRand(0, 1) - 1 : 0;
      f.model->GetRandomVerticesEx(&beamPoint[j], nullptr, nullptr, 1, -1, nullptr, -1, nullptr);
      Vector3 jitter;
      RandomDirection(jitter);
      beamPoint[j].AddTo(jitter.Scale(jitter, R * FXRand(0.03f, 0.08f)));
      // Beams born after 1 s grow with the square of the clock, for example 2.25 times as long at
      // 1.5 s.
      beamLength[j] = FXRand(0.2f, 0.6f) * (e > 1 ? e * e : 1.0f);
      const unsigned g = FXDraw() % 40, r = FXDraw() % 55, b = FXDraw() % 26;
      // The random parts are small enough that no channel carries into the next: the largest sum
      // is 0xfeb355.
      beamColor[j] = 0xc88c3c + g * 0x100 + r * 0x10000 + b;
      beamSpeed[j] = FXRand(2.8f, 4.1f);
    }
    phase += dt * beamSpeed[j];
    if (phase < 0 || phase > 1) continue;
    // Transparency falls to 0 over the first tenth of a beam's life and climbs again over the
    // second half, so 0.05 and 0.75 both give 127.
    const int a = phase < 0.1f ? static_cast<int>((1 - 10 * phase) * 255)
                  : phase > 0.5f ? static_cast<int>((phase - 0.5f) * 2 * 255)
                                 : 0;
    const float scale = 1 + 2 * phase * phase * phase * phase;
    const float q = scale * beamLength[j] * R;
    if (a < 255 && trail < kTrails) {
      const unsigned color = (beamColor[j] & 0xffffff) ^ (static_cast<unsigned>(a) << 24);
      const Vector3 mid = Vector3{}.Add(f.toEye, beamPoint[j]);
      // Each beam is a vertical pair of points. Fifteen beams make 30 points, within the 31
      // segments set in Attach.
      trails[trail].AddPointFull(Vector3{mid.x, mid.y - q, mid.z}, 0.2f * R, color);
      trails[trail].AddPointFull(Vector3{mid.x, mid.y + q, mid.z}, 0.2f * R, color);
      SetParticleChecked(glows, j, mid, FXRand(0.85f, 0.95f) * scale * beamLength[j] * R, color, 5, 0);
    }
    // Counts beams in progress, drawn or not, so eight trails of 15 cover all 120.
    if (++live % kBeamsPerTrail == 0) ++trail;
  }
}

void cFXCharacterDeath::Burst(const Frame& f) {
  ++bursts;
  // Speeds are given for a radius of 60; a body of radius 30 throws its pieces at half of them.
  const float R = f.radius, vScale = R / 60;
  Vector3 q[kDeathBurstVertices];
  f.model->GetRandomVerticesEx(q, nullptr, nullptr, kDeathBurstVertices, -1, nullptr, -1, nullptr);
  PrepareEmission(chips);
  PrepareEmission(sparks);
  for (const Vector3& at : q) {
    const Vector3 base = Vector3{}.Add(f.toEye, at);
    Vector3 pos = Vector3{}.Add(base, RandomOffset(FXRand(1, 6)));
    ShotPos(chips, pos);
    Vector3 v{0, ChipSpeed(pos, FXRand(300, 325) * vScale), 0};
    ShotVel(chips, v);
    // The pull is about 1.6 times the starting velocity and against it, so under constant
    // acceleration a chip stops rising after some 0.62 s and sinks for the rest of its life.
    ShotAcc(chips, Vector3{}.Scale(v, -FXRand(1.6f, 1.62f)));
    chips.LifeTime = FXRand(0.82f, 0.85f);
    chips.SizeIni = chips.SizeEnd = FXRand(1, 2) * 0.34f * R * 0.5f;
    chips.SizeLife = 1;
    ShotRot(chips, static_cast<float>(FXDraw() % 4) * 1.5707964f);
    chips.RotVar = 0;
    ShotSprite(chips, FXDraw() % 4 + 1);
    EmitWorld(chips, kDeathRamps[FXDraw() & 1], false);

    pos = Vector3{}.Add(base, RandomOffset(FXRand(0, 4)));
    ShotPos(sparks, pos);
    v = Vector3{0, 0.95f * ChipSpeed(pos, FXRand(300, 325) * vScale), 0};
    ShotVel(sparks, v);
    ShotAcc(sparks, Vector3{}.Scale(v, -FXRand(1.6f, 1.62f)));
    sparks.LifeTime = FXRand(0.82f, 0.85f);
    sparks.SizeIni = sparks.SizeEnd = FXRand(0.26f, 0.48f) * R * 0.85f;
    sparks.SizeLife = 1;
    ShotRot(sparks, FXRand(0, kFXTwoPi));
    sparks.RotVar = FXRand(-kDeathQuarter, kDeathQuarter);
    ShotSprite(sparks, 5);
    EmitWorld(sparks, kDeathRamps[0], false);
  }
}

void cFXCharacterDeath::Crackle(const Frame& f) {
  const float R = f.radius, e = elapsed;
  CEngParticles& p = sparks;
  PrepareEmission(p);
  if (DeathWindow(e, 0.15f, 0.55f, nullptr)) {
    Vector3 q[kDeathGlitterVertices];
    f.model->GetRandomVerticesEx(q, nullptr, nullptr, kDeathGlitterVertices, -1, nullptr, -1, nullptr);
    for (const Vector3& at : q) {
      ShotStill(p, Vector3{}.Scale(f.toEye, 0.5f).AddTo(at));
      p.LifeTime = FXRand(0.13f, 0.15f);
      p.SizeIni = FXRand(0.2f, 0.21f) * R;
      p.SizeEnd = FXRand(0.22f, 0.23f) * R;
      p.SizeLife = 0.2f;
      ShotRot(p, FXRand(0, kFXTwoPi));
      p.RotVar = FXRand(-kDeathQuarter, kDeathQuarter);
      p.SpriteIni = static_cast<unsigned char>(FXDraw() % 4 + 37);
      p.SpriteEnd = 40;
      EmitWorld(p, kDeathRamps[FXDraw() % 4], false);
    }
  }
  // Flares and sparks come on about half of the calls, whereas the glitter above comes on each
  // call within its window.
  if (!(FXDraw() & 1) || !DeathWindow(e, 0.1f, 0.5f, nullptr)) return;
  Vector3 q[2];
  f.model->GetRandomVerticesEx(q, nullptr, nullptr, 2, -1, nullptr, -1, nullptr);
  struct Flare {
    float life0, life1, ini0, ini1, end0, end1;
    int sprite;
  };
  static constexpr Flare kFlares[2] = {{0.22f, 0.24f, 0.12f, 0.14f, 0.28f, 0.34f, 2},
                                       {0.22f, 0.24f, 0.14f, 0.24f, 0.45f, 0.48f, 5}};
  for (const Flare& fl : kFlares) {
    ShotStill(p, q[0]);
    p.LifeTime = FXRand(fl.life0, fl.life1);
    p.SizeIni = FXRand(fl.ini0, fl.ini1) * R;
    p.SizeEnd = FXRand(fl.end0, fl.end1) * R;
    p.SizeLife = 0.25f;
    ShotRot(p, FXRand(0, kFXTwoPi));
    p.RotVar = 0;
    ShotSprite(p, fl.sprite);
    EmitWorld(p, kDeathRamps[0], false);
  }
  p.SetSparks(true);
  // The second vertex only gives a direction away from the body's position; flares and sparks both
  // start at the first.
  const Vector3 toward = UnitOrSelf(Vector3{}.Sub(q[1], f.pos));
  int bound = FXDraw() % 8 + 8;
  for (int n = 0; n < bound; ++n) {
    const float ax = FXRand(-kDeathSixth, kDeathSixth), ay = FXRand(-kDeathSixth, kDeathSixth),
                az = FXRand(-kDeathSixth, kDeathSixth);
    Vector3 d;
    // Tilts the direction by up to 30 degrees on each axis, making a spray instead of a single
    // line.
    rotate_euler(d, toward, Vector3{ax, ay, az});
    const float speed = FXRand(135, 350);
    Vector3 spread;
    RandomDirection(spread);
    const Vector3 v = Vector3{}.Scale(d, speed).AddTo(spread.Scale(spread, FXRand(10, 85)));
    ShotPos(p, q[0]);
    ShotVel(p, v);
    ShotAcc(p, Vector3{}.Scale(v, -FXRand(0.3f, 0.4f)).AddTo(Vector3{0, -280, 0}));
    p.LifeTime = FXRand(0.38f, 0.45f);
    p.SizeIni = p.SizeEnd = FXRand(0.13f, 0.19f) * R;
    p.SizeLife = 1;
    ShotRot(p, 0);
    p.RotVar = 0;
    p.SpriteIni = static_cast<unsigned char>(65 + (FXDraw() & 1));
    p.SpriteEnd = 68;
    p.SparkVelScale = 10;
    p.SparkMaxSize = 1.0f;
    EmitWorldStaggered(p, kDeathRamps[0], FXRand(0, 0.04f), false);
    // The limit is drawn again after each spark, so there are at least 8 and at most 15, with
    // smaller counts more likely.
    bound = FXDraw() % 8 + 8;
  }
  // The same particle system also serves the glitter and Burst, which do not set this mode
  // themselves.
  p.SetSparks(false);
}

namespace {
const EffectRegistration g_cFXCharacterDeathEffect(61, MakeEffect<cFXCharacterDeath>);
} // namespace
