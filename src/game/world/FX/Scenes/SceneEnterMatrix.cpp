/*
 * Plays lightning in two phases on one clock, with positions in world coordinates rather than
 * relative to the scene entity. RunBolts ages each bolt and starts idle ones through StartFirst or
 * StartSecond, and Draw shapes the living ones. First-phase bolts keep their control points and
 * let them wander, while second-phase bolts have theirs rebuilt by QuadControls on every draw.
 * Bolt i owns trails[i] and particle slots 6i to 6i + 5. The previous clock value marks the change
 * of phase, and lastQuad is shared by all bolts so that successive starts differ.
 */
#include "game/world/FX/Scenes/SceneEnterMatrix.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/WithLife.h"
#include "game/global/Random.h"
#include "game/world/EffectFactory.h"

#include <algorithm>
#include <cmath>

namespace {

const Vector3 kMatrixApex{72655.1f, 73667.0f, -10498.7f};
const Vector3 kMatrixEnd1{72629.7f, 37218.5f, -9327.0f};
const Vector3 kMatrixEnd2{73177.5f, 37218.5f, -9327.0f};
// The top byte is transparency, so the inner stretch of a bolt (0x0C) is more solid than its ends
// (0x2C).
constexpr unsigned kMatrixBoltColor = 0x2C3E1640, kMatrixInnerColor = 0x0C3E1640;

} // namespace

// A bolt spans from a point on the edge P0-P2 to a point on the edge P1-P3, and its progress moves
// both points along. In the first four quads these edges climb the tower, and neighbouring faces
// share them. In the last four, P0 equals P2 and P1 equals P3, so progress has no effect and the
// bolt joins the apex to one far point.
const Vector3 cFXSceneEnterMatrix::kTower[kQuads][4] = {
    {{65697.5f, 22634.8f, -3495.2f}, {65689.1f, 22790.0f, -17752.5f}, {68660.5f, 67162.7f, -6468.6f},
     {68771.7f, 67070.8f, -14690.0f}},
    {{80115.4f, 22497.4f, -3456.0f}, {65697.5f, 22634.8f, -3495.2f}, {76945.4f, 67061.9f, -6529.2f},
     {68660.5f, 67162.7f, -6468.6f}},
    {{80176.6f, 22655.8f, -17738.0f}, {80115.4f, 22497.4f, -3456.0f}, {76960.6f, 67079.3f, -14530.3f},
     {76945.4f, 67061.9f, -6529.2f}},
    {{65689.1f, 22790.0f, -17752.5f}, {80176.6f, 22655.8f, -17738.0f}, {68771.7f, 67070.8f, -14690.0f},
     {76960.6f, 67079.3f, -14530.3f}},
    {kMatrixApex, {57630.2f, 63767.6f, 24637.4f}, kMatrixApex, {57630.2f, 63767.6f, 24637.4f}},
    {kMatrixApex, {18784.7f, 58472.4f, -14645.2f}, kMatrixApex, {18784.7f, 58472.4f, -14645.2f}},
    {kMatrixApex, {60399.8f, 49232.8f, -31661.3f}, kMatrixApex, {60399.8f, 49232.8f, -31661.3f}},
    {kMatrixApex, {128667.2f, 66183.9f, -34222.8f}, kMatrixApex, {128667.2f, 66183.9f, -34222.8f}},
};

void cFXSceneEnterMatrix::Attach(PoolObject* object) {
  if (!BindSlots(object, particles, "Dummy01", 6 * kBolts)) return;
  for (int i = 0; i < kBolts; ++i) {
    CEngTrails& t = trails[i];
    t.SetSegments(16);
    t.SetSmooth(true);
    t.SetTexture(Random15() % 2 == 0 ? 9 : 8);
    t.SetPremultAlpha(true);
    bolts[i].life = -1;
    bolts[i].delay = 0.15f + F() * 0.45f;
  }
  // Matches no quad, so the first pick is free.
  lastQuad = -1;
}

void cFXSceneEnterMatrix::Release(PoolObject*) {
  scene.Unlink();
  clock = previous = 0;
  for (int i = 0; i < kBolts; ++i) {
    trails[i].Reset();
    bolts[i].life = -1;
    bolts[i].delay = 0.15f + F() * 0.45f;
  }
  flare.SetActive(false);
}

