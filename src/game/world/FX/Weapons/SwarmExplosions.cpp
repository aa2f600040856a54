// The swarm explosions: single particles in particle holders, the larger
// blast also throwing smoking chunks.
#include "game/world/FX/Weapons/SwarmExplosions.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/global/Check.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Ships/DebrisChunks.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

using namespace missile_fx;

GVarString gvSwarmExplosionFile("SwarmExplosionFile", 0, "Models/Weapons/Swarm/Explosion.M3D",
                                "Default Model for Swarm Explosion");
GVarString gvSwarmBeeExplosionFile("SwarmBeeExplosionFile", 0, "Models/Weapons/Swarm/BeeExplosion.M3D",
                                   "Default Model for Swarm Bee Explosion");

namespace {

constexpr float kFarDistance = 250000;

// A blast picks one of the two rows at random for its flash.
constexpr unsigned kSwarmFlash[2][9] = {
    {0xebffad2a, 0xaafeee90, 0x82ef7d38, 0x96bc4110, 0xb97a2a0a, 0xd23f1805, 0xeb0e0801, 0xff000000, 0xff000000},
    {0xeb565656, 0xb4ffc86e, 0x8cef781e, 0x969a3c0e, 0xc37c260a, 0xd25e1c06, 0xeb220501, 0xff000000, 0xff000000}};
// The row is picked anew for each puff, which varies the smoke within one blast.
constexpr unsigned kSwarmSmoke[2][9] = {
    {0xff000000, 0x80202020, 0x80414141, 0x8a4b4b4b, 0xa4464646, 0xc02d2d2d, 0xe4181818, 0xff000000, 0xff000000},
    {0xff000000, 0x80373737, 0x804b4b4b, 0x80555555, 0xa4505050, 0xc0373737, 0xe4202020, 0xff000000, 0xff000000}};
constexpr unsigned kBeeFlash[9] = {0xffffffff, 0xa4ffffff, 0xa4ffdc78, 0xa4dca528, 0xc4805c14,
                                   0xd260400a, 0xeb403005, 0xff000000, 0xff000000};
constexpr unsigned kBeeSmoke[3][9] = {
    {0xff000000, 0xa01e1e1e, 0x802d2d2d, 0x80373737, 0x802d2d2d, 0x80232323, 0xc0191919, 0xff000000, 0xff000000},
    {0xff000000, 0xa0282828, 0x80373737, 0x80464646, 0x80505050, 0x80414141, 0xc0232323, 0xff000000, 0xff000000},
    {0xff000000, 0xa0323232, 0x80414141, 0x804b4b4b, 0x805f5f5f, 0x804b4b4b, 0xc02d2d2d, 0xff000000, 0xff000000}};
// The bee's central glow takes row 0 or 1, its shards row 1 or 2.
constexpr unsigned kBeeGlow[3][9] = {
    {0x80ffffff, 0x60ffffff, 0x60ffffff, 0x60ffffff, 0x80ffffff, 0xa4ffffff, 0xc0808080, 0xff000000, 0xff000000},
    {0x80ffe1c8, 0x6effe1c8, 0x60ffe1c8, 0x6effe1c8, 0x80ffe1c8, 0x80ffe1c8, 0xc0808080, 0xff000000, 0xff000000},
    {0x80ffc8c8, 0x6effc8c8, 0x60ffc8c8, 0x6effc8c8, 0x80ffc8c8, 0x80ffc8c8, 0xc0808080, 0xff000000, 0xff000000}};

// The holder's particles, its follow flag cleared on first use so that its
// model stays where it was put; null for an object of another class.
CEngParticles* PreparedHolder(PoolObject* object, ObjPool* pool) {
  auto* holder = EffectAs<cFXParticles>(object, pool);
  if (!holder) return nullptr;
  if (!holder->started) {
    holder->started = true;
    holder->follow = false;
  }
  // Set on every call, not just the first, because a holder may be used again by later blasts.
  holder->particles.SetColorRamp(true);
  return &holder->particles;
}

void EmitOne(CEngParticles& p) {
  // Fields changed on p count for the new particle only once ApplyParams has taken them over, so
  // it precedes Emit.
  p.ApplyParams();
  p.Emit(1, true);
}

// The flash both blasts open with.
void Flash(CEngParticles& p, const Vector3& at, const Vector3& vel, float time, float size, float endMin,
           float endMax) {
  // Fills in motion, size and rotation only; the caller still has to set the colour ramp and the
  // sprite and then emit. Later particles of the same blast inherit the BirthRate of 0.
  p.BirthRate = 0;
  Place(p, at, vel, Vector3{0, 0, 0});
  p.LifeTime = R(0.8f, 0.9f) * time;
  p.SizeLife = R(0.24f, 0.28f);
  p.SizeIni = R(350, 500) * size;
  p.SizeEnd = R(endMin, endMax) * size;
  Rotation(p, R(0, 2 * kPi));
  p.RotVar = R(-kPi / 4, kPi / 4);
}

// A smoke puff of the swarm blast moving along `dir`.
void Puff(CEngParticles& p, const Vector3& at, const Vector3& dir, float s, float speedMin, float speedMax,
          float sizeIni[2], float sizeEnd[2], float lifeMin, float lifeMax, float birthMin, float birthMax) {
  const Vector3 vel = dir * (R(speedMin, speedMax) * s);
  // The braking is 0.5 to 0.6 of the starting speed per second, so a puff would need at least 1.67
  // s to stop. The longest life passed in is 1.3 s, so puffs slow down but never drift back.
  const float brake = R(0.5f, 0.6f);
  Place(p, at, vel, vel * -brake);
  p.SizeIni = R(sizeIni[0], sizeIni[1]) * s;
  p.SizeEnd = R(sizeEnd[0], sizeEnd[1]) * s;
  p.SizeLife = 1;
  // The lifetime is in plain seconds and, unlike the sizes and speeds, is not scaled by the
  // caller.
  p.LifeTime = R(lifeMin, lifeMax);
  p.RotVar = 0.2617994f;
  Sprite(p, 18);
  Rotation(p, R(0, 2 * kPi));
  p.ApplyParams();
  p.SetColorRamp(true);
  p.SetColorRampTable(kSwarmSmoke[Random15() & 1]);
  p.EmitStaggered(1, true, R(birthMin, birthMax));
}

// 2 to 4 smoking chunks thrown away from the flight's direction.
void ThrowChunks(const Vector3& at, const Vector3& angles, float s, float time) {
  // The remainder is 0, 1 or 2, hence 2, 3 or 4 chunks.
  const int count = 2 + Random15() % 3;
  ObjPool* pool = g_World->GetObjPool(gvFXSmokeDebrisFile.Str());
  for (int i = 0; i < count; ++i) {
    PoolObject* chunk = pool->NewObject();
    chunk->life = R(1.65f, 1.95f) * time;
    const float a1 = R(-kPi / 2, kPi / 2), a2 = R(-kPi / 2, kPi / 2), a3 = R(-kPi / 2, kPi / 2);
    // The three draws serve as components of a vector, not as angles. It is not normalised, so the
    // offset and the speed both vary with its length, which is at most about 2.72.
    const Vector3 w = Turned(Vector3{a2, a1, a3}, -angles);
    const float out = R(120, 235) * s;
    chunk->pos = at + w * out;
    const float speed = R(4350, 4850) * s;
    chunk->vel = w * speed;
    // Life, position and velocity are in place before the chunk is activated. The smoke settings
    // follow, and only if the object really carries a cFXSmokeDebris.
    pool->Activate(chunk);
    if (auto* fx = EffectAs<cFXSmokeDebris>(chunk, pool)) {
      fx->started = true;
      fx->step = 100 * s;
      fx->spread = R(96, 128) * s;
      fx->size = R(600, 625) * s;
    }
  }
}

// The normal of the first surface met along y, z or x within `reach`, or 0.
Vector3 NearSurfaceNormal(const Vector3& at, float reach) {
  // The vertical axis is tried first, so a floor or ceiling in reach wins over a wall. Each test
  // runs through the point from one side to the other, so surfaces on both sides are found.
  for (const Vector3& axis : {Vector3{0, 1, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}}) {
    const Vector3 from = at - axis * reach, to = at + axis * reach;
    WorldLineTestTri hit{};
    if (WorldLineTest(&from, &to, nullptr, &hit)) return hit.normal;
  }
  return Vector3{0, 0, 0};
}

} // namespace

