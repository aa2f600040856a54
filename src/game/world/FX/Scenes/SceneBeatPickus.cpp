/*
 * Plays a timed fight scene by emitting particles at offsets from one named anchor. Update
 * advances the scene clock, reads the anchor and calls the emitters whose time window is open:
 * dust, embers and sparks first, flashes and wisps later. In the early windows the emitters form a
 * chain, where one that is still waiting ends the update and holds back those after it. The
 * emitters draw random values into a SceneShot and pass it to the shared scene helpers. Release
 * zeroes the clocks so that a reused effect starts from the beginning.
 */
#include "game/world/FX/Scenes/SceneBeatPickus.h"

#include "game/entities/WithLife.h"
#include "game/global/Random.h"
#include "game/world/EffectFactory.h"

namespace {

constexpr unsigned kFightEmberRamps[2][9] = {
    {0x80FFF696, 0x20FFB45A, 0x40E68211, 0x80AB5E0D, 0x964C4408, 0xA4380F03, 0xC0280700, 0xFF190200, 0xFF000000},
    {0x80FFEBD2, 0x20FFD75A, 0x40E6C811, 0x80AB8C0D, 0x964C3A08, 0xA4380F03, 0xC0280700, 0xFF190200, 0xFF000000},
};
constexpr unsigned kFightFlashRamp[9] = {0x10F5F5FF, 0x20E1E1FF, 0x30B4B4E6, 0x409B9BBE, 0x607D7D96,
                                    0x805F5F78, 0xC055556E, 0xFF282832, 0xFF000000};
constexpr unsigned kFightSparkRamps[2][9] = {
    {0x10D2D2FF, 0x209696FF, 0x306464E1, 0x403232B4, 0x601E1E55, 0x800A0A2D, 0xC0050519, 0xFF00000A, 0xFF000000},
    {0x10D2D2FF, 0x20B4B4FF, 0x309393E6, 0x405353AB, 0x602D2D4C, 0x80141438, 0xC005051E, 0xFF00000A, 0xFF000000},
};

// Odd draws give 1 and even draws -1.
float FightSign() { return Random15() % 2 ? 1.0f : -1.0f; }

} // namespace

void cFXSceneBeatPickus::Attach(PoolObject* object) {
  // All three systems must bind; otherwise the anchor is not looked up.
  if (!BindParticles(object, sparks, "Dummy01") || !BindParticles(object, embers, "Dummy02") ||
      !BindParticles(object, dust, "Dummy03"))
    return;
  fight.Find("DM_Scene_Beating");
}

void cFXSceneBeatPickus::Release(PoolObject*) {
  scene.Unlink();
  clock = previous = dustClock = emberClock = sparkClock = flashCountdown = 0;
}

void cFXSceneBeatPickus::Update(PoolObject* object, float) {
  // Cleared before any return, so an update that emits nothing reports zeros.
  lastDust = lastEmbers = lastSparks = lastFlashes = lastWisps = 0;
  WithLife* entity = SceneEntity(object);
  if (!entity) return;
  PlaceAtScene(object, entity);
  const float dt = FXFrameTime();
  clock += dt;
  const Vector3 d = fight.Get(object);
  // A window whose clock still waits ends the whole update.
  auto due = [&](float& windowClock, float threshold) {
    windowClock += dt;
    // The wait is skipped only when clock equals dt, which is the first update after a reset.
    if (windowClock < threshold && clock > dt) return false;
    windowClock = 0;
    return true;
  };
  if (FXInRange(clock, 13, 34, nullptr)) {
    if (!due(dustClock, 0.03f)) return;
    Dust(d);
  }
  // Reached inside the dust window only on frames where dust fired, so emberClock advances only
  // then. With 0.016 s frames dust fires every second frame and embers every fourth.
  if (FXInRange(clock, 13.5f, 33, nullptr)) {
    if (!due(emberClock, 0.03f)) return;
    Embers(d);
  }
  if (FXInRange(clock, 13.5f, 33, nullptr)) {
    // The threshold is drawn anew at each test, which makes the spark rhythm irregular.
    if (!due(sparkClock, 0.02f + F() * 0.02f)) return;
    Sparks(d);
  }
  if (FXInRange(clock, 36, 47, nullptr)) {
    flashCountdown -= dt;
    // The countdown starts at 0, so the first flash comes on the first frame of this window.
    if (flashCountdown <= 0) Flash(d);
    // Reuses the dust clock, whose own window closed at 34 s. Waiting here does not end the
    // update.
    dustClock += dt;
    if (dustClock > 0.025f) {
      dustClock = 0;
      Wisps(d);
    }
  }
  previous = clock;
}

