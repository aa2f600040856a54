/*
 * Draws the gear's electric ball in flight and its explosion. Update follows the linked missile;
 * once that is gone it cuts the object's life to kFadeTime, and this remaining life selects the
 * phase: bursts and a growing tail before it, flash and explosion sparks within it. Bolts run in
 * both phases, each slot being either advanced by UpdateBolt or offered a new target by TryBolt.
 * The particles system holds core, bursts and flash, while sparks holds the glows at the bolt ends
 * and the sparks thrown back in flight. Their spark mode is switched on for some emissions and has
 * to be switched off again.
 */
#include "game/world/FX/Chars/GearMissileFX.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/WithLife.h"
#include "game/global/StrUtil.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/BezierRibbon.h"
#include "game/world/FX/Chars/CharActionRamps.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/GearBallGVars.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <cstring>

using namespace missile_fx;

GVarString gvFXGearMissileFile("FXGearMissileFile", 0, "Models/GFX/Gear/Missile.M3D",
                               "Default Model for Gear Missile Effect");

namespace {

constexpr int kGearBallMask = 17;
constexpr float kGearFirstBolt = 0.2f, kGearSparedShooter = 0.4f, kGearLastBolt = 0.25f;
constexpr float kGearBurstPeriod = 0.02f, kGearTailPeriod = 0.025f, kGearSparkPeriod = 0.015f;
constexpr unsigned kGearBoltColor = 0xC0C0FF;
constexpr float kGearBoltAngle = 0.2617994f;

constexpr StackedGlow kGearBoltEnd[] = {
    {75, 10, 4, 0xC0C0FF, 1}, {230, 40, 24, 0x3030C4, 2}, {650, 100, 164, 0x1010FF, 5}};
// The core's glows from slot 3 down to slot 0.
constexpr StackedGlow kGearCore[] = {
    {1040, 110, 235, 0x1818C0, 5}, {410, 50, 192, 0x2626DC, 2}, {270, 50, 92, 0x3232FF, 2}, {175, 35, 16, 0xA4A4FF, 1}};

// Truncated and held within a byte.
int GearFadeByte(float x) { return std::clamp(static_cast<int>(x), 0, 255); }

// Three small turning angles, drawn in turn, applied as TurnedByRandomAngles
// applies its draws.
Vector3 GearSmallTurn() {
  // Each angle lies within kGearBoltAngle, about 15 degrees, to either side: a draw of 0.75 gives
  // half of it, about 0.13 radians.
  const float a1 = Frac() * 2 * kGearBoltAngle - kGearBoltAngle;
  const float a2 = Frac() * 2 * kGearBoltAngle - kGearBoltAngle;
  const float a3 = Frac() * 2 * kGearBoltAngle - kGearBoltAngle;
  return Vector3{a2, a1, a3};
}

// A colour channel: the base plus a draw modulo the spread.
unsigned GearChannel(unsigned base, int spread) { return base + static_cast<unsigned>(Random15() % spread); }

// One of the two middle control points, by the lowest bit of a draw.
int GearMiddleControl() { return (Random15() & 1) ? 3 : 2; }


// An unturned spark of a size drawn between size and size + spread.
void GearSparkLook(CEngParticles& s, float size, float spread) {
  s.RotIni = s.RotEnd = s.RotVar = 0;
  s.SizeIni = s.SizeEnd = size + Frac() * spread;
  s.SpriteEnd = 68;
  s.SpriteIni = static_cast<unsigned char>(65 + (Random15() & 1));
  s.SparkMaxSize = 1;
  s.SparkVelScale = 1;
}

} // namespace

void cFXGearMissile::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01") || !BindParticles(object, sparks, "Dummy02")) return;
  NoteShortSystem(object, particles, "Dummy01", kCoreSlots);
  NoteShortSystem(object, sparks, "Dummy02", kSparkSlots);
  for (int i = 0; i < kBolts; ++i) {
    CEngTrails& b = bolts[i];
    b.SetSegments(14);
    b.SetSmooth(true);
    b.SetColor(kGearBoltColor);
    b.SetTexture(9);
    b.SetTexRepeat(4.0f, 1.0f);
    b.SetPremultAlpha(true);
    widthScale[i] = 0.5f;
    // A time of zero or less marks a free slot; Update advances just the slots whose time is above
    // zero.
    boltTime[i] = -1;
  }
  tail.SetSegments(10);
  tail.SetSmooth(false);
  tail.SetFade(true);
  tail.SetWidth(1.0f, 0.4f);
  tail.SetTexture(3);
}

