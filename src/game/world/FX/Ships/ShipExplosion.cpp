/*
 * Sets off a complete ship explosion in one call. StartShipExplosion checks visibility, may move
 * the place off a nearby surface, throws debris chunks from their pools and takes a pooled
 * particle holder. A Blast then carries that holder's particle system, the place, the velocity and
 * the two scales through Flash, FlameJets, FlaresAndBalls and Shell. Nothing here runs per frame:
 * start delays spread the particles over time. The emitters share one particle system whose
 * settings persist, so each sets what it needs before it emits.
 */
#include "game/world/FX/Ships/ShipExplosion.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/world/FX/Ships/DebrisChunks.h"
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Ships/ShipFXShared.h"

GVarString gvFXShipExplosionFile("FXShipExplosionFile", 0, "Models/GFX/ShipExplosion.M3D",
                                 "Default Model for Ship Explosion");
GVarFloat gvShipExplosionMaxDist("ShipExplosionMaxDist", 0, 250000.0f,
                                 "Maximun Distance to show the Ship Explosion Effect");

namespace {

const ColorRamp kBlast[2] = {
    {0xff000000, 0x80ffffff, 0x40ffffff, 0x40ffffff, 0x40ffffff, 0x80c4c4c4, 0xc4808080, 0xff000000, 0xff000000},
    {0xff000000, 0x80ffe8e8, 0x40ffe8e8, 0x40ffe8e8, 0x40ffe8e8, 0x80c4a0a0, 0xc4806464, 0xff000000, 0xff000000},
};
const ColorRamp kBlastSparks = {0xff000000, 0xaafeee90, 0x82ef7d38, 0x96bc4110, 0xb97a2a0a,
                                0xd23f1805, 0xeb0e0801, 0xff000000, 0xff000000};
const ColorRamp kBlastFire = {0xff000000, 0xa4feee90, 0x60efa438, 0x40bc6410, 0x607a500a,
                              0x803f2805, 0xc40e0801, 0xff000000, 0xff000000};
const ColorRamp kBlastSmoke[3] = {
    {0xff000000, 0x400f0f0f, 0x30141414, 0x30232323, 0x401e1e1e, 0x80141414, 0xc80f0f0f, 0xff000000, 0xff000000},
    {0xff000000, 0x5a191919, 0x40232323, 0x40323232, 0x5a3c3c3c, 0xa8323232, 0xc8141414, 0xff000000, 0xff000000},
    {0xff000000, 0x5a1e1e1e, 0x402d2d2d, 0x403c3c3c, 0x5a464646, 0xa83c3c3c, 0xc8141414, 0xff000000, 0xff000000},
};
const ColorRamp kBlastFlash[3] = {
    {0xff000000, 0x80ffffff, 0x40ffffff, 0x40ffffff, 0x40ffffff, 0x80c4c4c4, 0xc4808080, 0xff000000, 0xff000000},
    {0xff000000, 0x80ffc0c0, 0x40ffc0c0, 0x40ffc0c0, 0x40ffc0c0, 0x80c48c8c, 0xc4805050, 0xff000000, 0xff000000},
    {0xff000000, 0x80ffe8c0, 0x40ffe8c0, 0x40ffe8c0, 0x40ffe8c0, 0x80c4a58c, 0xc4806450, 0xff000000, 0xff000000},
};

// Emissions of one blast: every velocity carries the blast's own.
struct Blast {
  // The methods are const yet change the particle system, which works because it is held by
  // reference; a Blast must not outlive the holder.
  CEngParticles& p;
  Vector3 at, vel;
  // s scales lengths and speeds, time scales lifetimes.
  float s, time;