void cFXSceneBeatPickus::Dust(const Vector3& d) {
  ++lastDust;
  dust.BirthRate = 0;
  // The offset is added along the world axes: 520 below the anchor and 580 back in Z.
  const Vector3 base{d.x, d.y - 520, d.z - 580};
  for (int i = 0; i < 10; ++i) {
    SceneShot s;
    const Vector3 dir = Dir();
    const float r = 25 + 40 * F();
    const float up = 130 * F();
    // The vertical part of the direction is squashed to 0.15, so the puffs start in a flat cloud
    // that up lifts as a whole.
    s.pos = Sum(Sum(base, Vector3{0, up, 0}), Vector3{dir.x * r, 0.15f * dir.y * r, dir.z * r});
    // Signs are drawn apart from the sizes, so X and Z speeds are at least 65 either way and no
    // puff hangs still over the centre.
    const float sz = FightSign(), sx = FightSign();
    const float vy = 25 + 120 * F();
    const float vx = 65 + 130 * F(), vz = 65 + 130 * F();
    s.vel = Vector3{sx * vx, vy, sz * vz};
    const float lift = 20 + 25 * F();
    const float ax = 30 * F() - 15, az = 30 * F() - 15;
    // Drag is a share of the starting velocity, computed once: a speed of 100 with a factor of
    // 0.28 gives -28, before the random push is added.
    s.acc = Sum(Scaled(s.vel, -(0.24f + F() * 0.08f)), Vector3{ax, lift, az});
    s.sizeIni = 30 + 10 * F();
    s.sizeEnd = 145 + 90 * F();
    s.life = 0.6f * (1 + F());
    SceneEmitPuff(dust, s, 0.5235988f, kSceneDustRamps, 0.05f);
  }
}

void cFXSceneBeatPickus::Embers(const Vector3& d) {
  ++lastEmbers;
  embers.BirthRate = 0;
  // The limit is redrawn before every pass. The count is at least 2 and at most 9, with long
  // bursts rarer than a single draw would make them.
  for (int n = 0; n < 2 + Random15() % 8; ++n) {
    SceneShot s;
    const Vector3 dir = Dir();
    const float up = 130 * F();
    const float reach = 5 + 25 * F();
    s.pos = Sum(Vector3{d.x, d.y - 500 + up, d.z - 580}, Vector3{dir.x * reach, 0, dir.z * reach});
    const float a = Spread(90), b = Spread(90), c = Spread(90);
    const Vector3 e = Dir();
    s.vel = Vector3{a * e.x, b * e.y, c * e.z};
    const float drag = 0.24f + F() * 0.08f;
    const Vector3 push{24 * F() - 12, 12 + 18 * F(), 24 * F() - 12};
    s.acc = Sum(Scaled(s.vel, -drag), push);
    s.sizeIni = 45 * (1 + F());
    s.sizeEnd = 135 + 20 * F();
    s.life = 0.2f + F() * 0.1f;
    s.sizeLife = 0.2f + F() * 0.1f;
    s.rot = RandomAngle();
    s.rotVar = Spread(1.5707964f);
    s.spriteIni = s.spriteEnd = 13 + Random15() % 3;
    const unsigned* ramp = RampOfPair(kFightEmberRamps);
    SceneEmit(embers, s, ramp, F() * 0.05f);
  }
}

int cFXSceneBeatPickus::SparkBurst(CEngParticles& p, const Vector3& at, const Vector3& axis, int least, int more,
                                   float turn, bool blue) {
  int n = 0;
  // With least 8 and more 6 the limit varies between 8 and 13, so a spray has 8 to 13 sparks. The
  // return value is the number emitted.
  for (; n < least + Random15() % more; ++n) {
    SceneShot s;
    s.pos = at;
    const Vector3 angles{Spread(turn), Spread(turn), Spread(turn)};
    const Vector3 dir = Turned(axis, angles);
    s.vel = Scaled(dir, blue ? 150 + 250 * F() : 250 + 550 * F());
    const float drag = 0.62f + F() * 0.06f;
    s.acc = Scaled(s.vel, -drag);
    // Blue sparks get an extra downward pull on top of the drag, so they arc towards the ground.
    if (blue) s.acc.y -= 280;
    s.sizeIni = s.sizeEnd = blue ? 4 * (1 + F()) : 5 + 15 * F();
    p.SparkVelScale = 1;
    s.life = 0.4f + F() * 0.2f;
    p.SparkMaxSize = blue ? 0.6f + F() * 1.9f : 2 + F();
    s.spriteIni = 65 + Random15() % 2;
    s.spriteEnd = 68;
    const unsigned* ramp = RampOfPair(blue ? kFightSparkRamps : kFightEmberRamps);
    SceneEmit(p, s, ramp, F() * 0.1f);
  }
  return n;
}

