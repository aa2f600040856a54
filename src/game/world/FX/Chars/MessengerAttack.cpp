/*
 * Draws a forked lightning discharge whose geometry is chosen once per shot and whose jitter is
 * drawn anew every frame. SetShot lays out the control points of the main curve, then starts each
 * branch from a point on it and ends it where a line test into the world puts its tip. Update
 * advances the clock, turns it into one transparency and has Draw rebuild every ribbon from the
 * stored control points. Particle slots are divided by curve, so the two glow stacks of a curve
 * land in the same slots each frame. SetMessenger must have succeeded before Update shows
 * anything.
 */
#include "game/world/FX/Chars/MessengerAttack.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Obj.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/BezierRibbon.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <algorithm>

using namespace missile_fx;

namespace {

// Three layers, which is why Draw spaces its stacks three slots apart and each curve owns six.
constexpr StackedGlow kMessengerBoltTip[] = {{20, 0, 4, 0xC4C4FF, 1}, {65, 0, 32, 0x8080FF, 2}, {120, 0, 164, 0x4040FF, 2}};

} // namespace

void cFXMessengerAttack::Attach(PoolObject* object) {
  // Without bound particles the ribbons are left unconfigured as well.
  if (!BindParticles(object, particles, "Dummy01")) return;
  NoteShortSystem(object, particles, "Dummy01", kSlots);
  for (int c = 0; c < kCurves; ++c) {
    CEngTrails& r = ribbons[c];
    r.SetSegments(31);
    r.SetPremultAlpha(true);
    r.SetSmooth(true);
    r.SetTexture(c == 0 ? 8 : 9);
    r.SetTexRepeat(c == 0 ? 4.0f : 6.0f, 1.0f);
  }
}

void cFXMessengerAttack::Release(PoolObject*) {
  messenger.Unlink();
  // Flash depends on the clock alone, so an instance used again must start from zero or its bolt
  // would begin already faded.
  emitClock = clock = 0;
  particles.KillAll();
  for (CEngTrails& r : ribbons) r.Reset();
}

void cFXMessengerAttack::SetMessenger(Obj* who) {
  if (ModelledOrLogged(who, "cFXMessengerAttack::SetMessenger")) messenger.Set(who);
}

// Spaces the ten points evenly, 0.111 being 1/9 for nine spans, then displaces the eight inner
// ones. The first and last stay exactly on from and to, so glows and branch roots meet the curve.
// About one inner point in four gets a second, stronger push, which makes the sharp bends.
void cFXMessengerAttack::Shape(Vector3* c, const Vector3& from, const Vector3& to, float jitter0, float jitter1,
                               float kink0, float kink1) {
  for (int k = 0; k < kControls; ++k) c[k] = from + (to - from) * (0.11111111f * k);
  for (int k = 1; k < kControls - 1; ++k) {
    const Vector3 r = RandomDir();
    c[k] = c[k] + r * (jitter0 + Frac() * jitter1);
    if (Random15() % 4 == 0) {
      const Vector3 r2 = RandomDir();
      c[k] = c[k] + r2 * (kink0 + Frac() * kink1);
    }
  }
}

void cFXMessengerAttack::SetShot(const Vector3& from, const Vector3& to) {
  start = from;
  end = to;
  direction = UnitOrSame(to - from);
  widthScale[0] = 2.2f + Frac() * 0.6f;
  // The main curve has to be shaped first, because the branches below take their origins from it.
  Shape(control[0], from, to, 25, 20, 45, 80);
  Vector3 weighted[kControls];
  CEngTrails::BezierPrepare(kControls, control[0], weighted);
  for (int b = 1; b < kCurves; ++b) {
    widthScale[b] = 1.1f + Frac() * 0.4f;
    Vector3 origin;
    // The parameter runs from 0.1 to 0.95, which keeps branches from sprouting at the muzzle or at
    // the very end.
    CEngTrails::BezierPoint(kControls, weighted, &origin, 0.1f + Frac() * 0.85f);
    const Vector3 r = RandomDir();
    const Vector3 reach = origin + r * (175 + Frac() * 180);
    Vector3 tip;
    WorldLineTestTri tri{};
    WorldLineTest(&origin, &reach, &tip, &tri);
    Shape(control[b], origin, tip, 15, 10, 65, 80);
  }
}

