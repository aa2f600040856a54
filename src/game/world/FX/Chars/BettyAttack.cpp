/*
 * Plays a blow at a fixed point as overlapping parts on one clock: sparks, a growing ring, a
 * ground disc, debris, a distortion flash and a flare. `SetBetty` must come before `Start`, which
 * stores the point and emits a first burst; `Update` then runs each part during its own time
 * window. `radius` is the shared state: `Ring` grows it, and `Ground` and `Debris` read it
 * afterwards. Sparks and ring fill particle slots counted from the end of the same system, so
 * their slot numbers must not overlap.
 */
#include "game/world/FX/Chars/BettyAttack.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/ParticleSlots.h"
#include "game/world/FX/Ships/ShipFXShared.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kBettyDebrisRamps[2][9] = {
    {0x20FFF5C3, 0x20FFC36E, 0x20965028, 0x305E220A, 0x60441205, 0xA4190700, 0xDE0A0200, 0xFF000000, 0xFF000000},
    {0x20FFF57D, 0x20FFB950, 0x20A0461E, 0x306E1805, 0x604E1202, 0xA4280700, 0xDE0A0200, 0xFF000000, 0xFF000000},
};
constexpr float kBettyPi = 3.1415927f;
// The cosines of the yaws (1.5 and 1.0 radians) within which the ring and
// the debris are left out before the camera.
constexpr float kBettyCosHalfView = 0.0707372f, kBettyCosDebrisView = 0.5403023f;

// A transparency byte: the value, capped at 255.
unsigned BettyCap(int value) { return static_cast<unsigned>(std::min(value, 255)); }
int BettyByte(float u) { return static_cast<int>(255 * u); }

// (1, 0, 0) turned by the yaw, times the length: a point of a circle.
Vector3 BettyYawTurn(float yaw, float length) { return Vector3{std::cos(yaw) * length, 0, -std::sin(yaw) * length}; }

// The directions of the circles drawn every frame at fixed angles, taken
// once.
template <int N>
struct BettyCircle {
  // Unit directions are stored, so drawing a circle needs just a scale per point, without a sine
  // or cosine.
  BettyCircle(float step) {
    for (int k = 0; k < N; ++k) at[k] = BettyYawTurn(static_cast<float>(k) * step, 1);
  }
  Vector3 at[N];
};
// Steps of 6 degrees here and about 14.4 below: sixty and twenty-five of them make a full turn.
const BettyCircle<cFXBettyAttack::kRingPoints> kBettyRingCircle(kBettyPi / 30);
const BettyCircle<cFXBettyAttack::kGroundPoints> kBettyGroundCircle(0.251327f);


bool DistortionOn() { return gvR_SceneDuDvRTarget.value != 0; }

} // namespace

void cFXBettyAttack::Attach(PoolObject* object) {
  // Both systems are needed; if either fails to bind, the set-up stops here and the trails and the
  // flare are left as they were.
  if (!BindParticles(object, particles, "Dummy01") || !BindParticles(object, distortion, "Dummy02 (+dudv_pass)"))
    return;
  NoteShortSystem(object, particles, "Dummy01", kMainSlots);
  NoteShortSystem(object, distortion, "Dummy02 (+dudv_pass)", kDistortionSlots);
  for (CEngTrails& s : sparks) {
    s.SetSegments(31);
    s.SetTexture(0);
    s.SetDrawMode(3);
  }
  for (CEngTrails& r : rings) {
    r.SetSegments(31);
    r.SetTexture(10);
    r.SetDrawMode(3);
  }
  ground.SetSegments(31);
  ground.SetDrawMode(1);
  flare.SetType(2);
}

void cFXBettyAttack::Release(PoolObject*) {
  // The radius goes back to 0 along with the clock, since `Ring` adds to it and a reused object
  // would otherwise start with the old size.
  clock = previous = radius = 0;
  for (CEngTrails& s : sparks) s.Reset();
  for (CEngTrails& r : rings) r.Reset();
  ground.Reset();
  particles.KillAll();
  distortion.KillAll();
  // An attack cut short keeps no flare on screen.
  flare.SetActive(false);
  owner.Unlink();
}

void cFXBettyAttack::SetBetty(WalkChar* betty) {
  owner.Unlink();
  if (ModelledOrLogged(betty, "cFXBettyAttack::SetBetty")) owner.Set(betty);
}

