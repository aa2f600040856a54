/*
 * Plays a capsule's arrival by clock: motor flames and jets, a landing flare with smoke, a dust
 * ring, a spray and two late puffs. Update finds the capsule by name, drives the particle systems
 * of its embedded effect through Motors, and emits the ground effects into this effect's own
 * system. The ground emitters share groundClock, which works because their time windows do not
 * overlap. The value of previous is stored at the end of Update and lets one-time events fire on
 * the frame that crosses their time.
 */
#include "game/world/FX/Scenes/SceneBillArrivesA.h"

#include "game/entities/EmbeddedFX/EmbeddedFXCapsule.h"
#include "game/entities/Obj.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/EffectFactory.h"

#include <cmath>

namespace {

constexpr unsigned kCapsuleFlameRamps[2][9] = {
    {0xC0FFF03C, 0xA4FFBE28, 0xAFDE8214, 0xB9C04B0C, 0xBEA41E06, 0xDC881905, 0xF5801404, 0xFF000000, 0xFF000000},
    {0xC0FF5A0A, 0xA4FF3C09, 0xAFDE3208, 0xB9C02807, 0xBEA41E06, 0xDC881905, 0xF5801404, 0xFF000000, 0xFF000000},
};
constexpr unsigned kCapsuleSmokeRamps[2][9] = {
    {0xFF000000, 0xEB202020, 0xDC303030, 0xDC303030, 0xDC303030, 0xDC303030, 0xEB262626, 0xFF000000, 0xFF000000},
    {0xFF000000, 0xEB181818, 0xDC202020, 0xDC202020, 0xDC202020, 0xDC202020, 0xEB1A1A1A, 0xFF000000, 0xFF000000},
};

unsigned CapsuleFlameWord(int n, float s, unsigned rgb) {
  // Puts the transparency in the top byte. At s = 1 and n = 0 it is 63; at s = 0 it is 255, so
  // lowering s fades the flame out.
  return static_cast<unsigned>(255 - static_cast<int>((192 + n) * s)) << 24 | rgb;
}

} // namespace

void cFXSceneBillArrives_A::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  pointA.Find("DM_Effects_BillArrives_A_01");
  pointB.Find("DM_Effects_BillArrives_A_02");
}

void cFXSceneBillArrives_A::Release(PoolObject*) {
  scene.Unlink();
  capsule.Unlink();
  clock = previous = motorClock = groundClock = 0;
  // Update switches the flare off only while it runs with a capsule model, so it is also done
  // here.
  flare.SetActive(false);
}

void cFXSceneBillArrives_A::Update(PoolObject* object, float) {
  lastPuffs = 0;
  WithLife* entity = SceneEntity(object);
  if (!entity) return;
  // The capsule may come after the scene starts: it is looked up again
  // while it is missing.
  Obj* body = FindNamed(capsule, "BillArrives_ACapsule");
  const float dt = FXFrameTime();
  clock += dt;
  PlaceAtScene(object, entity);
  // Gives null both for a capsule without an embedded effect and for one of another type. The
  // flare and landing smoke below still work then; only the motors are skipped.
  auto* fx = body ? dynamic_cast<EmbeddedFXCapsule*>(body->GetEmbeddedFX()) : nullptr;
  if (body && !fx && FirstNotice("billarrives:capsule"))
    LogError("ERROR : Capsule arrival scene: BillArrives_ACapsule carries no capsule effect; its motors are not "
             "driven\n");
  if (body && body->GetModel()->HasModel()) {
    if (fx) Motors(fx, dt);
    Vector3 p;
    body->GetModel()->GetPos(p);
    float u;
    if (FXInRange(clock, 3, 4, &u)) {
      flare.SetPos(p);
      flare.SetActive(true);
      // Starts at 0.5 and falls to 0 as u goes from 0 to 1.
      flare.SetIntensity(0.5f - 0.5f * u);
      flare.SetScale(1);
    } else {
      flare.SetActive(false);
    }
    if (FXInRange(clock, 3, 5, nullptr)) Landing(p, dt);
  }
  // While the emitter waits, the update ends here and previous keeps its old value. The times
  // compared with previous, 12.4, 18.13 and 18.23, lie outside this window and the next, so no
  // event is lost.
  if (FXInRange(clock, 11, 12.3f, nullptr) && !DustRing(pointA.Get(object), dt)) return;
  if (body && FXInRange(clock, 13.35f, 13.7f, nullptr)) {
    Vector3 q;
    body->GetModel()->GetPos(q);
    if (!Spray(q, dt)) return;
  }
  const Vector3 b = pointB.Get(object);
  // Each puff fires in the one frame that reaches its time: a frame ending
  // exactly on it does not let the next one fire it again.
  if (clock >= 18.13f && previous < 18.13f) Puffs(Sum(b, Vector3{-60, 0, 0}));
  else if (clock >= 18.23f && previous < 18.23f) Puffs(Sum(b, Vector3{60, 0, -20}));
  previous = clock;
}