// Lets successive bee blasts share one holder object: the flash and the glow come first, then a
// circle of smoke and shard pairs, one pair per step. Particles are placed at world points, so the
// object's own position does not matter here.
void StartSwarmBeeExplosion(const Vector3& point, const Vector3& velocity, float size, float time, int passes) {
  CheckText(size >= 0.01f, "size>=0.01f");
  CheckText(time >= 0.01f, "time>=0.01f");
  CheckText(passes >= 1, "nperpass>=1");
  if (!FXIsVisible(point, size * 1500, kFarDistance, nullptr, true)) return;
  ObjPool* pool = g_World->GetObjPool(gvSwarmBeeExplosionFile.Str());
  PoolObject* object = pool->GetFirstOrNew();
  if (object->model.HasModel()) object->model.SetSortBias(-0.5f, 0);
  // Renewed by each blast that uses the shared object, so that it lasts for the particles about to
  // be added.
  object->life = 2 * time;
  // The object may already be running from an earlier blast and must not be activated twice.
  if (!pool->IsFirstActive(object)) pool->Activate(object);
  CEngParticles* holder = PreparedHolder(object, pool);
  if (!holder) return;
  CEngParticles& p = *holder;
  const float z = size;
  Flash(p, point, velocity, time, z, 8000, 8500);
  p.SetColorRampTable(kBeeFlash);
  Sprite(p, 114);
  EmitOne(p);
  Place(p, point, velocity, Vector3{0, 0, 0});
  p.SizeIni = R(350, 400) * z;
  p.SizeEnd = R(4500, 5000) * z;
  p.LifeTime = R(0.9f, 1.2f) * time;
  Rotation(p, R(0, 2 * kPi));
  p.RotVar = R(-kPi / 12, kPi / 12);
  p.SpriteIni = 1;
  p.SpriteEnd = 33;
  p.SizeLife = R(0.18f, 0.26f);
  p.SetColorRampTable(kBeeGlow[Random15() & 1]);
  EmitOne(p);
  // A random starting angle turns the whole circle, so blasts do not repeat the same pattern.
  const float phi0 = R(0, 2 * kPi);
  // Four passes, for example, give steps of a quarter turn. The step must be positive, or theta
  // would never reach the end of the loop.
  const float step = kFXTwoPi / static_cast<float>(passes);
  for (float theta = 0; theta < kFXTwoPi; theta += step) {
    const float phi = theta + phi0;
    const float oy = R(600, 950) * z, ox = R(600, 950) * z, oz = R(600, 950) * z;
    const Vector3 o = Turned(Vector3{ox, oy, oz}, Vector3{phi, phi, phi});
    p.SetColorRamp(true);
    p.SetSparks(false);
    const float b1 = R(550, 950), b2 = R(-80, 80), b3 = R(-80, 80);
    // The smoke starts at 0.7 of the offset and mostly rises: the large draw b1 goes to y, the
    // small ones to x and z, all on top of the blast's own velocity.
    Place(p, point + o * 0.7f, Vector3{b2 * z, b1 * z, b3 * z} + velocity, Vector3{0, -80, 0});
    p.SizeIni = R(1500, 2000) * z;
    p.SizeEnd = R(4000, 4500) * z;
    p.SizeLife = 1;
    p.LifeTime = R(0.8f, 0.9f) * time;
    Rotation(p, R(0, 2 * kPi));
    p.RotVar = R(-kPi / 6, kPi / 6);
    Sprite(p, 123 + (Random15() & 1));
    p.ApplyParams();
    p.SetColorRampTable(kBeeSmoke[Random15() % 3]);
    // The smoke waits at least a tenth of the blast's time, while the shards below may start at
    // once, so fire tends to show before smoke.
    const float wait = R(0.1f, 0.35f) * time;
    p.EmitStaggered(1, true, wait + R(0, 0.1f));
    // The shard starts at the full offset and is drawn back towards the centre, at 100 units per
    // second for an offset of 1000.
    Place(p, point + o, velocity - o * 0.1f, Vector3{0, 0, 0});
    p.SizeIni = R(600, 700) * z;
    p.SizeEnd = R(2500, 3000) * z;
    p.LifeTime = R(0.8f, 0.9f) * time;
    p.RotVar = 0;
    Rotation(p, R(0, 2 * kPi));
    p.SizeLife = R(0.11f, 0.28f);
    // Shards burn through the first or the second of the sheets of frames.
    const int sheet = Random15() % 2;
    // Sheet 0 starts at sprite 49 to 54 and ends at 65; sheet 1 starts at 65 to 70 and ends at 81.
    // The random start keeps neighbouring shards out of step.
    p.SpriteIni = static_cast<unsigned char>(49 + 16 * sheet + Random15() % 6);
    p.SpriteEnd = static_cast<unsigned char>(65 + 16 * sheet);
    p.ApplyParams();
    p.SetColorRampTable(kBeeGlow[1 + (Random15() & 1)]);
    p.EmitStaggered(1, true, R(0, 0.1f));
  }
}