  void Vel(const Vector3& v) const { ShotVel(p, Vector3{}.Add(v, vel)); }
  // A particle at `where` drifting with the blast only.
  void Still(const Vector3& where) const {
    ShotPos(p, where);
    Vel(Vector3{0, 0, 0});
    ShotAcc(p, Vector3{0, 0, 0});
  }
  // Start and end sizes drawn in that order, scaled by the blast.
  void Sizes(float si0, float si1, float se0, float se1) const {
    p.SizeIni = FXRand(si0, si1) * s;
    p.SizeEnd = FXRand(se0, se1) * s;
  }
  Vector3 Box(float k) const { return Vector3{FXRand(-k, k) * s, FXRand(-k, k) * s, FXRand(-k, k) * s}; }
  Vector3 Around(float dist) const {
    Vector3 d;
    RandomDirection(d);
    return Vector3{}.Scale(d, dist).AddTo(at);
  }
  void Flash(float life0, float life1, float sl0, float sl1, float si0, float si1, float se0, float se1) const {
    Still(at);
    p.LifeTime = FXRand(life0, life1) * time;
    p.SizeLife = FXRand(sl0, sl1);
    Sizes(si0, si1, se0, se1);
    p.RotVar = kPi / 8;
    ShotRot(p, FXRand(0, kFXTwoPi));
    const unsigned* ramp = kBlastFlash[FXDraw() % 3];
    ShotSprite(p, 114);
    EmitWorld(p, ramp);
  }
};

// (1, 1, 1) turned by two random angles, made unit.
Vector3 JetDirection() {
  const float a = FXRand(0, kFXTwoPi), b = FXRand(0, kFXTwoPi);
  Vector3 d;
  rotate_euler(d, Vector3{1, 1, 1}, Vector3{a, b, 0});
  // Turning keeps the length of 1.73, so the vector is made unit here to let FlameJets multiply it
  // by plain distances.
  return d.Normalize(d);
}

// Each jet is a chain of eight places walked outward from the centre, with one smoke and one blast
// particle at each. The direction bends a little at every step.
void FlameJets(const Blast& b, int flames) {
  CEngParticles& p = b.p;
  Vector3 previous{0, 0, 0};
  for (int f = 0; f < flames; ++f) {
    // For unit vectors a difference of 0.75 is an angle of about 44 degrees. Only the jet before
    // is compared, and the limit of 64 tries guarantees an end.
    Vector3 d = JetDirection();
    const Vector3 bend = JetDirection();
    float length = FXRand(80, 125), speed = FXRand(650, 800);
    // A few draws find a direction away from the last jet.
    for (int tries = 0; f > 0 && Vector3{}.Sub(d, previous).Length() < 0.75f && tries < 64; ++tries)
      d = JetDirection();
    // Stored before the bending below, so the next jet is compared with this one's starting
    // direction.
    previous = d;
    for (int i = 0; i < 8; ++i) {
      // Speed sets the spacing and the sizes, not the particles' velocity, which is drawn as w.
      // 700 less 80 gives 620, and a length of 100 grows by 0.28 * 620 to about 274. The floor is
      // needed because eight large draws could take 650 below zero.
      speed = std::max(125.0f, speed - FXRand(60, 100));
      length += FXRand(0.24f, 0.32f) * speed;
      d.AddTo(Vector3{}.Scale(bend, FXRand(0, 0.05f))).Normalize(d);
      const Vector3 w = Vector3{}.Scale(d, FXRand(275, 400));
      const Vector3 sw = Vector3{}.Scale(w, b.s);
      Vector3 at = Vector3{}.Scale(d, b.s * length).AddTo(b.at);
      ShotPos(p, Vector3{}.Add(at, b.Box(15)));
      b.Vel(sw);
      ShotAcc(p, Vector3{}.Scale(sw, -FXRand(0.7f, 0.8f)));
      p.SizeIni = FXRand(0.2f, 0.3f) * speed * b.s;
      p.SizeEnd = FXRand(0.8f, 0.9f) * speed * b.s;
      p.LifeTime = FXRand(0.72f, 0.80f) * b.time;
      ShotRot(p, FXRand(0, kFXTwoPi));
      p.SizeLife = 1;
      ShotSprite(p, 121);
      p.RotVar = FXRand(-kPi / 4, kPi / 4);
      const unsigned* smoke = kBlastSmoke[FXDraw() % 3];
      // Smoke follows the blast at the same place: with time 1 the outermost blast starts at 0.14
      // s and its smoke at 0.32 to 0.34 s.
      EmitWorldStaggered(p, smoke, static_cast<float>(i) * b.time * 0.02f + FXRand(0.18f, 0.20f));

      ShotPos(p, Vector3{}.Add(at, b.Box(10)));
      b.Vel(sw);
      ShotAcc(p, Vector3{}.Scale(sw, -FXRand(0.75f, 0.90f)));
      p.SizeIni = FXRand(0.2f, 0.3f) * speed * b.s;
      p.SizeEnd = speed * b.s;
      p.LifeTime = FXRand(0.6f, 0.7f) * b.time;
      ShotRot(p, FXRand(0, kFXTwoPi));
      p.RotVar = FXRand(-kPi / 6, kPi / 6);
      p.SizeLife = FXRand(0.11f, 0.18f);
      p.SpriteEnd = 33;
      p.SpriteIni = static_cast<unsigned char>(i + 1 + static_cast<int>(FXRand(0, 6)));
      const unsigned* blast = kBlast[FXDraw() & 1];
      EmitWorldStaggered(p, blast, static_cast<float>(i) * b.time * 0.02f);
    }
  }
}

// Makes four pairs of a flare near the centre and a smoke ball further out and later: at time 1
// the flare waits at most 0.1 s, the ball 0.2 to 0.32 s.
void FlaresAndBalls(const Blast& b) {
  CEngParticles& p = b.p;
  for (int k = 0; k < 4; ++k) {
    b.Still(b.Around(b.s * FXRand(75, 125)));
    b.Sizes(50, 100, 805, 950);
    p.LifeTime = FXRand(0.93f, 0.96f) * b.time;
    ShotRot(p, FXRand(0, kFXTwoPi));
    p.RotVar = FXRand(-kPi / 2, kPi / 2);
    p.SpriteIni = 1;
    p.SpriteEnd = 33;
    p.SizeLife = FXRand(0.1f, 0.17f);
    EmitWorldStaggered(p, kBlast[0], FXRand(0, 0.1f) * b.time);

    b.Still(b.Around(b.s * FXRand(145, 195)));
    b.Sizes(250, 350, 850, 950);
    p.LifeTime = FXRand(0.8f, 0.85f) * b.time;
    ShotRot(p, FXRand(0, kFXTwoPi));
    p.SizeLife = 1;
    p.RotVar = FXRand(-kPi / 6, kPi / 6);
    ShotSprite(p, 121 + FXDraw() % 4);
    const unsigned* smoke = kBlastSmoke[1 + (FXDraw() & 1)];
    EmitWorldStaggered(p, smoke, FXRand(0.2f, 0.32f) * b.time);
  }
}

// Surrounds the centre with four by four quarter turns, jittered by up to 0.35 radians to break up
// the grid. Each direction makes a separate odd-or-even draw for smoke, fire, sparks and blast, so
// a call emits between 0 and 64 particles.
void Shell(const Blast& b) {
  CEngParticles& p = b.p;
  for (int hi = 0; hi < 4; ++hi) {
    const float h = static_cast<float>(hi) * kPi / 2;
    const float a1 = FXRand(-kPi / 3, kPi / 3), a2 = FXRand(-kPi / 3, kPi / 3), a3 = FXRand(-kPi / 3, kPi / 3);
    for (int ki = 0; ki < 4; ++ki) {
      const float k = static_cast<float>(ki) * kPi / 2;
      const float ax = a2 + h + FXRand(-0.35f, 0.35f);
      const float ay = a1 + k + FXRand(-0.35f, 0.35f);
      Vector3 c;
      // The result is not made unit as in JetDirection: its length stays near 1.73, so a factor of
      // 125 means about 217 * s from the centre, before the box is added.
      rotate_euler(c, Vector3{1, 1, 1}, Vector3{ax, ay, a3});
      if (FXDraw() & 1) {
        b.Still(Vector3{}.Scale(c, b.s * 125).AddTo(b.at).AddTo(b.Box(50)));
        b.Sizes(250, 350, 650, 750);
        p.LifeTime = FXRand(0.5f, 0.6f) * b.time;
        ShotRot(p, FXRand(0, kFXTwoPi));
        p.SizeLife = 1;
        p.RotVar = FXRand(-kPi / 14, kPi / 14);
        static constexpr int kSmokeSprites[3] = {121, 122, 124};
        ShotSprite(p, kSmokeSprites[FXDraw() % 3]);
        const unsigned* smoke = kBlastSmoke[FXDraw() % 3];
        EmitWorldStaggered(p, smoke, FXRand(0.25f, 0.45f));
      }
      if (FXDraw() & 1) {
        const float dist = FXRand(80, 120);
        b.Still(Vector3{}.Scale(c, b.s * dist).AddTo(b.at).AddTo(b.Box(45)));
        b.Sizes(50, 150, 500, 650);
        p.LifeTime = FXRand(0.4f, 0.45f) * b.time;
        ShotRot(p, FXRand(0, kFXTwoPi));
        p.RotVar = FXRand(-kPi / 12, kPi / 12);
        p.SizeLife = FXRand(0.25f, 0.40f);
        p.SpriteIni = static_cast<unsigned char>(33 + FXDraw() % 6);
        p.SpriteEnd = static_cast<unsigned char>(p.SpriteIni + 10);
        EmitWorldStaggered(p, kBlastFire, FXRand(0.05f, 0.30f));
      }
      if (FXDraw() & 1) {
        const float dist = FXRand(55, 105);
        const Vector3 q = Vector3{}.Scale(c, b.s * dist).AddTo(b.at).AddTo(b.Box(35));
        // Speed grows with the offset from the centre. Dividing by time balances the lifetimes,
        // which are multiplied by it: offset 100, factor 2.4 and time 2 give a speed of 120.
        const Vector3 v = Vector3{}.Sub(q, b.at).Scale(Vector3{}.Sub(q, b.at), FXRand(2.15f, 2.65f) / b.time);
        ShotPos(p, q);
        b.Vel(v);
        ShotAcc(p, Vector3{}.Scale(v, -FXRand(0.15f, 0.20f)));
        b.Sizes(115, 175, 500, 650);
        ShotRot(p, 0);
        p.RotVar = 0;
        p.LifeTime = FXRand(0.5f, 0.6f) * b.time;
        ShotSprite(p, 117);
        p.SparkMaxSize = 1;
        p.SizeLife = FXRand(0.25f, 0.35f);
        // The switch stays on in the shared particle system, so it has to go off right after this
        // emission, or later particles would be sparks too.
        p.SetSparks(true);
        EmitWorldStaggered(p, kBlastSparks, FXRand(0, 0.15f));
        p.SetSparks(false);
      }
      if (FXDraw() & 1) {
        const Vector3 q = Vector3{}.Scale(c, b.s * 100).AddTo(b.at).AddTo(b.Box(40));
        const Vector3 v = Vector3{}.Sub(q, b.at).Scale(Vector3{}.Sub(q, b.at), FXRand(2.95f, 3.45f) / b.time);
        ShotPos(p, q);
        b.Vel(v);
        ShotAcc(p, Vector3{}.Scale(v, -FXRand(1.05f, 1.25f)));
        b.Sizes(50, 150, 750, 950);
        p.LifeTime = FXRand(0.6f, 0.7f) * b.time;
        ShotRot(p, FXRand(0, kFXTwoPi));
        p.RotVar = FXRand(-kPi / 4, kPi / 4);
        p.SizeLife = FXRand(0.11f, 0.18f);
        p.SpriteIni = static_cast<unsigned char>(1 + FXDraw() % 4);
        p.SpriteEnd = 33;
        const unsigned* blast = kBlast[FXDraw() & 1];
        EmitWorldStaggered(p, blast, FXRand(0, 0.3f));
      }
    }
  }
}

// The blast moved off the first surface found along y, z and x.
void MoveOffSurface(Vector3& at, float s) {
  // The order matters: the vertical line is tried first and the first hit ends the search, so in a
  // corner only one surface counts. With s 1 and ground 100 below that has a unit normal, the
  // blast ends 850 above it. Without a hit the place is unchanged.
  const Vector3 axes[3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
  for (const Vector3& axis : axes) {
    const Vector3 from = Vector3{}.Scale(axis, -500 * s).AddTo(at);
    const Vector3 to = Vector3{}.Scale(axis, 500 * s).AddTo(at);
    Vector3 hit;
    WorldLineTestTri tri{};
    if (WorldLineTest(&from, &to, &hit, &tri)) {
      at.AddTo(Vector3{}.Scale(tri.normal, 750 * s));
      return;
    }
  }
}

// Place and velocity share one random direction, so each chunk starts straight away from the
// centre. Distances, speeds and trail sizes grow with s, life with time.
template <class T>
void ThrowChunks(const char* poolName, int count, float life0, float life1, float time, const Vector3& at, float s,
                 float speed0, float speed1, float step, float spread0, float spread1, float size0, float size1) {
  ObjPool* pool = g_World->GetObjPool(poolName);
  for (int i = 0; i < count; ++i) {
    PoolObject* object = pool->NewObject();
    object->life = FXRand(life0, life1) * time;
    pool->Activate(object);
    Vector3 d;
    RandomDirection(d);
    object->pos.Scale(d, s * FXRand(120, 235)).AddTo(at);
    object->vel.Scale(d, s * FXRand(speed0, speed1));
    if (T* fx = EffectAs<T>(object, pool)) {
      // Restart gives step a default but leaves size and spread alone, so the starter has to write
      // them for each chunk.
      fx->started = true;
      fx->step = step * s;
      fx->spread = FXRand(spread0, spread1) * s;
      fx->size = FXRand(size0, size1) * s;
    }
  }
}

} // namespace

// time must be above 0, because Shell divides by it. With flames at 0 there are no chunks and no
// jets, but flash, flares, smoke balls and shell still come.
void StartShipExplosion(const Vector3& pos, const Vector3& vel, float s, float time, int flames, bool collision) {
  if (!g_World || !FXIsVisible(pos, 2000 * s, gvShipExplosionMaxDist.value, nullptr, true)) return;
  Vector3 at = pos;
  if (collision) MoveOffSurface(at, s);
  if (flames > 0) {
    // The draw gives either one chunk or 1 + flames: one or six for flames 5, decided separately
    // for each kind.
    ThrowChunks<cFXSmokeDebris>(gvFXSmokeDebrisFile.Str(), 1 + flames * (FXDraw() % 2), 0.8f, 1.35f, time, at, s, 700,
                                2350, 25, 24, 32, 150, 175);
    ThrowChunks<cFXFiredDebris>(gvFXFiredDebrisFile.Str(), 1 + flames * (FXDraw() % 2), 0.6f, 1.3f, time, at, s, 950,
                                2150, 50, 28, 32, 130, 160);
  }
  ObjPool* pool = g_World->GetObjPool(gvFXShipExplosionFile.Str());
  PoolObject* object = pool->NewObject();
  Vector3 offset;
  RandomDirection(offset);
  // The offset moves only the pooled object; the particles start from at, through Blast.
  object->pos.Add(at, offset);
  if (object->model.HasModel()) object->model.SetPos(object->pos);
  // Long enough for the particles: at time 1 the last possible end is that of a smoke ball, 0.32 +
  // 0.85 = 1.17 s.
  object->life = 1.5f * time;
  pool->Activate(object);
  cFXParticles* holder = EffectAs<cFXParticles>(object, pool);
  if (!holder) return;
  if (!holder->started) {
    holder->started = true;
    holder->follow = false;
  }
  CEngParticles& p = holder->particles;
  PrepareEmission(p);
  const Blast b{p, at, vel, s, time};
  b.Flash(0.6f, 0.65f, 0.2f, 0.22f, 350, 400, 1700, 2200);
  FlameJets(b, flames);
  FlaresAndBalls(b);
  Shell(b);
  // Three of the four remainders add a second flash, shorter than the first and larger at its
  // start.
  if (FXDraw() % 4 != 0) b.Flash(0.26f, 0.30f, 0.14f, 0.18f, 600, 700, 1450, 1650);
}