// Frees the bolt slots and forgets the missile and its shooter. The control points may keep old
// values, because TryBolt fills them before it marks a slot as busy.
void cFXGearMissile::Release(PoolObject*) {
  entity.Unlink();
  shooter[0] = '\0';
  emitClock = clock = tailClock = 0;
  for (int i = 0; i < kBolts; ++i) {
    bolts[i].Reset();
    boltTime[i] = -1;
  }
  tail.Reset();
  particles.KillAll();
}

void cFXGearMissile::Following(Entity* followed) {
  const bool missile = followed && followed->IsType("Missile");
  // The shooter is kept as a copied name, so TryBolt can still compare it after the missile has
  // gone. Anything that is not a missile gives an empty name.
  StrCopy(shooter, missile ? static_cast<Missile*>(followed)->GetParent() : "", sizeof shooter);
}

void cFXGearMissile::Update(PoolObject* object, float t) {
  Entity* missile = entity.Get();
  if (missile && (missile->IsQueuedForDeletion() || !missile->IsActive())) {
    if (!missile->IsActive()) {
      Vector3 p, a;
      missile->GetPos(p);
      static_cast<Obj*>(missile)->GetAng(a);
      object->model.SetPos(p);
      object->model.SetAngles(a);
      // More than kGearTailPeriod, so Tail takes its timed step in this same frame and not some
      // frames later.
      tailClock = 0.03f;
    }
    entity.Unlink();
    missile = nullptr;
  }
  // This cut starts the explosion; a life that is already shorter is left alone.
  if (!missile && object->life > kFadeTime) object->life = kFadeTime;
  const float dt = FXFrameTime();
  emitClock += dt;
  clock += dt;
  Vector3 pos;
  object->model.GetPos(pos);
  if (missile) {
    static_cast<Obj*>(missile)->GetCenterPos(pos);
    object->model.SetPos(pos);
    object->model.SetSortBias(-71.0f, 0);
    // The pool culls by the object's own position.
    object->pos = pos;
  }
  const float life = object->life;
  if (clock > kGearFirstBolt)
    for (int i = 0; i < kBolts; ++i) {
      // A free slot gets one attempt per frame, and none in the last 0.25 s, so that a new bolt,
      // which lives up to 0.24 s, does not outlast the object.
      if (boltTime[i] > 0) UpdateBolt(i, pos, dt);
      else if (life - t > kGearLastBolt) TryBolt(i, missile, pos, life, t);
    }
  Tail(pos, life, dt);
  // The added transparency is 0 in flight and climbs through the fade: with half of kFadeTime left
  // it is 127.
  Core(life < kFadeTime ? GearFadeByte((1 - (life - dt) / kFadeTime) * 255) : 0);
  // Bursts and ExplosionSparks share emitClock. They do not compete for it, since one needs a life
  // above kFadeTime and the other a life at or below it.
  if (life > kFadeTime && emitClock > kGearBurstPeriod) {
    emitClock = 0;
    Bursts(pos);
  }
  if (life <= kFadeTime) {
    Flash(life, t);
    ExplosionSparks(life, t);
  }
  // Stored after Bursts has run, so that Bursts still sees the previous frame's position and can
  // derive the direction of flight from it.
  if (missile) lastMissilePos = pos;
}