void cFXBettyAttack::Start(float x, float y, float z) {
  // Checked before anything is emitted, so a refused or forgotten owner leaves no stray burst
  // behind.
  if (!owner.Get()) {
    LogError("ERROR: cFXBettyAttack::Start: no Betty given; no blow shown\n");
    return;
  }
  hit = Vector3{x, y, z};
  CEngParticles& p = particles;
  p.BirthRate = 0;
  p.ApplyParams();
  p.RotIni = p.RotEnd = p.RotVar = 0;
  p.SizeLife = 1;
  ShotSprite(p, 5);
  p.LifeTime = 0.7f + Frac() * 0.04f;
  p.SetColorRamp(true);
  // Six steps of 60 degrees about each of two axes give 36 directions, starting from straight
  // down.
  for (int i = 0; i < 6; ++i) {
    const float a = -kBettyPi + i * kBettyPi / 3;
    for (int j = 0; j < 6; ++j) {
      const float b = -kBettyPi + j * kBettyPi / 3;
      Vector3 d;
      rotate_euler(d, Vector3{0, -1, 0}, Vector3{a, b, 0});
      Vector3 at = Vector3{}.Scale(d, 15).AddTo(hit);
      const float jx = 4 * Frac() - 2, jy = 4 * Frac() - 2, jz = 4 * Frac() - 2;
      ShotPos(p, at.AddTo(Vector3{jx, jy, jz}));
      const Vector3 v = Vector3{}.Scale(d, 150);
      ShotVel(p, v);
      // The acceleration points against the velocity at 0.45 to 0.5 of its size, so the burst
      // slows as it spreads.
      ShotAcc(p, Vector3{}.Scale(v, -(0.45f + Frac() * 0.05f)));
      p.SizeIni = 190 * (0.8f + Frac() * 0.1f);
      p.SizeEnd = 265 * (0.8f + Frac() * 0.1f);
      EmitOne(p, kBettyDebrisRamps[0], false);
    }
  }
}

// The yaws compared are those of the directions to Betty in the ground
// plane; the angle between them is at least the margin when the cosine of
// that angle is at most the margin's cosine (which is above 0), found
// without a square root or an arc tangent.
bool cFXBettyAttack::AwayFromView(const Frame& f, const Vector3& point, float cosMargin) {
  const float dx = f.betty.x - point.x, dz = f.betty.z - point.z;
  const float dot = dx * f.view.x + dz * f.view.z;
  // A dot product of 0 or less is accepted first, as squaring would lose its sign. A point level
  // with Betty in x and z gives 0 and so counts as away. The view's squared length on the right
  // side stands in for normalising it.
  return dot <= 0 || dot * dot <= cosMargin * cosMargin * (dx * dx + dz * dz) * f.viewLengthSq;
}

void cFXBettyAttack::Update(PoolObject* object, float) {
  auto* b = static_cast<WalkChar*>(HeldObj(owner));
  if (!b || !b->GetModel()->HasModel()) {
    object->life = 0;
    return;
  }
  FollowModel(object, b);
  object->model.SetSortBias(-87.0f, 0);
  Frame f{b->GetPosition(), {}, 0, FXFrameTime()};
  clock += f.dt;
  f.view = Vector3{}.Sub(f.betty, CurrentEye());
  // Height is left out, as `AwayFromView` compares directions in the ground plane.
  f.viewLengthSq = f.view.x * f.view.x + f.view.z * f.view.z;
  float u = 0;
  if (FXInRange(clock, 0, 0.8f, &u)) Sparks(u);
  // `Ring` must run before `Ground` and `Debris`, or they would use the last frame's radius.
  if (FXInRange(clock, 0, 1.45f, &u)) Ring(f, u);
  if (FXInRange(clock, 0, 1.05f, &u)) Ground(u);
  // Debris comes in bursts, at most 15 a second, when the count of fifteenths changes: going from
  // 0.13 to 0.14 s takes it from 1 to 2. A long frame that skips several counts still gives one
  // burst.
  if (FXInRange(clock, 0, 0.75f, &u) && static_cast<int>(15 * clock) != static_cast<int>(15 * previous)) Debris(f, u);
  if (DistortionOn() && clock >= 0 && clock <= 0.2f) DistortionFlash();
  Flare();
  // Stored last, since the debris test above needs the clock of the frame before.
  previous = clock;
}

