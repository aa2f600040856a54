/*
 * Shows the spherical edge of a zone and warns the player's ship as it nears it. Init prepares the
 * trails and particle systems and finds the centre; until it has succeeded, Update runs nothing
 * beyond the base class. The rings then turn on each update regardless of the ship, while Ship
 * turns the distance from the centre into one depth value that drives the camera shake, the tint,
 * the wall and the lightning. Bolts keep their own timers, so those already running finish after
 * the ship has left the band.
 */
#include "game/world/FX/Elements/ABFakeLimit.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Obj.h"
#include "game/global/Random.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

GVarFloat gvFXABFakeLimitRadius("FXABFakeLimitRadius", 0, 96000.0f, "");
GVarFloat gvFXABFakeLimitDistLighting("FXABFakeLimitDistLighting", 0, 20000.0f, "");
GVarFloat gvFXABFakeLimitRingRotSpeed("FXABFakeLimitRingRotSpeed", 0, 2.0f, "");
GVarFloat gvFXABFakeLimitSegmentSize("FXABFakeLimitSegmentSize", 0, 15000.0f, "");
GVarFloat gvFXABFakeLimitSegmentStep("FXABFakeLimitSegmentStep", 0, 0.038f, "");
GVarFloat gvFXABFakeLimitQuakeFactor("FXABFakeLimitQuakeFactor", 0, 0.015f, "");
GVarFloat gvFXABFakeLimitQuakeTime("FXABFakeLimitQuakeTime", 0, 0.1f, "");

using namespace element_fx;

namespace {

constexpr int kLimitTintEffect = 6;


} // namespace

cFXABFakeLimit::~cFXABFakeLimit() {
  for (CEngTrails& t : boltTrails) t.Reset();
  for (CEngTrails& t : arcs) t.Reset();
  glows.Detach();
  wall.Detach();
}

bool cFXABFakeLimit::Init() {
  if (!model_.HasModel()) {
    // A refusal still returns true; what keeps the element idle is ready_, which stays false.
    Refuse("did not load");
    return true;
  }
  if (!NeedSystem(glows, "Dummy01", 2 * kBolts, 6) || !NeedSystem(wall, "Dummy02", kWallPoints, 2)) return true;
  model_.SetSortBias(-500000, 0);
  StartDummySearch("DM_Mission_Centre", false);
  char name[128];
  Vector3 angles;
  // Without the dummy the sphere is centred on the world's origin.
  if (!NextDummySearchEuler(name, sizeof name, &centre, &angles)) centre = Vector3{0, 0, 0};
  for (int b = 0; b < kBolts; ++b) {
    CEngTrails& t = boltTrails[b];
    t.SetSegments(14);
    t.SetSmooth(false);
    t.SetTexture(b % 2 == 0 ? 9 : 8);
    t.SetPremultAlpha(true);
    t.SetTexScale(0.25f, 1.0f);
    bolts[b].time = 0;
  }
  for (CEngTrails& t : arcs) {
    t.SetSegments(31);
    t.SetSmooth(false);
    t.SetTexture(0);
    t.SetPremultAlpha(true);
  }
  // Successive rings start half a turn apart, so the two rings of a pair, which share an axis and
  // a speed, stay on opposite sides of the sphere.
  for (int i = 0; i < kRings; ++i) ringAngle[i] = i * 3.1415927f;
  ready_ = true;
  // The rings turn and the bolts follow the ship out of sight too.
  worksUnseen_ = true;
  return true;
}

float cFXABFakeLimit::Depth(float d) {
  const float r = gvFXABFakeLimitRadius.value, w = gvFXABFakeLimitDistLighting.value;
  // With the default radius of 96000 and band of 20000, a distance of 86000 gives 0.5. The result
  // is not capped and passes 1 outside the sphere; a band of zero width gives 0 instead of a
  // division by zero.
  return d > r - w && w > 0 ? (d - (r - w)) / w : 0;
}

void cFXABFakeLimit::Update(float dt) {
  MapElement::Update(dt);
  if (!ready_) return;
  Rings(dt);
  Entity* player = g_World ? g_World->GetPlayer(0) : nullptr;
  Obj* ship = player && player->IsType("Car") ? static_cast<Obj*>(player) : nullptr;
  if (!ship || !ship->followCam || !ship->GetModel()->HasModel()) {
    // The visibility test makes the clearing happen once, not on each frame without a ship.
    if (glows.IsVisible()) ClearBolts();
    return;
  }
  Ship(ship, dt);
}