// Builds the larger blast from thrown chunks, a bee explosion of about half the size and its own
// flash and smoke. An unseen blast returns before any of this, chunks included.
void StartSwarmExplosion(const Vector3& point, const Vector3& velocity, float scale, float time,
                         const Vector3& direction) {
  CheckText(scale >= 0.01f, "scale>=0.01f");
  CheckText(time >= 0.01f, "time>=0.01f");
  const float s = scale;
  if (!FXIsVisible(point, s * 1500, kFarDistance, nullptr, true)) return;
  const Vector3 angles = DirToAngles(UnitOrSame(direction));
  // Only two of the angles are passed on; the third is set to zero.
  ThrowChunks(point, Vector3{angles.x, angles.y, 0}, s, time);
  // Pushes the blast off a nearby surface: at scale 1 one found within 500 units moves the centre
  // 500 units along its normal. With none near, the normal is zero and the point stays. The chunks
  // still start from the original point.
  const Vector3 at = point + NearSurfaceNormal(point, 500 * s) * (500 * s);
  const float beeSize = R(0.54f, 0.58f) * s;
  // The bee blast gets its own duration of 0.6 to 0.65 s, whatever time this blast was given.
  StartSwarmBeeExplosion(at, velocity, beeSize, R(0.6f, 0.65f), 4);
  ObjPool* pool = g_World->GetObjPool(gvSwarmExplosionFile.Str());
  // Unlike the bee blast, each swarm blast takes an object of its own.
  PoolObject* object = pool->NewObject();
  object->pos = at + RandomDir();
  object->vel.Set(0, 0, 0);
  if (object->model.HasModel()) {
    // PreparedHolder switches following off, so the model has to be put in place here.
    object->model.SetPos(object->pos);
    object->model.SetSortBias(-0.4f, 0);
  }
  object->life = 2 * time;
  pool->Activate(object);
  CEngParticles* holder = PreparedHolder(object, pool);
  if (!holder) return;
  CEngParticles& p = *holder;
  Flash(p, at, velocity, time, s, 7000, 7500);
  p.SetColorRampTable(kSwarmFlash[Random15() & 1]);
  Sprite(p, 5);
  EmitOne(p);
  float puffIni[2] = {325, 365}, puffEnd[2] = {700, 785};
  // The inner cloud: 16 slow puffs in random directions, which start within 0.05 s.
  for (int i = 0; i < 16; ++i) {
    const Vector3 q = RandomDir();
    const float out = R(110, 270) * s;
    Puff(p, at + q * out, q, s, 120, 250, puffIni, puffEnd, 0.9f, 1.3f, 0, 0.05f);
  }
  float shellIni[2] = {285, 315}, shellEnd[2] = {750, 825};
  // Single-precision steps of pi / 4 stay below 2 pi after eight: 9 x 9.
  for (float a = 0; a < kFXTwoPi; a += kQuarterTurn) {
    for (float b = 0; b < kFXTwoPi; b += kQuarterTurn) {
      const float j1 = R(-0.5f, 0.5f), j2 = R(-0.5f, 0.5f);
      // The grid directions lie 45 degrees apart; up to 0.5 radians of jitter on each angle, about
      // 29 degrees, hides the regular pattern.
      const Vector3 h = Turned(Turned(Vector3{1, 0, 0}, Vector3{0, 0, a + j2}), Vector3{0, b + j1, 0});
      const float out = R(80, 290) * s;
      // The outer shell flies at 650 to 900 against 120 to 250 for the inner puffs and starts 0.05
      // to 0.2 s in, so it bursts out through them.
      Puff(p, at + h * out, h, s, 650, 900, shellIni, shellEnd, 0.8f, 1.2f, 0.05f, 0.2f);
    }
  }
}