void cFXSceneEnterMatrix::Update(PoolObject* object, float) {
  lastStarts = 0;
  if (!SceneEntity(object)) return;
  const float dt = FXFrameTime();
  clock += dt;
  if (FXInRange(clock, 15, 20, nullptr)) {
    // Looked up on each update of this phase, so the bolts follow a moving entity. If it is absent
    // or unusable, the last known position stays in use.
    Entity* e = g_World->FindEntity("EnterMatrixMatrix");
    if (e && e->IsActive() && !e->IsQueuedForDeletion() && e->IsType("Obj")) static_cast<Obj*>(e)->GetCenterPos(matrix);
    RunBolts(false, dt);
  } else if (clock > 20 && clock <= 33.2f) {
    // The first frame after 20 s, also when the one before ended on 20 s
    // exactly (which still belonged to the first phase).
    if (previous <= 20) {
      // StartFirst does not set quad or progress, so a first-phase bolt left alive here would be
      // drawn on a quad it never chose.
      for (int i = 0; i < kBolts; ++i) {
        trails[i].Reset();
        bolts[i].life = -1;
        bolts[i].delay = 0.4f + F() * 0.5f;
      }
    }
    RunBolts(true, dt);
  }
  float u;
  // The intensity rises from 0 to 0.5 over the first fifth of the 2.7 s, up to about 30.84 s, then
  // eases back to 0. Both formulas give 0.5 where they meet; at u = 0.6 the second gives 0.25.
  if (FXInRange(clock, 30.3f, 33, &u)) {
    float intensity;
    if (u < 0.2f) {
      const float v = 5 * u;
      intensity = (2 - v) * v * v / 2;
    } else {
      const float v = 1.25f * (u - 0.2f);
      intensity = 0.5f - (3 - 2 * v) * v * v / 2;
    }
    flare.SetPos(kMatrixApex);
    flare.SetActive(true);
    flare.SetIntensity(intensity);
    flare.SetScale(1);
    flare.SetType(2);
  } else {
    flare.SetActive(false);
  }
  // Stored last, because the phase change above compares it with the new clock on the next update.
  previous = clock;
}

void cFXSceneEnterMatrix::RunBolts(bool second, float dt) {
  for (int i = 0; i < kBolts; ++i) {
    Bolt& bolt = bolts[i];
    if (bolt.life > 0) {
      bolt.life -= dt;
      if (bolt.life <= 0) {
        trails[i].Reset();
        particles.KillParticles(6 * i, 6 * i + 6);
      } else {
        Draw(bolt, i, second, dt);
      }
      continue;
    }
    // Reached by idle bolts alone. The delay was set when the bolt started, so it acts as the
    // pause after its death.
    bolt.delay -= dt;
    if (bolt.delay > 0) continue;
    if (second) StartSecond(bolt);
    else StartFirst(bolt);
    ++lastStarts;
  }
}

void cFXSceneEnterMatrix::StartFirst(Bolt& bolt) {
  bolt.life = 0.16f + F() * 0.19f;
  bolt.delay = 0.15f + F() * 0.45f;
  bolt.width = 12 + 6 * F();
  bolt.phase = 8 * F() - 4;
  const Vector3 base{matrix.x, matrix.y + 85 * F() - 25, matrix.z};
  Vector3 end = Random15() % 2 == 1 ? kMatrixEnd1 : kMatrixEnd2;
  const float reach = 12 * F();
  end = Plus(end, Dir(), reach);
  Vector3 hit;
  // The end is shortened before the control points are laid out, since they stand at the quarters
  // of the line from base to end.
  if (WorldLineTest(&base, &end, &hit, nullptr)) end = hit;
  bolt.control[0] = base;
  bolt.control[4] = end;
  for (int k = 1; k <= 3; ++k) {
    const float r = 15 * (1 + F());
    bolt.control[k] = Plus(Plus(base, Diff(end, base), 0.25f * k), Dir(), r);
  }
}