void cFXBettyAttack::Sparks(float u) {
  const int a = BettyByte(u);
  ParticleSlots slots(particles);
  const unsigned foot = BettyCap(a + 32) << 24 | 0xFFD25A, glow = BettyCap(a + 16) << 24;
  for (CEngTrails& s : sparks) s.Clear();
  for (int k = 0; k < kSparks; ++k) {
    // A spark's eight draws: its turn, distance, height, width and colour.
    const RandomRun<8> r = PeekRandomRun<8>();
    // All eight draws are taken, so each spark uses up the same share of the random sequence.
    TakeRandomRun(r, 8);
    const FXAngleSinCos& turn = FXAngleOf(r.draw[0]);
    const float length = FractionOf(r.draw[1]);
    const Vector3 dir{turn.c * length, 0, -turn.s * length};
    // A spark moves outward with u; by the end its reach is 10 to 96 units times its `length`.
    const float s = (10 + 86 * FractionOf(r.draw[2])) * u;
    const Vector3 p{hit.x + dir.x * s, hit.y - 20, hit.z + dir.z * s};
    const Vector3 q{p.x, p.y + 180 + 70 * FractionOf(r.draw[3]), p.z};
    const float w = (35 + 10 * FractionOf(r.draw[4])) * u + 10;
    // Fifteen sparks share a ribbon, two points each, so `kSparks` must not exceed 15 times the
    // number of ribbons.
    CEngTrails& ribbon = sparks[k / 15];
    ribbon.AddPointFull(p, w, foot);
    ribbon.AddPointFull(q, w, 0xFFFF500A);
    const unsigned d1 = static_cast<unsigned>(r.draw[5]), d2 = static_cast<unsigned>(r.draw[6]),
                   d3 = static_cast<unsigned>(r.draw[7]);
    // The 61 leaves the last sixty slots to `Ring`, which counts down from the end; the two
    // offsets must be kept in step.
    slots.Put(slots.Count() - 61 - k, p, 2.5f * w, glow | ColorWord(0, 230 + d2 % 20, 225 + d1 % 15, 145 + d3 % 10), 2);
  }
  // The central glow in slot 0 shrinks from 400 to nothing while it fades.
  slots.Put(0, hit, 400 * (1 - u), BettyCap(a + 64) << 24 | 0xB4B4FF, 5);
}

void cFXBettyAttack::Ring(const Frame& f, float u) {
  const int a = BettyByte(u);
  // The growth is added once per ring point, not once per frame, so changing `kRingPoints` changes
  // the ring's speed. The easing factor falls from 1 at the start to 0.375 at u = 0.5 and 0 at the
  // end.
  const float w1 = 1 - u, growth = (2 - w1) * w1 * w1 * f.dt * 28.5f;
  const int c = u < 0.6f ? 0 : static_cast<int>((u - 0.5f) * 2 * 255);
  // The colours' parts that change with the clock only.
  const unsigned ribbonG = static_cast<unsigned>(85 * (1 - 0.8f * u)), ribbonB = static_cast<unsigned>(30 * (1 - 0.9f * u));
  const unsigned glowG = static_cast<unsigned>(165 * (1 - 0.8f * u)), glowB = static_cast<unsigned>(80 * (1 - 0.9f * u));
  const unsigned glowTop = BettyCap(c + 8) << 24, g = static_cast<unsigned>(a), warpColor = g << 24 | (255 - g) * 0x010101u;
  // Above a = 206 the ribbons are dropped: a + 48 would reach 255, which is invisible, and beyond
  // that would spill out of its byte. That happens at about 1.18 s.
  const bool ribbons = a + 48 < 255, warp = DistortionOn();
  ParticleSlots main(particles), wave(distortion);
  for (CEngTrails& r : rings) r.Clear();
  // A local: the calls below cannot change it, so it stays in a register.
  float grown = radius;
  for (int k = 0; k < kRingPoints; ++k) {
    // Grown before the visibility test, so hidden points count too and the ring's speed does not
    // depend on the camera.
    grown += growth;
    // A point's draws: its height and width, then, shown, two colours.
    const RandomRun<8> r = PeekRandomRun<8>();
    const Vector3 p = Vector3{}.Scale(kBettyRingCircle.at[k], grown).AddTo(hit);
    // The ribbon's top rises with the ring: 75 units plus 0.5 to 0.6 of its radius.
    const Vector3 q{p.x, p.y + (0.5f + FractionOf(r.draw[0]) * 0.1f) * grown + 75, p.z};
    const float width = (0.52f + FractionOf(r.draw[1]) * 0.04f) * grown;
    const int slot = main.Count() - 1 - k, waveSlot = wave.Count() - 1 - k;
    if (!AwayFromView(f, p, kBettyCosHalfView)) {
      // A hidden point has no colours to draw, so just its height and width are taken from the
      // peeked run.
      TakeRandomRun(r, 2);
      // Slots keep what was put in them, so a point that has turned out of view must be killed or
      // its old sprite would remain.
      main.Kill(slot);
      if (warp) wave.Kill(waveSlot);
      continue;
    }
    TakeRandomRun(r, 8);
    const auto colour = [&r](int first, unsigned g, unsigned b) {
      const unsigned d1 = static_cast<unsigned>(r.draw[first]), d2 = static_cast<unsigned>(r.draw[first + 1]),
                     d3 = static_cast<unsigned>(r.draw[first + 2]);
      return ColorWord(0, 230 + d3 % 24, d1 % 20 + g, d2 % 10 + b);
    };
    const unsigned rgb = colour(2, ribbonG, ribbonB);
    if (ribbons) {
      rings[k / 15].AddPointFull(p, width, static_cast<unsigned>(a + 48) << 24 | rgb);
      rings[k / 15].AddPointFull(q, width, 0xFF000000u | rgb);
    }
    main.Put(slot, Vector3{p.x, p.y + 40 * u, p.z}, 0.7f * width, glowTop | colour(5, glowG, glowB), 1);
    if (warp) wave.Put(waveSlot, Vector3{p.x, p.y + 140 * u, p.z}, 0.6f * width, warpColor, 1);
  }
  // Written back after the loop, for the next frame's ring and for the parts that follow in this
  // one.
  radius = grown;
}