void cFXGearMissile::UpdateBolt(int i, const Vector3& pos, float dt) {
  boltTime[i] -= dt;
  CEngTrails& bolt = bolts[i];
  if (boltTime[i] <= 0) {
    // Each bolt owns three glow slots in sparks: bolt 2 has slots 6 to 8. They have to go together
    // with the ribbon.
    sparks.KillParticles(3 * i, 3 * i + 3);
    bolt.Reset();
    return;
  }
  // Fades the bolt over its last 0.05 s; the factor 20 maps that span to 1, so 0.025 s left gives
  // 127.
  const int v = boltTime[i] < 0.05f ? GearFadeByte((1 - (boltTime[i] - dt) * 20) * 255) : 0;
  bolt.SetTransparency(v);
  Vector3* c = control[i];
  // The first control point stays on the moving ball and the last on the target. Those between
  // drift at random by one to two times d a second, so long bolts writhe more than short ones.
  c[0] = pos;
  const float d = (c[kControls - 1] - pos).Length();
  for (int k = 1; k < kControls - 1; ++k) {
    const Vector3 r = RandomDir();
    c[k] = c[k] + r * ((1 + Frac()) * d * dt);
  }
  Vector3 weighted[kControls];
  CEngTrails::BezierPrepare(kControls, c, weighted);
  const float scale = widthScale[i];
  AlongBezier(kControls, weighted, bolt.GetSegments() - 1, [&](int, Vector3 p, bool end) {
    float width;
    // An end point stays exactly on the curve and is drawn wide; the points between are shaken by
    // 6 to 7 units and get a new width each frame, which makes the bolt flicker.
    if (end) {
      width = (115 + Frac() * 10) * scale;
    } else {
      const Vector3 r = RandomDir();
      p = p + r * (6 + Frac());
      width = (35 + Frac() * 40) * scale;
    }
    const unsigned top = static_cast<unsigned>(22 + Frac() * 4);
    const unsigned red = static_cast<unsigned>(55 + Frac() * 9);
    const unsigned green = static_cast<unsigned>(55 + Frac() * 9);
    bolt.AddPointFull(p, width, ColorWord(top, red, green, 0xFF));
  });
  GlowStack(sparks, 3 * i, c[kControls - 1], kGearBoltEnd, scale, v);
}

// Looks for a target along one random ray and within a sphere of the same reach, then starts bolt
// i if the target passes the tests. Leaving early keeps the slot free for the next frame.
void cFXGearMissile::TryBolt(int i, Entity* missile, const Vector3& pos, float life, float t) {
  const float reach = gvGearXplodeRadius.value;
  enum { None, Map, Body } kind = None;
  Vector3 target{0, 0, 0};
  const Vector3 dir = RandomDir();
  const Vector3 far = pos + dir * reach;
  Vector3 point;
  WorldLineTestTri tri{};
  if (WorldLineTest(&pos, &far, &point, &tri)) {
    // Held 30 units off the surface, so that the glows at the end do not sink into the wall.
    target = point + tri.normal * 30;
    kind = Map;
  }
  // Once the missile is gone the ball asks for itself.
  Entity* hit = nullptr;
  g_World->TestSphere(missile, kGearBallMask, pos, reach, &hit, true, nullptr);
  if (hit) {
    // A body found by the sphere test replaces a map point. If that body is then ruled out, the
    // map point is dropped as well and no bolt starts in this attempt.
    kind = Body;
    auto* body = static_cast<Obj*>(hit);
    Vector3 centre;
    body->GetCenterPos(centre);
    const Vector3 r = RandomDir();
    target = centre + r * (body->GetRadius() * 0.25f);
    if (hit->IsType("WithLife")) {
      if (static_cast<WithLife*>(hit)->Life <= 0) kind = None;
      else if (clock < kGearSparedShooter && std::strcmp(hit->GetName(), shooter) == 0) kind = None;
    }
  }
  if (kind == None) return;
  // The least distance between the targets of live bolts. With a reach of 250 it is 325 for map
  // points in flight, 37.5 for bodies in flight and 25 in the explosion, so bolts may crowd on a
  // body but not on a wall.
  const float spacing = (life > kFadeTime ? (kind == Map ? 1.3f : 0.15f) : 0.1f) * reach;
  for (int j = 0; j < kBolts; ++j)
    if (j != i && boltTime[j] > 0 && (control[j][kControls - 1] - target).Length() < spacing) return;
  // In flight a target must be farther off than a quarter of the reach, 62.5 at 250; in the
  // explosion near targets count too.
  if (!(life - t < kFadeTime || (target - pos).Length() > 0.25f * reach)) return;
  boltTime[i] = 0.14f + Frac() * 0.1f;
  widthScale[i] = 0.2f + Frac() * 0.12f;
  Vector3* c = control[i];
  const Vector3 r0 = RandomDir();
  c[0] = pos + r0 * (Frac() * 25);
  c[kControls - 1] = target;
  // The inner control points start a fifth of the way apart on the straight line, each shaken a
  // little before the two larger kinks below.
  const Vector3 s = (target - c[0]) * 0.2f;
  for (int k = 1; k < kControls - 1; ++k) {
    const Vector3 r = RandomDir();
    c[k] = c[0] + s * static_cast<float>(k) + r * (6 + Frac() * 8);
  }
  const int first = GearMiddleControl();
  const Vector3 r1 = RandomDir();
  c[first] = c[first] + r1 * (40 + Frac() * 20);
  // This may pick the same control point as the first draw; the two kinks then add up.
  const int second = GearMiddleControl();
  const Vector3 r2 = RandomDir();
  c[second] = c[second] + r2 * (20 + Frac() * 105);
  const char* thunder = (Random15() & 1) ? gvGearMissileThunder1Sound.Str() : gvGearMissileThunder2Sound.Str();
  if (SoundSys && *thunder) SoundSys->PlayAt(thunder, target, GainToMillibel(gvGearMissileThunderSoundVol.value));
}