void cFXSceneBeatPickus::Sparks(const Vector3& d) {
  ++lastSparks;
  sparks.BirthRate = 0;
  sparks.SetSparks(true);
  const Vector3 base{d.x, d.y - 500, d.z - 580};
  const float reach = 15 + 20 * F();
  const Vector3 o = Sum(Plus(base, Dir(), reach), Vector3{0, 130 * F(), 0});
  // The spray points from the base through its starting point, that is, outwards from the fight.
  // It is tilted once as a whole here, and SparkBurst then turns each spark separately.
  Vector3 axis = Diff(o, base);
  const float length = axis.Length();
  if (length > 0) axis = Scaled(axis, 1 / length);
  const Vector3 spread{Spread(0.2f), Spread(0.2f), Spread(0.2f)};
  SparkBurst(sparks, o, Turned(axis, spread), 8, 6, 0.2f, false);
}

void cFXSceneBeatPickus::Flash(const Vector3& d) {
  ++lastFlashes;
  // Rearmed on every flash, so the gaps vary from 0.3 s upwards.
  flashCountdown = 0.3f + F() * 0.6f;
  embers.BirthRate = 0;
  // The two glow sprites must be emitted with spark mode off, and the blue spray below with it on.
  // Both use the embers system, so this order matters.
  embers.SetSparks(false);
  const float reach = 4 + 5 * F();
  const Vector3 dir = Dir();
  const float y = 8 + 7 * F();
  const float x = 44 * F() - 22, z = 44 * F() - 22;
  const Vector3 h = Sum(Plus(Vector3{d.x, d.y - 460, d.z - 580}, dir, reach), Vector3{x, y, z});
  const Vector3 g = Turned(Vector3{0, 1, 0}, Vector3{Spread(0.2f), Spread(0.2f), Spread(0.2f)});
  SceneShot a;
  a.pos = h;
  a.sizeIni = 10 * (1 + F());
  a.sizeEnd = 95 + 15 * F();
  a.sizeLife = 0.15f;
  a.spriteIni = a.spriteEnd = 6;
  a.life = 0.18f + F() * 0.02f;
  SceneEmit(embers, a, kFightFlashRamp, 0, true, true);
  SceneShot b;
  b.pos = h;
  b.sizeIni = 4 + 2 * F();
  b.sizeEnd = 55 + 15 * F();
  b.sizeLife = 0.15f;
  b.spriteIni = b.spriteEnd = 5;
  b.life = 0.16f + F() * 0.02f;
  SceneEmit(embers, b, kFightFlashRamp, 0, true, true);
  embers.SetSparks(true);
  embers.BirthRate = 0;
  SparkBurst(embers, h, g, 8, 6, 0.1f, true);
}

void cFXSceneBeatPickus::Wisps(const Vector3& d) {
  static const Vector3 kOffsets[4] = {{8, 5, -15}, {-25, 2, -30}, {-45, -35, 45}, {30, 14, 45}};
  dust.BirthRate = 0;
  for (const Vector3& off : kOffsets) {
    // For the first offset the point is the anchor plus (8, -465, -615).
    const Vector3 point = Sum(Sum(d, Vector3{0, -470, -600}), off);
    for (int i = 0; i < 2; ++i) {
      // Counts single wisps, eight per call, where the other counters count bursts.
      ++lastWisps;
      SceneShot s;
      const float reach = 2 * F();
      s.pos = Plus(point, Dir(), reach);
      const float vy = 25 + 95 * F();
      const float vx = 20 * F() - 10, vz = 20 * F() - 10;
      s.vel = Vector3{vx, vy, vz};
      const float lift = 2 + 6 * F();
      const float ax = 6 * F() - 3, az = 6 * F() - 3;
      s.acc = Sum(Scaled(s.vel, -(0.18f + F() * 0.06f)), Vector3{ax, lift, az});
      s.sizeIni = 3 + 2 * F();
      s.sizeEnd = 12 * (1 + F());
      s.life = 0.6f + F() * 0.7f;
      SceneEmitPuff(dust, s, 0.3926991f, kSceneDustRamps, 0.05f);
    }
  }
}

namespace {
const EffectRegistration g_cFXSceneBeatPickusEffect(104, MakeEffect<cFXSceneBeatPickus>);
} // namespace
