// The Devastator, a rapid explosive cannon firing one mount at a time. Each
// bullet is a traced shot with a random spread that costs what it strikes
// one life; its shown impact is an explosion whose blast takes life from
// everything bearing life within its radius, walls or not, with a flash,
// smoke, a tracer, sparks, a shell case for a watched ship and a boom.
#include "game/entities/Vehicle/Weaps/Devastator.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"
#include "game/entities/Vehicle/Weaps/WeaponShots.h"
#include "game/global/Random.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Generic/FadeTrail.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Generic/Sparks.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

using namespace weapon_callbacks;
using namespace weapon_shots;

GVarString gvDevastatorBulletFile("DevastatorBulletFile", 0, "Models/Weapons/Debris/Bullet/Bullet.M3D",
                                  "Devastator shell case model");
GVarString gvDevastatorHitFile("DevastatorHitFile", 0, "Models/Weapons/Devastator/Hit.M3D",
                               "Devastator explosion model");
GVarString gvDevastatorShootFile("DevastatorShootFile", 0, "Models/Weapons/Devastator/Shoot.M3D",
                                 "Devastator tracer model");
GVarString gvDevastatorSparksFile("DevastatorSparksFile", 0, "Models/Weapons/Devastator/Sparks.M3D",
                                  "Devastator sparks model");
GVarString gvDevastatorBoomSound("DevastatorBoomSound", 0, "DevastatorBoom", "Devastator explosion sound");
GVarFloat gvDevastatorBoomSoundVol("DevastatorBoomSoundVol", 0, 1.0f, "Devastator explosion sound volume");
GVarFloat gvDevastatorBoomSoundAttIni("DevastatorBoomSoundAttIni", 0, 0.0f, "Devastator explosion sound att ini");
GVarFloat gvDevastatorBoomSoundAttEnd("DevastatorBoomSoundAttEnd", 0, 0.0f, "Devastator explosion sound att end");
GVarFloat gvDevastatorRange("DevastatorRange", 0, 40000.0f, "Devastator shot range");
GVarFloat gvDevastatorAmmoCost("DevastatorAmmoCost", 0, 1.0f, "Devastator ammo per bullet");
GVarFloat gvDevastatorSpreadAngle("DevastatorSpreadAngle", 0, 4.0f, "Devastator spread (degrees)");
GVarFloat gvDevastatorExplosionRadius("DevastatorExplosionRadius", 0, 500.0f, "Devastator damage radius");
GVarFloat gvDevastatorHitForce("DevastatorHitForce", 0, 12000.0f, "Devastator push at the centre");
GVarFloat gvDevastatorRechargeTime("DevastatorRechargeTime", 0, 0.25f, "Devastator time between bullets of a mount");
GVarFloat gvDevastatorMinDamage("DevastatorMinDamage", 0, 2.0f, "Devastator damage at the edge");
GVarFloat gvDevastatorExtraDamage("DevastatorExtraDamage", 0, 5.0f, "Devastator further damage at the centre");
GVarFloat gvDevastatorDistLimit("DevastatorDistLimit", 0, 40000.0f, "Devastator distance limit");
GVarFloat gvFXDevastatorDistance("FXDevastatorDistance", 0, 95000.0f, "Devastator effects distance");
GVarFloat gvFXDevastatorRadius("FXDevastatorRadius", 0, 600.0f, "Devastator explosion size");
GVarFloat gvFXDevastatorScale("FXDevastatorScale", 0, 1.2f, "Devastator explosion particle scale");