void cFXGearMissile::Tail(const Vector3& pos, float life, float dt) {
  tailClock += dt;
  // On each tick the tail gains a point in flight and loses its oldest in the explosion, so it
  // shrinks into the ball. Between ticks just the head moves, with a small shake around the ball.
  if (tailClock > kGearTailPeriod) {
    tailClock = 0;
    if (life > kFadeTime) {
      tail.AddPointFull(pos, 95.0f, 0x604040FF);
    } else if (tail.IsActive()) {
      tail.SetHeadPos(pos);
      tail.RemoveTail();
    }
    return;
  }
  const Vector3 turned = TurnedByRandomAngles(Vector3{1, 1, 1});
  tail.SetHeadPos(pos + turned * (Frac() * 10));
}

void cFXGearMissile::Core(int a) {
  const Vector3 origin{0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    const StackedGlow& g = kGearCore[k];
    const float size = g.base + Frac() * g.spread;
    // The sum is capped so that it stays within its byte. At a = 127 the largest glow is already
    // at 255 while the smallest is at 143, so the core fades from the outside inwards.
    SetParticleChecked(particles, 3 - k, origin, size, WithTransparency(g.rgb, std::min(a + g.addTransparency, 255)),
                       g.sprite, 0);
  }
}

void cFXGearMissile::Bursts(const Vector3& pos) {
  CEngParticles& p = particles;
  const Vector3 zero{0, 0, 0};
  p.BirthRate = 0;
  // a: a still puff.
  Place(p, zero, zero, zero);
  Rotation(p, RandomTurn());
  p.RotVar = RandomTurn();
  p.SizeLife = 1;
  p.LifeTime = 0.08f + Frac() * 0.01f;
  p.SizeIni = 60 + Frac() * 10;
  Sprite(p, 2);
  p.SizeEnd = 80 + Frac() * 15;
  p.ApplyParams();
  Ramp(p, FXCharActionColorRamps[2]);
  p.Emit(1, false);
  // b: a puff thrown out and braked.
  Rotation(p, RandomTurn());
  const Vector3 thrown = TurnedByRandomAngles(Vector3{1, 1, 1});
  const Vector3 v = thrown * (120 + Frac() * 30);
  const float g = 0.8f + Frac() * 0.7f;
  // The acceleration opposes the velocity at 0.8 to 1.5 times its size, so over its life of about
  // 0.2 s the puff loses between a seventh and a third of its speed.
  Place(p, zero, v, v * -g);
  p.RotVar = 0;
  p.LifeTime = 0.18f + Frac() * 0.04f;
  p.SizeLife = 0.8f + Frac() * 0.1f;
  p.SizeIni = 60 + Frac() * 10;
  Sprite(p, 41);
  p.SizeEnd = 120 + Frac() * 15;
  p.ApplyParams();
  Ramp(p, FXCharActionColorRamps[1 + Random15() % 3]);
  p.EmitStaggered(1, false, 0.01f);
  // c and d: still flares.
  for (int k = 0; k < 2; ++k) {
    Rotation(p, RandomTurn());
    Place(p, zero, zero, zero);
    p.RotVar = 0;
    p.SizeLife = 1;
    p.LifeTime = k == 0 ? 0.15f + Frac() * 0.03f : 0.16f + Frac() * 0.02f;
    p.SizeIni = k == 0 ? 135 + Frac() * 20 : 45 + Frac() * 30;
    p.SpriteIni = k == 0 ? 37 : 42;
    p.SpriteEnd = k == 0 ? 41 : 42;
    p.SizeEnd = k == 0 ? 190 + Frac() * 25 : 150 + Frac() * 25;
    p.ApplyParams();
    Ramp(p, FXCharActionColorRamps[1 + Random15() % 3]);
    p.Emit(1, false);
  }
  // Sparks thrown back along the flight.
  CEngParticles& s = sparks;
  s.SetSparks(true);
  // Points from the ball back to where it was a frame ago, against the flight.
  const Vector3 back = UnitOrSame(lastMissilePos - pos);
  for (int k = 0; k < 3; ++k) {
    const Vector3 h = Turned(back, GearSmallTurn());
    s.BirthRate = 0;
    const float out = 90 + Frac() * 30;
    // Starts 100 units ahead of the ball and goes out 90 to 120 along h; with h equal to back the
    // spark is born between 10 units ahead and 20 behind.
    const Vector3 at = pos - back * 100 + h * out;
    const Vector3 vel = h * (850 + Frac() * 1000);
    const float e = 200 + Frac() * 600;
    Place(s, at, vel, Vector3{-back.x * e, -back.y * e - 2000, -back.z * e});
    s.LifeTime = 0.5f + Frac() * 0.45f;
    GearSparkLook(s, 60, 15);
    s.Bounce = true;
    s.ApplyParams();
    Ramp(s, FXCharActionColorRamps[6]);
    // Born where they are said to be, as the bolt ends of this system are.
    s.EmitAt(1, false, Matrix4{}.SetIdentity());
  }
  // UpdateBolt draws the bolt ends with this same system, so spark mode and bouncing must not stay
  // on.
  s.SetSparks(false);
  s.Bounce = false;
}