void cFXSceneBillArrives_A::Motors(EmbeddedFXCapsule* fx, float dt) {
  // Rewrites the steady flame in slots 0 to 15 of each motor every frame: full strength until 12.1
  // s, then faded out by 12.4 s. From 10.7 s on it is a quarter larger.
  if (clock < 12.4f) {
    float s = 1, u;
    if (FXInRange(clock, 12.1f, 12.4f, &u)) s = 1 - u;
    const float k = clock < 10.7f ? 1.0f : 1.25f;
    for (int m = 0; m < EmbeddedFXCapsule::kMotors; ++m) {
      CEngParticles* p = fx->MotorParticles(m);
      if (!p) continue;
      const float size = (170 + 20 * F()) * k;
      const float rot = RandomAngle();
      const int n = Random15() % 32;
      SetParticleChecked(*p, 0, Vector3{0, 16 * k, 0}, size, CapsuleFlameWord(n, s, 0xFF460A), 5, rot);
      for (int i = 1; i <= 15; ++i) {
        // Slots 1 to 15 form a ring around the core in slot 0, 24 degrees apart, each shifted by
        // up to 0.3 radians so that the ring flickers.
        const float a = (i - 1) * kFXTwoPi / 15;
        const float f1 = F(), f2 = F(), f3 = F();
        const int n2 = Random15() % 32;
        const Vector3 at = Turned(Vector3{k * (8 + 6 * f2), 14 + 10 * f3 * k, 0}, Vector3{0, a + 0.6f * f1 - 0.3f, 0});
        SetParticleChecked(*p, i, at, 50 * k, CapsuleFlameWord(n2, s, 0xFF2805), 2, 0);
      }
    }
  }
  // Jets are emitted on top of the steady flame. The clock is reset before the loop, so all motors
  // emit on the same frame.
  if (clock > 3 && clock < 10.9f) {
    motorClock += dt;
    if (motorClock > 0.03f) {
      motorClock = 0;
      for (int m = 0; m < EmbeddedFXCapsule::kMotors; ++m) {
        CEngParticles* p = fx->MotorParticles(m);
        if (!p) continue;
        SceneShot s;
        s.ownFrame = true;
        s.pos = Vector3{0, 16 + 2 * F(), 0};
        s.vel = Vector3{0, 390 + 110 * F(), 0};
        const float lx = 90 * F() - 45, lz = 90 * F() - 45;
        const float drag = 0.62f + F() * 0.06f;
        // Only Y has a starting speed, so drag acts there alone: 400 with a drag of 0.65 gives
        // -260. The X and Z terms are purely the sideways drift.
        s.acc = Vector3{-s.vel.x * drag + lx, -s.vel.y * drag, -s.vel.z * drag + lz};
        s.sizeIni = 35 + 10 * F();
        s.sizeEnd = 95 + 20 * F();
        s.life = 0.28f + F() * 0.04f;
        s.rot = RandomAngle();
        s.rotVar = Spread(0.7853982f);
        s.spriteIni = s.spriteEnd = 55;
        const unsigned* ramp = RampOfPair(kCapsuleFlameRamps);
        SceneEmit(*p, s, ramp, F() * 0.04f);
      }
    }
  }
  // True on a single frame, since previous still holds an earlier clock value. Systems with fewer
  // than 16 particles cannot hold the whole flame and are left alone.
  if (clock >= 12.4f && previous < 12.4f) {
    for (int m = 0; m < EmbeddedFXCapsule::kMotors; ++m) {
      CEngParticles* p = fx->MotorParticles(m);
      if (!p || p->GetNParticles() < 16) continue;
      p->BirthRate = 0;
      p->ApplyParams();
      p->KillParticles(1, 16);
    }
  }
}

void cFXSceneBillArrives_A::Landing(const Vector3& at, float dt) {
  groundClock += dt;
  // Waiting here ends only the landing smoke, unlike the two emitters below, whose false return
  // ends the update.
  if (!(groundClock > 0.025f)) return;
  groundClock = 0;
  particles.BirthRate = 0;
  for (int i = 0; i < 5; ++i) {
    SceneShot s;
    const Vector3 d = Dir();
    s.pos = Plus(at, d, 105 * F());
    s.vel = Scaled(d, 20 + 60 * F());
    const Vector3 off{30 * F() - 15, 30 * F() - 15, 30 * F() - 15};
    s.acc = Sum(Scaled(s.vel, -(0.42f + F() * 0.06f)), off);
    s.sizeIni = 465 + 30 * F();
    s.sizeEnd = 655 + 30 * F();
    s.life = 1.3f + F() * 0.05000007f;
    SceneEmitPuff(particles, s, 0.7853982f, kCapsuleSmokeRamps, 0.04f);
  }
}