namespace {

// Widens the queried blast and the shown explosion by half, and makes the sight pulse.
constexpr int kDevastatorWideLevel = 7;
// Cuts the spread to three quarters and makes the sight turn while the trigger is held.
constexpr int kDevastatorTightLevel = 8;
constexpr int kDevastatorSoundSlot = 13;
// Must match the number of points DevastatorTracer adds.
constexpr int kTracerPoints = 5;
constexpr float kDevastatorPi = 3.14159265f;

// The explosion's three ramps: bright white, cyan and blue, all fading to
// smoke.
constexpr unsigned kBlastRamps[3][9] = {
    {0x60FFFFFF, 0x60FFFFFF, 0x60FFFFFF, 0x60FFFFFF, 0x80FFFFFF, 0x80FFFFFF, 0xC0808080, 0xFF000000, 0xFF000000},
    {0x80C8FFFF, 0x80C8FFFF, 0x80C8FFFF, 0x80C8FFFF, 0x80C8FFFF, 0x80C8FFFF, 0xC05C8080, 0xFF000000, 0xFF000000},
    {0x80C0C0FF, 0x80C0C0FF, 0x80C0C0FF, 0x80C0C0FF, 0x80C0C0FF, 0x80C0C0FF, 0xC0808080, 0xFF000000, 0xFF000000},
};

// The blast that the callbacks share: who fired, what it was aimed at and
// where it went off.
char g_devShooter[kNameSize] = "";
char g_devTarget[kNameSize] = "";
// DevastatorCreate sets this before its sphere query, because the blast callback receives only the
// name of what it touched.
Vector3 g_devCentre{0, 0, 0};

float Uniform(float a, float b) { return a + RandomFraction() * (b - a); }

int DevastatorUpgrade(Car* ship) { return ship->Weapons().GetUpgrade(gvDevastatorIDWeap.value); }

bool DevastatorPad(Car* ship) { return gvVehicleCenterPadLock.value != 0 && ship->GetUserIndex() != -1; }

// Runs on the press and again on each shot. The update at the end advances the cannon at once,
// before DevastatorFire reads its aim. Taken as radians, the limits are 20 degrees with centre pad
// lock and 14 without.
void DevastatorSetCannon(Car* ship) {
  VehicleCannon& cannon = ship->Cannon();
  cannon.status = VehicleCannon::Search;
  cannon.SetAngLimit(DevastatorPad(ship) ? 0.34906584f : 0.24434609f);
  cannon.Speed = 0.7504916f;
  cannon.DistLimit = gvDevastatorDistLimit.value;
  cannon.Update(*ship, 0.025f);
}

// The fire clock and the firing sound chain follow the mounts' turns;
// false when no mount can fire.
bool DevastatorStartShot(Car* ship) {
  cWeaponManager& weapons = ship->Weapons();
  if (weapons.GetAmmo(gvDevastatorIDAmmo.value) <= 0) return false;
  DevastatorSetCannon(ship);
  const int n = weapons.GetNumWeaps(gvDevastatorIDWeap.value, true);
  // Also keeps the division by n below from meeting zero.
  if (n == 0) return false;
  SndInterface& sounds = ship->GetSndInterface();
  // With no weapon sound slot active the chain starts at its first sound, rewound to the
  // beginning; otherwise the running chain goes on undisturbed.
  if (weapons.GetWeaponSoundSlot() == -1) {
    weapons.PlayWeaponSound(kDevastatorSoundSlot);
    if (EntitySound* s = sounds.GetSound(kDevastatorSoundSlot)) s->time = 0;
  }
  // The mounts share the recharge time: at 0.25 two mounts give a shot every 0.125, so each one
  // still waits 0.25 between its own bullets.
  const float d = gvDevastatorRechargeTime.value / static_cast<float>(n);
  weapons.AddFireDelay(d);
  // The three sounds of the chain take the same interval, so their rhythm follows the number of
  // mounts.
  for (int slot = kDevastatorSoundSlot; slot <= kDevastatorSoundSlot + 2; ++slot)
    if (EntitySound* s = sounds.GetSound(slot)) s->times[0] = d;
  return true;
}

void DevastatorPress(cAbstractFile* params) {
  if (Car* ship = CallbackReader(params, "DevastatorPress").Ship()) DevastatorSetCannon(ship);
}

void DevastatorRelease(cAbstractFile* params) {
  if (Car* ship = CallbackReader(params, "DevastatorRelease").Ship()) ship->Cannon().status = VehicleCannon::Off;
}

void DevastatorFire(cAbstractFile* params) {
  Car* ship = CallbackReader(params, "DevastatorFire").Ship();
  // The order of the tests matters: the shot's clock and sounds start on a client too, and only
  // then does the client leave the trace, damage and ammo to the other side.
  if (!ship || !DevastatorStartShot(ship) || IsNetClient()) return;
  const int level = DevastatorUpgrade(ship);
  // The spread in radians to either side on both axes: 4 degrees is about 0.07, and the tight
  // upgrade makes it 3 degrees, about 0.052.
  const float s = gvDevastatorSpreadAngle.value * 0.017453292519943295f * (level == kDevastatorTightLevel ? 0.75f : 1);
  const float a = Uniform(-s, s);
  const float b = Uniform(-s, s);
  const Vector3 angles{ship->Cannon().aimX + a, ship->Cannon().aimY + b, 0};
  ship->Control().SetRumble(0.7f, 0.2f);
  ship->Control().SetRumble2(0.35f, 0.2f);
  // A shot at a locked target stops near it, even when it misses.
  float range = gvDevastatorRange.value;
  Entity* locked = ship->Cannon().target.Get();
  if (locked) {
    Vector3 p, q, d;
    locked->GetPos(p);
    ship->GetPos(q);
    const float distance = d.Sub(p, q).Length();
    // A target 8000 away limits the bullet to between 8000 and 8500, so a miss still bursts where
    // its blast may reach. A target beyond the weapon's range changes nothing.
    if (distance < range) range = distance + Uniform(0, gvDevastatorExplosionRadius.value);
  }
  Vector3 end;
  Entity* hit = AimRay(ship, angles, range, end, locked);
  // The bullet itself takes a single life; the rest of the damage comes from the blast that
  // DevastatorCreate sets off.
  TakeLife(AsLife(hit), 1);
  RecordHit(ship, hit, end, 1);
  // The ammo count also decides whose turn it is: each bullet paid for moves DevastatorFiringMount
  // on to another mount.
  SpendAmmo(ship, gvDevastatorIDAmmo.value, gvDevastatorAmmoCost.value);
  SpendUpgradeTime(ship, gvDevastatorIDWeap.value, 2, kDevastatorWideLevel, kDevastatorTightLevel);
}

// The explosion's flash and six puffs of smoke at P.
void DevastatorBlast(const Vector3& at, const Vector3& p, float f) {
  cFXParticles* holder = SharedParticleHolder(gvDevastatorHitFile.Str(), at, 1.2f, -0.03f);
  if (!holder) return;
  CEngParticles& particles = holder->particles;
  const float scale = f * gvFXDevastatorScale.value;
  const float radius = gvFXDevastatorRadius.value;
  Matrix4 frame;
  frame.SetIdentity();
  frame.m[3][0] = p.x;
  frame.m[3][1] = p.y;
  frame.m[3][2] = p.z;
  particles.SetColorRamp(true);
  // The flash picks only from the first two ramps; the puffs below use all three.
  particles.SetColorRampTable(kBlastRamps[Random15() & 1]);
  // Equal minimum and maximum leave no random spread, so the flash sits still exactly at P.
  particles.InitPosMin = particles.InitPosMax = Vector3{0, 0, 0};
  particles.InitVelMin = particles.InitVelMax = particles.InitAccMin = particles.InitAccMax = Vector3{0, 0, 0};
  particles.SizeIni = (220 + Uniform(0, 40)) * scale;
  particles.SizeEnd = (460 + Uniform(0, 40)) * scale;
  particles.LifeTime = 0.2f + Uniform(0, 0.04f);
  particles.SizeLife = 0.18f + Uniform(0, 0.04f);
  particles.BirthRate = 0;
  particles.RotIni = particles.RotEnd = Uniform(0, kFXTwoPi);
  particles.RotVar = 0;
  particles.SpriteIni = particles.SpriteEnd = 114;
  // The parameters are applied before each emission, so every puff gets the values just drawn for
  // it.
  particles.ApplyParams();
  particles.EmitAt(1, true, frame);
  for (int i = 0; i < 6; ++i) {
    particles.SetColorRampTable(kBlastRamps[Random15() % 3]);
    const float x = Uniform(-radius, radius);
    const float y = Uniform(-radius, radius);
    const float z = Uniform(-radius, radius);
    Vector3 offset{x, y, z};
    // Puffs are scattered in a box around P: with the default radius of 600 and f at 1, up to 180
    // units along each axis.
    particles.InitPosMin = particles.InitPosMax = offset.Scale(offset, 0.3f * f);
    particles.SizeIni = (150 + Uniform(0, 100)) * scale;
    particles.SizeEnd = (450 + Uniform(0, 150)) * scale;
    particles.LifeTime = 0.6f + Uniform(0, 0.15f);
    particles.SizeLife = 0.55f + Uniform(0, 0.1f);
    particles.RotIni = particles.RotEnd = Uniform(0, kFXTwoPi);
    // One draw picks both sprites, so start and end stay a matching pair.
    const bool first = Random15() & 1;
    particles.SpriteIni = first ? 49 : 65;
    particles.SpriteEnd = first ? 65 : 81;
    particles.ApplyParams();
    particles.EmitStaggeredAt(1, true, (1 + Uniform(0, 1)) * 0.02f, frame);
  }
}

// The tracer from the mount M to P, bright behind the bullet's head.
void DevastatorTracer(const Vector3& m, const Vector3& p) {
  Vector3 d;
  d.Sub(p, m);
  const float length = d.Length();
  // A bullet that went nowhere leaves no tracer.
  if (!(length > 0)) return;
  ObjPool* pool = g_World->GetObjPool(gvDevastatorShootFile.Str());
  PoolObject* object = pool->NewObject();
  object->life = 0.05f;
  pool->Activate(object);
  FadeOutTrail* fx = EffectAs<FadeOutTrail>(object, pool);
  if (!fx) return;
  fx->started = true;
  fx->fadeTime = 0.075f;
  fx->Release(object);
  // A trail class that sized no trail of its own gets the tracer's points.
  if (fx->trail.GetSegments() == 0) fx->trail.SetSegments(kTracerPoints);
  fx->trail.Clear();
  const Vector3 u = Vector3{}.Scale(d, 1 / length);
  // Capping the measure keeps the bright ends of a long tracer short. For a shot 10000 long v is
  // 2500: front lies 1700 from the mount and near 700 before P. For one of 1000 they lie at 680
  // and 720 from the mount, so the points stay in order at any length.
  const float v = std::min(length, 2500.0f);
  Vector3 front, back, middle, near;
  front.Scale(u, 0.68f * v).AddTo(m);
  back.Scale(u, -0.3f * v).AddTo(p);
  // The back point only serves to place the middle one and is not added to the trail itself.
  middle.Add(front, back).Scale(middle, 0.5f);
  near.Scale(u, -0.28f * v).AddTo(p);
  fx->trail.AddPointFull(m, 250, ColorWord(255, 128, 65, 16));
  fx->trail.AddPointFull(front, 250, ColorWord(96, 255, 65, 16));
  fx->trail.AddPointFull(middle, 250, ColorWord(96, 255, 65, 16));
  fx->trail.AddPointFull(near, 250, ColorWord(64, 255, 65, 16));
  fx->trail.AddPointFull(p, 250, ColorWord(64, 255, 95, 32));
}

void DevastatorSparks(const Vector3& c, const Vector3& normal, float dc, float f) {
  ObjPool* pool = g_World->GetObjPool(gvDevastatorSparksFile.Str());
  pool->cullDistSq = 0;
  PoolObject* object = KeepShared(pool, PlayerEye(), 1.0f);
  cFXSparks* fx = EffectAs<cFXSparks>(object, pool);
  if (!fx) return;
  fx->started = true;
  const float far = gvFXDevastatorDistance.value;
  const float near = far > 0 ? 1 - dc / far : 0;
  // Sparks thin out with the square of nearness. At half the effects distance near is 0.5 and g
  // 0.25, so the count is drawn between 0.5 and 1.25 and cut to 0 or 1; right at the eye it is
  // drawn between 2 and 5.
  const float g = std::min(1.0f, near * near);
  SparkBurst burst;
  burst.count = static_cast<int>(Uniform(2 * g, 5 * g));
  // The cut to a whole number often leaves none at a distance, and an empty burst is not added.
  if (burst.count <= 0) return;
  burst.position = c;
  burst.direction = normal;
  burst.spread.Set(0.9424778f, 0.9424778f, 0.9424778f);
  burst.accelRate.Set(0, -4 * gvGravity.value, 0);
  burst.speedMin = 1250;
  burst.speedMax = 4500;
  burst.widthMin = 75 * f;
  burst.widthMax = 125 * f;
  burst.tailWidth = 1.0f;
  burst.headWidth = 0;
  burst.lifeMin = 0.35f;
  burst.lifeMax = 0.55f;
  burst.fadeLifeMin = 0.15f;
  burst.fadeLifeMax = 0.2f;
  burst.delayMin = 0;
  burst.delayMax = 0.05f;
  burst.color = ColorWord(0x10, 255, 120 + Random15() % 60, 0);
  burst.jitterMin = 550;
  burst.jitterMax = 1550;
  burst.pointsMin = 10;
  burst.pointsMax = 12;
  burst.sprite = 2;
  fx->AddSparks(burst);
}

// Declared ahead because DevastatorCreate hands it to the sphere query before
// DevastatorXplosionCall is defined.
cPy_Function& DevastatorBlastCallback();

// Shows a reported bullet and sets off its blast. The fields are read in stream order: shooter,
// point, target, hit number. The flash and shell case need only the mount; everything after them
// needs a valid point.
void DevastatorCreate(cAbstractFile* params) {
  CallbackReader in(params, "DevastatorCreate");
  in.Name(g_devShooter);
  Vector3 c = in.Point();
  in.Name(g_devTarget);
  const int h = in.Int();
  Car* ship = in.Complete() ? ShipNamed(g_devShooter, "DevastatorCreate") : nullptr;
  if (!ship) return;
  const int mount = DevastatorFiringMount(ship, h);
  // A ship with no mount to fire from ends the report here, so neither effects nor blast follow.
  if (mount < 0) return;
  Vector3 m;
  MountPosition(ship, gvDevastatorIDAmmo.value, mount, m);
  ship->Effects().ShotFlash(gvDevastatorIDWeap.value, mount);
  if (ship->followCam) ThrowCasing(ship, gvDevastatorBulletFile.Str(), m);
  // A hit from the network may carry anything: a point that is no number
  // shows nothing and hurts nobody.
  if (!c.IsValid()) return;
  const int level = DevastatorUpgrade(ship);
  const float wide = level == kDevastatorWideLevel ? 1.5f : 1.0f;
  Vector3 span, centre;
  span.Sub(m, c);
  centre.Scale(span, 0.5f).AddTo(m);
  if (FXIsVisible(centre, span.Length() + 1.5f * gvDevastatorExplosionRadius.value, gvFXDevastatorDistance.value,
                  nullptr, false)) {
    // A target that has gone or bears no life since the hit counts as none.
    WithLife* target = *g_devTarget ? AsLife(g_World->FindEntity(g_devTarget)) : nullptr;
    if (target) NearSide(ship, target, Uniform(0.2f, 0.5f), c);
    Vector3 eye;
    const float far = gvFXDevastatorDistance.value;
    // Split screen has no single eye to measure from, so half the effects distance stands for both
    // views.
    const float dc = gvSplitScreen.value ? far * 0.5f : eye.Sub(PlayerEye(), c).Length();
    const float near = far > 0 ? 1 - dc / far : 0;
    // Explosions are drawn larger at middle distances. With the default 95000, an impact 2000 away
    // gives about 0.48 and is held at 1, while one 10000 away gives about 2. The squared nearness
    // shrinks it again toward the limit.
    float f = std::max(1.0f, near * near * dc * 0.00025f) * wide;
    Vector3 angles, ahead, from, to, hitPoint, normal;
    ship->GetCenterAng(angles);
    rotate_euler(ahead, Vector3{0, 0, 25}, angles);
    // A short line through the impact, 25 units to each side along the ship's own Z axis, looks
    // for the surface that was struck.
    from.Add(c, ahead);
    to.Sub(c, ahead);
    WorldLineTestTri tri;
    if (WorldLineTest(&from, &to, &hitPoint, &tri)) normal = tri.normal;
    else normal.Scale(ahead, 1.0f / 25);
    // When the target is a player being watched, its camera shakes and the explosion doubles in
    // size.
    if (FCam* camera = WatchedPlayerCamera(target)) {
      Quake(camera, 0.031415924f, 0.2f);
      f *= 2;
    }
    Vector3 p;
    // Lifts the explosion off the surface by half its radius: 300 units at the default size with f
    // at 1.
    p.Scale(normal, gvFXDevastatorRadius.value * 0.5f * f).AddTo(c);
    DevastatorBlast(c, p, f);
    DevastatorTracer(m, p);
    DevastatorSparks(c, normal, dc, f);
  }
  // From here on visibility no longer counts: an explosion nobody sees still hurts and sounds. The
  // centre must be stored before the query, whose callback measures from it.
  g_devCentre = c;
  if (!IsNetClient())
    g_World->SphereQuery(kShotMask, c, gvDevastatorExplosionRadius.value * wide, DevastatorBlastCallback(), true);
  PlaySoundAt(gvDevastatorBoomSound.Str(), c, gvDevastatorBoomSoundVol.value, gvDevastatorBoomSoundAttIni.value,
              gvDevastatorBoomSoundAttEnd.value);
}

// The blast on one entity that the sphere around the centre touches: more
// life the nearer its surface, and a push away from the centre.
void DevastatorXplosionCall(cAbstractFile* params) {
  char name[kNameSize];
  CallbackReader in(params, "DevastatorXplosionCall");
  in.Name(name);
  if (!in.Complete()) return;
  WithLife* target = AsLife(g_World->FindEntity(name));
  if (!target) return;
  const int old = target->Life;
  Vector3 at, dir;
  target->GetPos(at);
  dir.Sub(at, g_devCentre);
  float r = dir.Length();
  // At the very centre there is no usable direction, so the push goes a random way and the
  // distance is held at 1.
  if (r < 1) {
    dir = RandomUnit();
    r = 1;
  } else {
    dir.Scale(dir, 1 / r);
  }
  // The falloff runs over one and a half radii at every upgrade level, which is the full reach of
  // the wide blast.
  const float reach = 1.5f * gvDevastatorExplosionRadius.value;
  // Measured to the entity's surface and never closer than 1, so k stays just below 1.
  const float k = reach > 0 ? (reach - std::max(1.0f, r - target->GetRadius())) / reach : 1;
  // With the defaults a surface at the centre gives 6.99, cut to 6. At 500 units k is a third and
  // the damage 3; at 750, reached by the wide upgrade, only the minimum of 2 is left.
  int damage = static_cast<int>(gvDevastatorMinDamage.value + gvDevastatorExtraDamage.value * k);
  Car* shooter = ShipOrNull(g_devShooter);
  // Computer-driven shooters do half damage in easy mode, but at least 1.
  if (shooter && shooter->GetAI() && IsEasyMode()) damage = std::max(1, damage / 2);
  TakeLife(target, damage);
  // Only a blast that really lowered the life names the shooter as attacker.
  if (target->Life < old) target->HitQueue().SetAttacker(g_devShooter);
  if (Pushable(target)) {
    Vector3 v, push;
    target->GetVel(v);
    // The push uses the same falloff as the damage and is divided by mass, so heavy entities move
    // less.
    target->SetVel(v.AddTo(push.Scale(dir, k * (gvDevastatorHitForce.value / target->Mass * 1000))));
  }
  ForceVelocityToClient(target);
}

cPy_Function& DevastatorBlastCallback() {
  static cPy_Function callback;
  callback.SetNative(DevastatorXplosionCall);
  return callback;
}

void DevastatorFX(cAbstractFile* params) {
  const SightCall sight = ReadSight("DevastatorFX", params);
  Car* ship = sight.ship;
  CrosshairMarks* marks = sight.marks;
  // Without aim marks there is nothing to restyle.
  if (!marks) return;
  const float dt = sight.frameTime;
  const bool held = ship->Control().trigger1;
  const int level = DevastatorUpgrade(ship);
  // Half a turn per second while the tight upgrade fires; otherwise the marks turn back to rest at
  // the same rate.
  if (held && level == kDevastatorTightLevel) marks->rotation += kDevastatorPi * dt;
  else marks->rotation = SettleRotation(marks->rotation, kDevastatorPi * dt);
  int alpha = 191;
  marks->width = marks->height = 20;
  if (held && level == kDevastatorWideLevel) {
    // A sawtooth over 510 steps of a 1024th of a second, so the pulse repeats about twice a
    // second.
    const int w = static_cast<int>(sight.clock * 1024) % 510;
    const int o = std::abs(w - 255);
    // Alpha and size swell together: at w = 0 they are 254 and 27, at w = 255 they are 191 and 20,
    // and by w = 509 they are back at 254 and 27.
    alpha = 191 + (w < 255 ? 63 - w / 4 : (w - 255) / 4);
    marks->width = marks->height = static_cast<float>(o / 32 + 20);
  }
  marks->color = CannonColor(alpha);
}

NativeCallback g_devastatorCallbacks[] = {
    {"DevastatorPress", DevastatorPress},   {"DevastatorRelease", DevastatorRelease},
    {"DevastatorFire", DevastatorFire},     {"DevastatorCreate", DevastatorCreate},
    {"DevastatorXplosionCall", DevastatorXplosionCall}, {"DevastatorFX", DevastatorFX},
};

} // namespace