void cFXSceneEnterMatrix::StartSecond(Bolt& bolt) {
  const bool late = clock > 30.3f;
  bolt.life = late ? 0.16f + F() * 0.08f : 0.18f + F() * 0.32f;
  bolt.delay = 0.4f + F() * 0.5f;
  bolt.width = late ? 980 + 620 * F() : 360 + 260 * F();
  bolt.phase = 8 * F() - 4;
  do {
    // Repeats until the quad differs from the one chosen last by any bolt. One of four candidates
    // is excluded at most, so a pick is always possible, and lastQuad is updated at once for the
    // next bolt.
    bolt.quad = late ? 4 + Random15() % 4 : Random15() % 4;
  } while (bolt.quad == lastQuad);
  lastQuad = bolt.quad;
  // Between 26.3 s and 30.6 s bolts start near the top of the edges: an F() of 0.5 gives 0.78
  // there and 0.48 at other times.
  bolt.progress = clock <= 26.3f || clock >= 30.6f ? 0.08f + F() * 0.8f : 0.68f + F() * 0.2f;
  bolt.offset = 0.08f * F() - 0.04f;
  bolt.rate = Random15() % 2 == 1 ? 0.1f + F() * 0.04f : 0.3f + F() * 0.35f;
}

// Places the ends on the quad's two side edges and bends the three inner points away from the line
// between them. The shift of up to 0.002 in progress makes the ends flicker; on the first face,
// about 44,500 high, that is some 89 units.
void cFXSceneEnterMatrix::QuadControls(Bolt& bolt, float dt) {
  const Vector3* q = kTower[bolt.quad];
  const float g = F(), g2 = F();
  const Vector3 x1 = Plus(q[0], Diff(q[2], q[0]), bolt.progress + 0.004f * g - 0.002f);
  const Vector3 x2 = Plus(q[1], Diff(q[3], q[1]), bolt.progress + bolt.offset + 0.004f * g2 - 0.002f);
  const Vector3 d = Diff(x2, x1);
  const Vector3 mid = Plus(x1, d, 0.5f);
  Vector3* cp = bolt.control;
  // The shape is chosen by the clock and not by the quad, so apex bolts started between 30.3 s and
  // 30.5 s take this branch first, and face bolts still alive afterwards take the other.
  if (clock <= 30.5f) {
    // A quarter turn of the edge P1-P0 gives a direction square to it, along which the bolt bulges
    // out from the face. The length test avoids normalizing a zero vector.
    Vector3 n = Turned(Diff(q[0], q[1]), Vector3{0, -1.5707964f, 0});
    if (n.LengthSq() > 0) n.Normalize(n);
    static const float kFaceOut[3][2] = {{2150, 300}, {2250, 500}, {2150, 300}};
    static const float kFaceJitter[3][2] = {{175, 200}, {245, 190}, {175, 200}};
    const Vector3 from[3] = {x1, mid, x2};
    cp[0] = x1;
    for (int k = 0; k < 3; ++k) {
      const float out = kFaceOut[k][0] + kFaceOut[k][1] * F();
      const float jitter = kFaceJitter[k][0] + kFaceJitter[k][1] * F();
      cp[k + 1] = Plus(Plus(from[k], n, out), Dir(), jitter);
    }
    cp[4] = x2;
    return;
  }
  const float f1 = F(), f2 = F(), f3 = F();
  // The vertical part outweighs the sideways ones in most draws, so the bolts arch over from the
  // apex.
  Vector3 n{0.4f * f2 - 0.2f, 0.2f + f1, 0.4f * f3 - 0.2f};
  if (n.LengthSq() > 0) n.Normalize(n);
  static const float kAlong[3] = {0.2f, 0.45f, 0.7f};
  static const float kFanOut[3][2] = {{7150, 2700}, {13250, 3500}, {7150, 2700}};
  static const float kFanJitter[3][2] = {{175, 200}, {245, 190}, {175, 200}};
  cp[0] = x1;
  for (int k = 0; k < 3; ++k) {
    const float along = kAlong[k] + 0.1f * F();
    const float out = kFanOut[k][0] + kFanOut[k][1] * F();
    const float jitter = 5 * (kFanJitter[k][0] + kFanJitter[k][1] * F());
    cp[k + 1] = Plus(Plus(Plus(x1, d, along), n, out), Dir(), jitter);
  }
  cp[4] = x2;
  for (int k = 1; k <= 3; ++k) {
    const float drift = (150 + 450 * F()) * dt;
    cp[k] = Plus(cp[k], Dir(), drift);
  }
}