// Linear rise, plateau and linear fall. At T = 0.25 the fall is 0.13 / 0.26 done, so the result is
// 0.5.
float cFXMessengerAttack::Flash(float T) {
  if (T < 0.08f) return T / 0.08f;
  if (T < 0.12f) return 1;
  if (T <= 0.38f) return 1 - (T - 0.12f) / 0.26f;
  return 0;
}

// Longer curves get more segments up to the ribbon's own number: with 31 segments a length of 500
// gives 15.5, cut to 15, and lengths well over 1000 give 31. A very short curve gives 0.
int cFXMessengerAttack::VisibleSegments(float length, int segments) {
  return std::min(static_cast<int>(length * segments * 0.001f), segments);
}

void cFXMessengerAttack::Update(PoolObject* object, float) {
  Obj* m = HeldObj(messenger);
  if (!m || !m->GetModel()->HasModel()) return;
  FollowModel(object, m);
  object->model.SetSortBias(-84.0f, 0);
  const float dt = FXFrameTime();
  clock += dt;
  emitClock += dt;
  const float u = Flash(clock);
  const int a = static_cast<int>((1 - EaseOut(u)) * 255);
  for (int c = 0; c < kCurves; ++c) {
    // Branches are 64 steps more transparent than the main bolt, capped at 255. At a = 200 they
    // are already invisible while the main bolt still shows.
    const int laid = Draw(c, c == 0 ? a : std::min(a + 64, 255));
    if (c == 0) mainPoints = laid;
  }
  if (emitClock >= 0.02f) emitClock = 0;
}

// Rebuilds one ribbon and its two glow stacks and returns the number of points requested. The
// stored control points are only read, so the jitter never accumulates from frame to frame.
int cFXMessengerAttack::Draw(int c, int a) {
  CEngTrails& ribbon = ribbons[c];
  const bool main = c == 0;
  const float s = widthScale[c];
  ribbon.SetTransparency(a);
  ribbon.Clear();
  const Vector3* points = control[c];
  Vector3 weighted[kControls];
  CEngTrails::BezierPrepare(kControls, points, weighted);
  // The length is the straight distance between the ends, not the length along the bent curve.
  const int v = VisibleSegments((points[kControls - 1] - points[0]).Length(), ribbon.GetSegments());
  ribbon.SetVisibleSegments(v);
  // With no or one visible segment this is 0 rather than negative.
  const int count = std::max(v - 1, 0);
  AlongBezier(kControls, weighted, count, [&](int, Vector3 p, bool tip) {
    float width;
    // Tip points stay undisplaced and wider, so the ribbon keeps to its curve there; the others
    // shake, branches more than the main bolt.
    if (tip) {
      width = (20 + Frac() * 5) * s;
    } else {
      const Vector3 r = RandomDir();
      p = p + r * (main ? Frac() * 2 : 3 + Frac() * 5);
      width = (8 + Frac() * 7) * s;
    }
    const unsigned top = static_cast<unsigned>(main ? 10 + Frac() * 6 : 14 + Frac() * 8);
    const unsigned red = static_cast<unsigned>(60 + Frac() * 15);
    const unsigned green = static_cast<unsigned>(60 + Frac() * 15);
    // Base and random part add up to no more than 255, so the channel still fits its byte.
    const unsigned blue = static_cast<unsigned>(240 + Frac() * 15);
    ribbon.AddPointFull(p, width, ColorWord(top, red, green, blue));
  });
  // Curve c uses slots 6c to 6c + 5, the start in the first three and the end in the rest. For the
  // last curve that is 30 to 35, the end of kSlots.
  GlowStack(particles, 6 * c, points[0], kMessengerBoltTip, s, a);
  GlowStack(particles, 6 * c + 3, points[kControls - 1], kMessengerBoltTip, s, a);
  return count;
}

namespace {
const EffectRegistration g_cFXMessengerAttackEffect(84, MakeEffect<cFXMessengerAttack>);
} // namespace