// Works out the firing mount from the ammo left and the hit number instead of keeping a turn
// counter. With 7 ammo at a cost of 1, hit 1 and three mounts, turns is 8 and k is 2, the third
// fitted mount; one bullet later k is 1.
int DevastatorFiringMount(Car* ship, int hit) {
  cWeaponManager& weapons = ship->Weapons();
  const int n = weapons.GetNumWeaps(gvDevastatorIDWeap.value, true);
  // No mount means no turn, and the remainder below must not divide by zero.
  if (n == 0) return -1;
  const float cost = gvDevastatorAmmoCost.value;
  // When bullets cost nothing the ammo says nothing about turns, so the hit number alone decides.
  const float turns = (cost > 0 ? weapons.GetAmmo(gvDevastatorIDAmmo.value) / cost : 0) + static_cast<float>(hit);
  // Any count beyond a few million turns is as good as another.
  const long long k = IsFloatValid(turns) ? static_cast<long long>(std::clamp(turns, 0.0f, 1e9f)) % n : 0;
  // Here k counts fitted mounts only, not positions: with mounts 0 and 2 fitted, k = 1 gives mount
  // 2.
  for (int i = 0, fitted = 0; i < cWeaponManager::kMounts; ++i)
    if (weapons.TestWeaponFlag(gvDevastatorIDWeap.value, i) && fitted++ == k) return i;
  // Reached only if the weapon count and the mount flags disagree; the caller treats it like
  // having no mount.
  return -1;
}