void cFXABFakeLimit::Rings(float dt) {
  const float r = gvFXABFakeLimitRadius.value;
  const float step = gvFXABFakeLimitSegmentStep.value;
  const float width = gvFXABFakeLimitSegmentSize.value;
  for (int k = 0; k < kRings; ++k) {
    ringAngle[k] += gvFXABFakeLimitRingRotSpeed.value * dt * (k >= 2 ? 1.5f : 1.0f);
    if (ringAngle[k] > kFXTwoPi) ringAngle[k] -= kFXTwoPi;
    for (int s = 0; s < kArcs; ++s) {
      CEngTrails& arc = arcs[k * kArcs + s];
      arc.Clear();
      // Transparency falls from 232 on the first arc to 16 on the last. Later arcs are also turned
      // further, so with a positive speed the solid arc leads and the others fade behind it.
      arc.SetTransparency(static_cast<int>((14 - s) / 14.0f * 232));
      const int n = arc.GetSegments();
      const int h = n / 2;
      const float turn = s * step + ringAngle[k];
      for (int j = 0; j < n; ++j) {
        // With 31 points h is 15 and t runs from -1 to 1 radian, passing 0 at point 15. The top
        // byte below grows from 64 there to 255 at both tips, which fades them out.
        const float t = static_cast<float>(j) / h - 1;
        const Vector3 p = k < 2 ? Turned(Vector3{0, std::sin(t), std::cos(t)}, Vector3{0, turn, 0})
                                : Turned(Vector3{std::sin(t), 0, std::cos(t)}, Vector3{turn, 0, 0});
        const unsigned top = 64 + static_cast<unsigned>(191 * std::fabs(t));
        arc.AddPointFull(Sum(centre, Scaled(p, r)), width, ColorWord(std::min(top, 255u), 0x12, 0x12, 0x40));
      }
    }
  }
}

void cFXABFakeLimit::ClearBolts() {
  for (int b = 0; b < kBolts; ++b) {
    bolts[b].time = 0;
    boltTrails[b].Reset();
  }
  glows.KillAll();
  glows.SetVisible(false);
}

void cFXABFakeLimit::Ship(Obj* ship, float dt) {
  Vector3 c, v;
  ship->GetCenterPos(c);
  v.Sub(c, centre);
  const float d = v.Length();
  const Vector3 n = d > 0 ? Scaled(v, 1 / d) : v;
  const Vector3 facing = DirToAngles(n);
  const float f = Depth(d);

  if (f > 0) {
    FCam* cam = ship->followCam;
    const float amount = f * gvFXABFakeLimitQuakeFactor.value;
    // A stronger shake already under way is left alone unless it has almost run out, and the time
    // is topped up only when below 0.05 s, so a longer one is not cut short.
    if (cam->QuakeFactor < amount || cam->QuakeTime < 0.01f) {
      cam->QuakeFactor = amount;
      if (cam->QuakeTime < 0.05f) cam->QuakeTime = gvFXABFakeLimitQuakeTime.value;
    }
  }
  const int effect = ship->GetModel()->GetRenderEffect();
  if (f <= 0) {
    // Only this element's own tint is removed, and below it is applied only over no effect or
    // itself, so an effect set elsewhere survives.
    if (effect == kLimitTintEffect) ship->SetRenderEffect(0);
  } else if (effect == 0 || effect == kLimitTintEffect) {
    ship->SetRenderEffect(kLimitTintEffect);
    ship->SetRenderEffectParam(0, Tint(f));
  }
  // Both calls are made at zero depth too: Wall has to hide its points and Bolts has to run down
  // those still alive.
  Wall(f, facing);
  Bolts(ship, f, d, n, dt);
}

void cFXABFakeLimit::Wall(float f, const Vector3& facing) {
  if (f <= 0) {
    wall.SetAlpha(0);
    return;
  }
  wall.SetAlpha(f);
  const float r = gvFXABFakeLimitRadius.value;
  // Twelve offsets each way, from -0.07 in steps of 0.011666667 (the last
  // 0.0583), accumulated as the grid was always laid.
  constexpr int kSide = 12;
  int index = 0;
  float a = -0.07f;
  for (int i = 0; i < kSide; ++i, a += 0.011666667f) {
    float b = -0.07f;
    for (int j = 0; j < kSide; ++j, b += 0.011666667f) {
      const Vector3 p = Sum(centre, Scaled(Turned(Vector3{0, 0, 1}, Vector3{facing.x + a, facing.y + b, facing.z}), r));
      // The factor 14.285714 is 1 / 0.07, so g goes from about 0 in the middle to 1 at the first
      // corner, raising the top byte from 192 to 255.
      const float g = (std::fabs(a) * 14.285714f + std::fabs(b) * 14.285714f) * 0.5f;
      const unsigned rnd = static_cast<unsigned>(Random15() % 32);
      const unsigned rg = std::min(255u, 64 + rnd + static_cast<unsigned>(32 * g));
      const unsigned top = std::min(255u, 192 + static_cast<unsigned>(63 * g));
      wall.SetParticle(index++, p.x, p.y, p.z, 3050, ColorWord(top, rg, rg, 220 + rnd), 1, 0);
    }
  }
}