// Returns false while its clock waits, which makes Update stop for this frame.
bool cFXSceneBillArrives_A::DustRing(const Vector3& at, float dt) {
  groundClock += dt;
  if (groundClock < 0.04f) return false;
  groundClock = 0;
  particles.BirthRate = 0;
  for (int i = 0; i < 20; ++i) {
    // Twenty steps of 18 degrees make a full circle, and each puff is then turned by up to half a
    // radian either way.
    const float a = i * 3.1415927f / 10;
    SceneShot s;
    const Vector3 d = Turned(Vector3{1, 0, 0}, Vector3{0, a + F() - 0.5f, 0});
    s.pos = Plus(at, d, 65 + 10 * F());
    s.vel = Scaled(d, 555 + 225 * F());
    const float lift = 215 + 50 * F();
    s.acc = Sum(Scaled(s.vel, -(0.62f + F() * 0.06f)), Vector3{0, lift, 0});
    s.sizeIni = 45 + 10 * F();
    s.sizeEnd = 265 + 30 * F();
    s.life = 0.45f + F() * 0.1f;
    SceneEmitPuff(particles, s, 0.3926991f, kSceneDustRamps, 0.05f);
  }
  return true;
}

bool cFXSceneBillArrives_A::Spray(const Vector3& at, float dt) {
  groundClock += dt;
  if (groundClock < 0.04f) return false;
  groundClock = 0;
  particles.BirthRate = 0;
  // Gives 22 puffs in a row from X -22 to 20.
  for (int x = -22; x <= 20; x += 2) {
    const Vector3 local{static_cast<float>(x), 130, -75};
    const Vector3 o = Sum(at, local);
    // The puff flies along its own offset from the capsule. At X 0 the offset is about 150 long,
    // giving a direction near (0, 0.87, -0.5); the fixed Y and Z keep the length from being zero.
    const Vector3 d = Scaled(local, 1 / local.Length());
    SceneShot s;
    s.pos = Plus(o, Dir(), 3 * F());
    const float jitter = 20 * F();
    const Vector3 j = Scaled(Dir(), jitter);
    const float lift = 220 + 60 * F();
    const float speed = 685 + 95 * F();
    s.vel = Sum(Sum(Scaled(d, speed), j), Vector3{0, lift, 0});
    const float up = 75 + 20 * F();
    s.acc = Sum(Scaled(s.vel, -(0.62f + F() * 0.06f)), Vector3{0, up, 0});
    s.sizeIni = 5 * (1 + F());
    s.sizeEnd = 35 + 5 * F();
    s.life = 0.4f + F() * 0.05f;
    SceneEmitPuff(particles, s, 0.3926991f, kCapsuleSmokeRamps, 0.1f);
  }
  return true;
}

void cFXSceneBillArrives_A::Puffs(const Vector3& base) {
  ++lastPuffs;
  particles.BirthRate = 0;
  for (int i = 0; i < 10; ++i) {
    // Ten steps of 36 degrees. The random turn of up to 0.9 radians exceeds one step, so
    // neighbours can overlap or swap and the ring looks uneven.
    const float a = i * 3.1415927f / 5;
    SceneShot s;
    const Vector3 d = Turned(Vector3{1, 0, 0}, Vector3{0, a + 1.8f * F() - 0.9f, 0});
    s.pos = Plus(base, d, 1 + 3 * F());
    const float lift = 20 + 25 * F();
    const float speed = 105 + 35 * F();
    s.vel = Sum(Scaled(d, speed), Vector3{0, lift, 0});
    const float up = 75 + 20 * F();
    s.acc = Sum(Scaled(s.vel, -(0.72f + F() * 0.05999994f)), Vector3{0, up, 0});
    s.sizeIni = 20 + 5 * F();
    s.sizeEnd = 40 + 5 * F();
    s.life = 0.35f + F() * 0.05f;
    SceneEmitPuff(particles, s, 0.5235988f, kSceneDustRamps, 0.1f);
  }
}

namespace {
const EffectRegistration g_cFXSceneBillArrives_AEffect(102, MakeEffect<cFXSceneBillArrives_A>);
} // namespace