void cFXBettyAttack::Ground(float u) {
  const unsigned a = BettyCap(BettyByte(u) + 32) << 24;
  ground.Clear();
  // The rim follows the ring's current radius, lifted one unit above the hit point; the centre is
  // added last, in a redder shade.
  for (int k = 0; k < kGroundPoints; ++k)
    ground.AddPointFull(Vector3{}.Scale(kBettyGroundCircle.at[k], radius).AddTo(hit).AddTo(Vector3{0, 1, 0}), 0,
                        a | 0xFFA032);
  ground.AddPointFull(Vector3{hit.x, hit.y + 1, hit.z}, 0, a | 0xFF5A10);
}

void cFXBettyAttack::Debris(const Frame& f, float u) {
  CEngParticles& p = particles;
  p.BirthRate = 0;
  for (int k = 0; k < kDebris; ++k) {
    // Debris starts every 15 degrees, with a random shift of 0.05 to 0.15 radians so that bursts
    // do not line up.
    const Vector3 d = BettyYawTurn(k * kBettyPi / 12 + 0.05f + Frac() * 0.1f, 1);
    const Vector3 at = Vector3{}.Scale(d, radius).AddTo(hit);
    // The test comes before this piece's emission and uses the narrower margin of 1 radian, so
    // debris shows closer to the line of sight than the ring does.
    if (!AwayFromView(f, at, kBettyCosDebrisView)) continue;
    Vector3 jitter;
    RandomDirection(jitter);
    ShotPos(p, jitter.Scale(jitter, 5 * Frac()).AddTo(at));
    const Vector3 v = Vector3{}.Scale(d, 90 + 160 * Frac());
    ShotVel(p, v);
    ShotAcc(p, Vector3{}.Scale(v, -(0.45f + Frac() * 0.05f)));
    // Later bursts are larger: z goes from 0.8 to 2.2, and at u = 0.5 it is 1.5, for a starting
    // size of 144 to 180.
    const float z = 1.4f * u + 0.8f;
    p.SizeIni = z * (0.8f + Frac() * 0.2f) * 120;
    p.SizeEnd = z * (0.8f + Frac() * 0.2f) * 310;
    ShotRot(p, RandomTurn());
    p.RotVar = Frac() * 3 * kBettyPi / 2 - 3 * kBettyPi / 4;
    p.SizeLife = 1;
    ShotSprite(p, 51);
    p.LifeTime = 0.85f + Frac() * 0.05f;
    p.SetColorRamp(true);
    EmitOne(p, kBettyDebrisRamps[FXDraw() & 1], false);
  }
}

void cFXBettyAttack::DistortionFlash() {
  float e = 0;
  // The strength e eases up to 1 by 0.06 s, then eases down to 0 between 0.08 and 0.2 s.
  if (clock < 0.06f) {
    const float v = clock / 0.06f;
    e = (2 - v) * v * v;
  } else {
    float v = 0;
    FXInRange(clock, 0.08f, 0.2f, &v);
    e = 1 - (3 - 2 * v) * v * v;
  }
  const unsigned g = static_cast<unsigned>(255 * e);
  ParticleSlots wave(distortion);
  // Sizes grow with the square of i, from 6.4 to 193.6 at full strength, giving nested sprites
  // that are densest in the middle. As e falls, they shrink, darken and turn clear together.
  for (int i = 2; i <= 11; ++i) wave.Put(i, hit, 1.6f * i * i * e, (255 - g) << 24 | g * 0x010101u, 2);
}

void cFXBettyAttack::Flare() {
  float u = 0;
  // `Update` calls this on every frame with a valid owner, also after the window, so the flare is
  // switched off once 0.4 s have passed.
  if (!FXInRange(clock, 0, 0.4f, &u)) {
    flare.SetActive(false);
    return;
  }
  flare.SetPos(hit);
  flare.SetActive(true);
  // Fades in a straight line from 0.5 to 0 over the window.
  flare.SetIntensity(0.5f - 0.5f * u);
  flare.SetScale(1);
}

namespace {
const EffectRegistration g_cFXBettyAttackEffect(87, MakeEffect<cFXBettyAttack>);
} // namespace