void cFXABFakeLimit::Bolts(Obj* ship, float f, float d, const Vector3& n, float dt) {
  CEngModel& model = *ship->GetModel();
  Vector3 shipPos, shipAng;
  model.GetPos(shipPos);
  model.GetAngles(shipAng);
  for (int b = 0; b < kBolts; ++b) {
    Bolt& bolt = bolts[b];
    CEngTrails& trail = boltTrails[b];
    if (bolt.time <= 0) {
      // An idle bolt starts more readily with depth: at 0.325 about half the tries pass, and from
      // 0.65 on they all do.
      if (f <= 0 || RandomFraction() * 0.65f > f) continue;
      bolt.time = 0.1f + F() * 0.16f;
      bolt.widthFactor = 0.7f + F() * 0.75f;
      Vector3 vertex;
      model.GetRandomVerticesEx(&vertex, nullptr, nullptr, 1, -1, nullptr, -1, nullptr);
      // The vertex is kept in the ship's unrotated frame, so turning it by the current angles
      // later holds the bolt to the same spot of the hull as the ship moves.
      bolt.anchor.Sub(vertex, shipPos);
      InverseRotateEuler(bolt.anchor, shipAng);
      for (Vector3& m : bolt.mid) {
        const float k = 50 + F() * 270;
        m = Scaled(Dir(), k);
      }
      continue;
    }
    bolt.time -= dt;
    if (bolt.time > 0) {
      // The factor is 1 / 0.15, so a bolt is at full strength until its last 0.15 s and then
      // fades: at 0.075 s left, t is 128.
      const int t = 255 - static_cast<int>(255 * std::min(1.0f, bolt.time * 6.6666665f));
      trail.Clear();
      trail.SetTransparency(t);
      for (Vector3& m : bolt.mid) m.AddTo(Scaled(Dir(), dt * 20));
      const Vector3 w = Turned(bolt.anchor, shipAng);
      const Vector3 s = Sum(shipPos, w);
      const float jitter = 15 + F() * 20;
      // The far end lies beyond the ship on the line from the centre, by 1500 units where the band
      // begins and 1000 at the limit. Doubling the anchor's offset spreads the bolts apart as they
      // go outward.
      const Vector3 e = Sum(Sum(Sum(centre, Scaled(n, d + 1500 - 500 * f)), Scaled(w, 2)), Scaled(Dir(), jitter));
      Vector3 se;
      se.Sub(e, s);
      const Vector3 control[4] = {s, Sum(Sum(s, Scaled(se, 0.33333334f)), bolt.mid[0]),
                                  Sum(Sum(s, Scaled(se, 2 * 0.33333334f)), bolt.mid[1]), e};
      Vector3 weighted[4];
      CEngTrails::BezierPrepare(4, control, weighted);
      const int cap = trail.GetSegments();
      // With 14 segments i runs from 0 to 12, and dividing by 12 brings the curve exactly to its
      // end. The first and last points get no jitter, which keeps the bolt attached at both ends.
      for (int i = 0; i <= cap - 2; ++i) {
        Vector3 q;
        CEngTrails::BezierPoint(4, weighted, &q, static_cast<float>(i) / (cap - 2));
        if (i > 0 && i < cap - 2) {
          const float k = 7.3f + F() * 5.1f;
          q.AddTo(Scaled(Dir(), k));
        }
        const float width = (55 + F() * 20) * bolt.widthFactor;
        const unsigned green = 36 + Random15() % 3;
        const unsigned red = 36 + Random15() % 3;
        trail.AddPointFull(q, width, ColorWord(16 + 192 * i / cap, red, green, 90));
      }
      glows.SetVisible(true);
      glows.SetParticle(2 * b, s.x, s.y, s.z, bolt.widthFactor * 174, ColorWord(std::min(255, t + 32), 128, 128, 255), 2,
                        0);
      const float spin = F() * kFXTwoPi;
      // The wide halo saturates at 255 once t reaches 63, so it goes out well before the smaller
      // glow in the slot below it.
      glows.SetParticle(2 * b + 1, s.x, s.y, s.z, bolt.widthFactor * 850, ColorWord(std::min(255, t + 192), 48, 48, 255),
                        5, spin);
    }
    // Tested again after the countdown so that a bolt expiring in this frame loses its trail and
    // its pair of glows at once.
    if (bolt.time <= 0) {
      trail.Reset();
      glows.KillParticles(2 * b, 2 * b + 2);
    }
  }
}