void cFXSceneEnterMatrix::Draw(Bolt& bolt, int i, bool second, float dt) {
  // A bolt that has reached the end of its edges is cut to a short remaining life, so it goes
  // straight into the fade below.
  if (second && bolt.progress >= 1) {
    bolt.progress = 1;
    if (bolt.life > 0.04f) bolt.life = 0.04f;
  }
  float a = 0;
  // Subtracting dt looks one frame ahead, so the bolt is fully faded on its last drawn frame if
  // frame times hold steady. A life of 0.04 s with a dt of 0.015 s gives a = 0.5 and a
  // transparency of 127.
  if (bolt.life < 0.05f) a = std::clamp(1 - 20 * (bolt.life - dt), 0.0f, 1.0f);
  const int tr = static_cast<int>(255 * a);
  CEngTrails& trail = trails[i];
  trail.SetTransparency(tr);
  if (second) {
    if (bolt.progress < 1) bolt.progress += dt * bolt.rate;
    QuadControls(bolt, dt);
  } else {
    for (int k = 1; k <= 3; ++k) {
      const Vector3 d = Dir();
      bolt.control[k] = Plus(bolt.control[k], d, (20 + 130 * F()) * dt);
    }
  }
  const int n = trail.GetSegments();
  // Short or wide bolts get fewer points: a length of 120 at width 15 gives 8. The lower limit of
  // 5 keeps k - 2 above zero for the division below and leaves inner points to bend.
  const int k = std::clamp(static_cast<int>(Diff(bolt.control[0], bolt.control[4]).Length() / bolt.width), 5, n);
  trail.SetVisibleSegments(k);
  trail.Clear();
  Vector3 weighted[5];
  CEngTrails::BezierPrepare(5, bolt.control, weighted);
  trail.SetTexOffset(bolt.phase + 16, 0);
  trail.SetTexScale(1, 1);
  const float scroll = (0.5f + 3.5f * F()) * dt;
  // The phase moves away from zero on either side, so its sign, and with it the scroll direction,
  // holds for the bolt's whole life.
  if (bolt.phase > 0) {
    bolt.phase += scroll;
    trail.SetTexRepeat(second ? 8.0f : 4.0f, 1);
  } else {
    bolt.phase -= scroll;
    trail.SetTexRepeat(!second ? -4.0f : clock <= 30.5f ? 8.0f : 16.0f, 1);
  }
  const bool bright = second && clock > 30;
  for (int j = 0; j <= k - 2; ++j) {
    Vector3 p;
    CEngTrails::BezierPoint(5, weighted, &p, static_cast<float>(j) / (k - 2));
    float w = 2 * bolt.width;
    if (j != 0 && j != k - 2) {
      // With k = 16 the points run from 0 to 14 and the core is 3 to 11. Below k = 8 there is no
      // core, and the end points are left unjittered to meet the sprites.
      const bool core = j >= 3 && j <= k - 5;
      float r;
      if (!second) r = (1 + F()) * (core ? 4.0f : 3.0f);
      else if (core) r = clock <= 30.5f ? 195 + 150 * F() : 645 + 300 * F();
      else r = 145 + 140 * F();
      p = Plus(p, Dir(), r);
      w = (second ? 1.2f + 0.8f * F() : 0.75f + 0.5f * F()) * bolt.width;
    }
    unsigned color = j <= 1 || j == k - 2 ? kMatrixBoltColor : kMatrixInnerColor;
    // After 30 s the transparency rises by 16, from 0x0C to 0x1C and from 0x2C to 0x3C, capped at
    // 255 to stay in its byte.
    if (bright) color = WithTransparency(color, std::min(255u, (color >> 24) + 0x10));
    trail.AddPointFull(p, w, color);
  }
  const unsigned c1 = static_cast<unsigned>(tr) << 24 | 0xF05CFF;
  const unsigned c2 = static_cast<unsigned>(128 + static_cast<int>(127 * a)) << 24 | 0xF05CFF;
  for (int end = 0; end < 2; ++end) {
    const Vector3& at = bolt.control[end * 4];
    // Three sprites for each end: bolt 2 uses slots 12 to 14 at its start and 15 to 17 at its far
    // end, the range RunBolts clears.
    const int slot = 6 * i + 3 * end;
    SetParticleChecked(particles, slot, at, 3 * bolt.width, c1, 1, 0);
    SetParticleChecked(particles, slot + 1, at, 5 * bolt.width, c2, 2, 0);
    SetParticleChecked(particles, slot + 2, at, 10 * bolt.width, c2, 5, 0);
  }
}

namespace {
const EffectRegistration g_cFXSceneEnterMatrixEffect(106, MakeEffect<cFXSceneEnterMatrix>);
} // namespace