void cFXGearMissile::Flash(float life, float t) {
  const float u = (life - t) / kFadeTime;
  // The u here falls from 1 to 0 through the explosion. The first kind stays near full strength
  // for half of it: u = 0.5 gives 4, u = 0.25 gives 127 + 4 = 131, and u = 0 gives 255.
  const int a = std::min(GearFadeByte(255 - static_cast<int>(u * 512)) + 4, 255);
  // The other two kinds start to fade sooner, at about u = 0.73; u = 0.5 already gives 80 + 8 =
  // 88.
  const int b = std::min(GearFadeByte(255 - static_cast<int>(u * 350)) + 8, 255);
  struct Spark {
    float size0, size1, distance0, distance1;
    bool scaledDistance;
    int sprite, transparency;
    unsigned base;
    int spread;
  };
  const Spark kinds[] = {{105, 15, 10, 10, true, 2, a, 128, 32},
                         {290, 40, 20, 15, false, 5, b, 92, 16},
                         {290, 40, 10, 15, false, 41, b, 64, 32}};
  // Four groups of three, one of each kind, fill slots 0 to 11; size, place, turn and colour are
  // drawn anew each frame, so the flash flickers.
  for (int j = 0; j < 12; j += 3)
    for (int k = 0; k < 3; ++k) {
      const Spark& s = kinds[k];
      const float size = s.size0 + Frac() * s.size1;
      const float distance = s.scaledDistance ? (1 + Frac()) * s.distance0 : s.distance0 + Frac() * s.distance1;
      const Vector3 dir = RandomDir();
      const Vector3 at = dir * distance;
      const float rotation = RandomTurn();
      const unsigned green = GearChannel(s.base, s.spread);
      const unsigned red = GearChannel(s.base, s.spread);
      SetParticleChecked(particles, j + k, at, size, ColorWord(s.transparency, red, green, 0xFF), s.sprite, rotation);
    }
}

void cFXGearMissile::ExplosionSparks(float life, float t) {
  // Throws eight sparks at a time until 0.2 s before the end, with more than kGearSparkPeriod
  // between throws.
  if (!(life - t > 0.2f && emitClock > kGearSparkPeriod)) return;
  emitClock = 0;
  CEngParticles& s = particles;
  s.SetSparks(true);
  Ramp(s, FXCharActionColorRamps[0]);
  for (int k = 0; k < 8; ++k) {
    const Vector3 d = RandomDir();
    s.BirthRate = 0;
    const Vector3 at = d * (25 + Frac() * 5);
    const Vector3 v = d * (350 + Frac() * 600);
    const float g = 0.3f + Frac() * 0.1f;
    // A drag of 0.3 to 0.4 times the velocity, plus a downward pull of 980.
    Place(s, at, v, Vector3{-v.x * g, -v.y * g - 980, -v.z * g});
    // Capped by the time the object has left, so that a spark's lifetime does not exceed it.
    s.LifeTime = std::min(0.35f + Frac() * 0.1f, life - t);
    GearSparkLook(s, 40, 30);
    s.ApplyParams();
    s.EmitStaggered(1, false, Frac() * 0.03f);
  }
  // Core and Flash set glows in this same system, so spark mode is on just for this throw.
  s.SetSparks(false);
}

namespace {
const EffectRegistration g_cFXGearMissileEffect(71, MakeEffect<cFXGearMissile>);
} // namespace
