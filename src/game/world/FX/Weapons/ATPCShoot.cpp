/*
 * Shows a shot as a glowing beam between two points, with rings, smoke and sparks. Attach sets up
 * the trails, Start stores the end points and emits the particles once, and Update rebuilds the
 * trails each frame from the time elapsed. Beam and rings last for the trail time, while the smoke
 * fades over twice that. Release clears the state that Start does not set, so it has to run before
 * an object is used again.
 */
#include "game/world/FX/Weapons/ATPCShoot.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Weaps/ATPC.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponMounts.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Ships/ShipFXShared.h"

#include <algorithm>
#include <cmath>

GVarFloat gvATPCShootSize("ATPCShootSize", 0, 950.0f, "ATPC largest shot particle size");

GVarFloat gvATPCTrailTime("ATPCTrailTime", 0, 0.8f, "ATPC trail fade-out time");

namespace {

const ColorRamp kATPCRampA = {0x80FFDCA0, 0x00F1BE82, 0x00DCA573, 0x00C8965A, 0x20B48748,
                              0x40C37D32, 0xA4D76428, 0xFFE14B23, 0xFFFF3214};
const ColorRamp kATPCRampB = {0x20FFC300, 0x10FFA500, 0x00FF5F00, 0x00FF4100, 0x20E14B00,
                              0x40AF5A00, 0xA4802800, 0xFF400A00, 0xFF200300};
// Core colour over the trail time. Update picks entry int(16 * u), so halfway through, at u = 0.5,
// it is entry 8.
constexpr unsigned kATPCCore[17] = {0x18C4C4FF, 0x10E1B980, 0x08FFAF40, 0x04FF7D00, 0x00FF5F00, 0x00FF4B00,
                                    0x00FF4100, 0x04EB3C00, 0x08E13700, 0x10C32800, 0x20AF2300, 0x40911E00,
                                    0x60801900, 0x80801900, 0xA4801900, 0xE0801900, 0xFF801900};

// A still particle at `at` of the ramp, emitted in world space.
void ATPCGlow(CEngParticles& p, const Vector3& at, float life, float size0, float size1, float sizeLife, int sprite) {
  // Only parameters are set here. The caller emits, and may first override single values such as
  // rotation or velocity.
  ShotStill(p, at);
  p.BirthRate = 0;
  ShotRot(p, 0);
  p.RotVar = 0;
  p.LifeTime = life;
  p.SizeIni = size0;
  p.SizeEnd = size1;
  p.SizeLife = sizeLife;
  ShotSprite(p, sprite);
}

bool DistortionPass() { return gvR_SceneDuDvRTarget.value != 0; }

} // namespace

// Update divides by this time, so a value of zero or below is replaced by the variable's default.
float ATPCTrailTimeOrDefault() {
  const float time = gvATPCTrailTime.value;
  if (time > 0) return time;
  if (FirstNotice("ATPCTrailTime"))
    LogWarning("WARN: ATPCTrailTime %g is not above 0; %g is used\n", time, gvATPCTrailTime.def);
  return gvATPCTrailTime.def;
}

void cFXATPCShoot::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  // Each trail gets one segment more than the most points Update puts into it: the core takes 4
  // points, the smoke up to 15, and a ring two for each spoke.
  core.SetSegments(5);
  core.SetDrawMode(3);
  core.SetTexture(0);
  smoke.SetSegments(16);
  smoke.SetDrawMode(0);
  smoke.SetTexture(1);
  outerRing.SetSegments(2 * kOuterSpokes + 1);
  outerRing.SetDrawMode(3);
  outerRing.SetTexture(7);
  innerRing.SetSegments(2 * kInnerSpokes + 1);
  innerRing.SetDrawMode(3);
  innerRing.SetTexture(6);
  distortion.SetSegments(2 * kOuterSpokes + 1);
  distortion.SetDrawMode(3);
  distortion.SetTexture(16);
}

void cFXATPCShoot::Release(PoolObject*) {
  for (bool& flag : mountFlags) flag = false;
  // Start sets neither elapsed nor phase, so the next shot depends on these zeros.
  elapsed = 0;
  phase = 0;
  emitter.Unlink();
  for (CEngTrails* trail : {&core, &smoke, &outerRing, &innerRing, &distortion}) trail->Reset();
}

void cFXATPCShoot::Start(Car* ship, const char*, const Vector3& to, const Vector3& from) {
  emitter.Set(ship);
  impact = to;
  origin = from;
  mounts = 0;
  const float tt = ATPCTrailTimeOrDefault();
  for (int i = 0; i < kMounts; ++i) {
    mountFlags[i] = ship && ship->Weapons().TestWeaponFlag(gvATPCIDWeap.value, i);
    if (!mountFlags[i]) continue;
    ++mounts;
    // The mount's position is taken once, so the glows do not follow a ship that moves on.
    weapon_shots::MountPosition(ship, gvATPCIDAmmo.value, i, mountPos[i]);
  }
  // One mount gives the plain size and each further one adds a fifth: two mounts at the default
  // 950 give 1140.
  shotSize = (0.8f + 0.2f * static_cast<float>(mounts)) * gvATPCShootSize.value;
  CEngParticles& p = particles;
  for (int i = 0; i < kMounts; ++i) {
    if (!mountFlags[i]) continue;
    // The glows run from the mount towards the origin and stop one fourteenth short of it. The
    // stagger grows along the way: k = 7 lies halfway, with a tenth of the trail time.
    for (int k = 0; k < 14; ++k) {
      Vector3 at;
      at.Sub(origin, mountPos[i]).Scale(at, static_cast<float>(k) / 14).AddTo(mountPos[i]);
      ATPCGlow(p, at, 0.4f * tt, 450, 550, 0.25f, 2);
      EmitWorldStaggered(p, kATPCRampB, tt * static_cast<float>(k) / 70, false);
    }
  }
  const Vector3 dir = UnitOrSelf(Vector3{}.Sub(impact, origin));
  // Six glows from 200 units before the origin to 300 beyond it, each smaller than the one before.
  for (int k = 0; k < 6; ++k) {
    const Vector3 at = Vector3{}.Scale(dir, 100.0f * static_cast<float>(k) - 200).AddTo(origin);
    ATPCGlow(p, at, 1.1f * tt, 0.65f * shotSize - 65.0f * static_cast<float>(k),
             1.45f * shotSize - 125.0f * static_cast<float>(k), 1.0f, 5);
    EmitWorld(p, kATPCRampA, false);
  }
  // Five glows from 400 units before the impact to 400 beyond it. The middle one grows largest: at
  // shot size 950 it ends at 1900, the outer two at 1100.
  for (int j = 0; j < 5; ++j) {
    const Vector3 at = Vector3{}.Scale(dir, 200.0f * static_cast<float>(j) - 400).AddTo(impact);
    ATPCGlow(p, at, 1.1f * tt, 0.6f * shotSize, 2 * shotSize - static_cast<float>(std::abs(j - 2)) * 400, 0.5f, 5);
    EmitWorld(p, kATPCRampB, false);
  }
  ATPCGlow(p, impact, 0.4f * tt, 550, 2350, 0.25f, 1);
  // Has to follow ATPCGlow, which sets the rotation to 0, and precede the emission.
  ShotRot(p, FXRand(0, kFXTwoPi));
  EmitWorld(p, kATPCRampA, false);
  ATPCGlow(p, impact, 0.5f * tt, 550, 3250, 0.2f, 5);
  ShotRot(p, FXRand(0, kFXTwoPi));
  p.RotVar = FXRand(0, 0.7853982f);
  EmitWorld(p, kATPCRampB, false);

  Vector3 centre = impact;
  if (ship) ship->GetCenterPos(centre);
  // The sparks fly from the impact back towards the ship, turned by up to 45 degrees on each axis.
  // Without a ship the centre equals the impact and this difference is zero.
  const Vector3 back = UnitOrSelf(Vector3{}.Sub(centre, impact));
  p.SetSparks(true);
  for (int n = 0; n < 32; ++n) {
    const float ay = FXRand(-0.7853982f, 0.7853982f), ax = FXRand(-0.7853982f, 0.7853982f),
                az = FXRand(-0.7853982f, 0.7853982f);
    Vector3 d;
    rotate_euler(d, back, Vector3{ax, ay, az});
    // Life and sizes are passed as 0 because the lines below set them for each spark.
    ATPCGlow(p, Vector3{}.Scale(d, FXRand(10, 15)).AddTo(impact), 0, 0, 0, 1, 65);
    const Vector3 v = Vector3{}.Scale(d, FXRand(2500, 5500));
    ShotVel(p, v);
    // The acceleration opposes the velocity and slows the spark: at 4000 units per second and a
    // factor of 0.4 it loses 1600 per second.
    ShotAcc(p, Vector3{}.Scale(v, -FXRand(0.4f, 0.45f)));
    p.LifeTime = tt * FXRand(0.45f, 0.55f);
    p.SizeLife = 1;
    p.SizeIni = p.SizeEnd = FXRand(150, 600);
    p.SpriteEnd = 68;
    p.SpriteIni = static_cast<unsigned char>(65 + FXDraw() % 3);
    p.SparkVelScale = 1;
    p.SparkMaxSize = 1;
    const unsigned* ramp = (FXDraw() & 1) == 0 ? kATPCRampA : kATPCRampB;
    EmitWorldStaggered(p, ramp, FXRand(0, 0.3f), false);
  }
  // The same particle system emits the glows of the next shot, so spark mode must not stay on.
  p.SetSparks(false);
}

void cFXATPCShoot::Update(PoolObject* object, float) {
  Car* ship = nullptr;
  // Losing the ship does not end the shot; it only drops the upgrade to 0 and with it the wider
  // rings.
  if (Entity* e = HeldEntity(emitter); e && e->IsType("Car")) ship = static_cast<Car*>(e);
  const float dt = FXFrameTime();
  elapsed += dt;
  object->model.SetSortBias(-34, 0);
  object->model.SetPos(weapon_shots::PlayerEye());
  const int upgrade = ship ? ship->Weapons().GetUpgrade(gvATPCIDWeap.value) : 0;
  const float tt = ATPCTrailTimeOrDefault();
  const float u = elapsed / tt;
  // Eases in and out: u = 0.25 gives about 0.16 and u = 0.5 gives 0.5. Past the trail time u
  // exceeds 1, but s1 is used only below the return for that case.
  const float s1 = (3 - 2 * u) * u * u;
  const Vector3 d = Vector3{}.Sub(impact, origin);
  const float len = d.Length();
  const Vector3 dir = len > 0 ? Vector3{}.Scale(d, 1 / len) : d;
  // Runs over twice the trail time and is clamped, then eased twice, so the smoke changes slowly
  // at first and reaches transparency 255 at the end.
  const float v = std::clamp(elapsed / (2 * tt), 0.0f, 1.0f);
  const float w = (3 - 2 * v) * v * v;
  const float s2 = (3 - 2 * w) * w * w;

  // One point for each full 1500 units, at most 15. A beam of 9000 units gets 6; below 6000 there
  // are too few points and no smoke is drawn.
  smokePoints = std::min(static_cast<int>(len / 1500), smoke.GetSegments() - 1);
  const int n = smokePoints;
  if (n > 3) {
    smoke.SetTransparency(64 + static_cast<int>(191 * s2));
    smoke.Clear();
    for (int i = 0; i < n; ++i) {
      unsigned colour;
      // The three points nearest each end take fixed colours, and those between are computed. With
      // n = 10 the computed ones are i = 3 to 6.
      if (i == 0 || i == n - 1) colour = 0xFF000000;
      else if (i == 1 || i == n - 2) colour = 0xC4404040;
      else if (i == 2 || i == n - 3) colour = 0x80808080;
      else colour = TopByte(164 - static_cast<int>(static_cast<float>(i) / static_cast<float>(n) * s2 * 92), 0xFFFFFF);
      smoke.AddPointFull(Vector3{}.Scale(d, static_cast<float>(i) / static_cast<float>(n - 1)).AddTo(origin),
                         400 + 800 * s2, colour);
    }
  } else {
    smokePoints = 0;
  }
  const int glows = particles.GetNParticles();
  if (elapsed > tt) {
    // Resetting the core also keeps this block from running again in later frames. The smoke is
    // handled above the return because it outlasts the beam.
    if (core.IsActive()) {
      core.Reset();
      innerRing.Reset();
      outerRing.Reset();
      if (DistortionPass()) distortion.Reset();
      particles.KillParticles(std::max(0, glows - kEndGlows), glows);
    }
    return;
  }
  const Vector3 angles = DirToAngles(dir);
  // The lower bound of 0.2 gives the beam some width from the first frame. At shot size 950, r
  // grows from about 189 to about 799.
  const float r = std::sin(std::max(s1, 0.2f)) * shotSize;
  const int a0 = std::clamp(static_cast<int>(s1 * 255), 0, 255);
  const unsigned coreColour = kATPCCore[std::clamp(static_cast<int>(16 * u), 0, 16)];
  core.Clear();
  core.SetTransparency(a0);
  // The same line is laid twice, narrow and then at double width.
  core.AddPointFull(origin, 0.75f * r, coreColour);
  core.AddPointFull(impact, 0.75f * r, coreColour);
  core.AddPointFull(origin, 1.5f * r, coreColour);
  core.AddPointFull(impact, 1.5f * r, coreColour);

  Vector3 mid;
  mid.Add(origin, impact).Scale(mid, 0.5f);
  innerRing.Clear();
  innerRing.SetFacing(mid.x, mid.y, mid.z, 1);
  // The texture scale follows the beam's length, so the pattern is not stretched: 4000 units make
  // one repeat.
  innerRing.SetTexScale(len * 0.00025f, 0.0625f);
  // The second offset moves in whole sixteenths, matching the 0.0625 scale: u = 0.5 gives 8 *
  // 0.0625 = 0.5.
  innerRing.SetTexOffset(16 * u, std::floor(16 * u) * 0.0625f);
  innerRing.SetTransparency(a0);
  const float m1 = r * (upgrade == 10 ? 0.25f : 0.15f);
  const float innerStep = kFXTwoPi / kInnerSpokes;
  for (int k = 0; k < kInnerSpokes; ++k) {
    const float a = static_cast<float>(k) * innerStep;
    Vector3 spoke, turned;
    // The spoke is first turned within the ring's own plane and then with the beam's direction,
    // which sets the ring square to the beam.
    rotate_euler(spoke, Vector3{0, 1, 0}, Vector3{0, 0, a + phase});
    rotate_euler(turned, spoke, angles);
    const float width = innerStep * m1 * 6;
    innerRing.AddPointFull(Vector3{}.Scale(turned, m1).AddTo(origin), width,
                           TopByte(static_cast<int>(u * 255), 0xFFFFFF));
    // The two ends change in opposite ways: at u = 0.25 the top byte is 63 at the origin and 191
    // here.
    innerRing.AddPointFull(Vector3{}.Scale(turned, m1).AddTo(impact), width,
                           TopByte(static_cast<int>((1 - u) * 255), 0xFFFFFF));
  }
  // The outer ring subtracts the phase that the inner ring adds, so the two turn in opposite
  // directions.
  phase += dt * 10;

  outerRing.Clear();
  outerRing.SetFacing(mid.x, mid.y, mid.z, 1);
  outerRing.SetTexScale(len * 0.001f, 1.0f);
  outerRing.SetTexOffset(-32 * u, 1.0f);
  outerRing.SetTransparency(a0);
  // Read once for the frame, so that clearing the distortion trail and filling it always go
  // together.
  const bool dudv = DistortionPass();
  if (dudv) {
    distortion.Clear();
    distortion.SetFacing(mid.x, mid.y, mid.z, 1);
    distortion.SetTexScale(len * 0.0005f, 1.0f);
    distortion.SetTexOffset(-16 * u, 1.0f);
  }
  const float m2 = (upgrade == 10 ? 0.75f : 0.5f) * shotSize * s1;
  const float outerStep = kFXTwoPi / kOuterSpokes;
  for (int k = 0; k < kOuterSpokes; ++k) {
    Vector3 spoke, turned;
    rotate_euler(spoke, Vector3{0, 1, 0}, Vector3{0, 0, static_cast<float>(k) * outerStep - phase});
    rotate_euler(turned, spoke, angles);
    // outerStep * m2 is the arc belonging to one spoke; the factor just above 1 makes neighbouring
    // strips overlap slightly.
    outerRing.AddPointFull(Vector3{}.Scale(turned, m2).AddTo(origin), outerStep * m2 * 1.0225f, coreColour);
    outerRing.AddPointFull(Vector3{}.Scale(turned, m2).AddTo(impact), outerStep * m2 * 1.0225f, coreColour);
    if (dudv) {
      // g stays within 0 to 92 because s1 is at most 1 here. A larger g would wrap the unsigned
      // subtractions below.
      const int g = static_cast<int>(s1 * 92);
      const unsigned colour = ColorWord(static_cast<unsigned>(std::clamp(163 + g, 0, 255)), 92u - static_cast<unsigned>(g),
                                        92u - static_cast<unsigned>(g), 92u - static_cast<unsigned>(g));
      distortion.AddPointFull(Vector3{}.Scale(turned, m2 * 3).AddTo(origin), outerStep * m2 * 3.0675f, colour);
      distortion.AddPointFull(Vector3{}.Scale(turned, m2 * 3).AddTo(impact), outerStep * m2 * 3.0675f, colour);
    }
  }

  // The outer ring's diameter plus 100, so the end glows reach a little beyond the ring.
  const float q = 2 * (upgrade == 10 ? 0.75f : 0.5f) * shotSize * s1 + 100;
  // The last eight particles in the list are placed by hand each frame, and the count test keeps
  // their indices from going negative. These four spread from the impact back along the beam, 340
  // units apart at s1 = 1, each a tenth of q smaller.
  for (int i = 0; i < 4 && glows >= kEndGlows; ++i) {
    const float fi = static_cast<float>(i);
    const unsigned colour = ColorWord(static_cast<unsigned>(a0), 0xFF, 0xDCu - 0x1Eu * static_cast<unsigned>(i),
                                      0x6Eu - 0x0Au * static_cast<unsigned>(i));
    SetParticleChecked(particles, glows - 1 - i, Vector3{}.Scale(dir, -340 * fi * s1).AddTo(impact), q - 0.1f * q * fi,
                       colour, 2, 0);
  }
  // The mirror image at the origin, using the four indices before those and spreading towards the
  // impact.
  for (int i = 0; i < 4 && glows >= kEndGlows; ++i) {
    const float fi = static_cast<float>(i);
    const unsigned colour = ColorWord(static_cast<unsigned>(a0), 0xFF, 0xDCu - 0x1Eu * static_cast<unsigned>(i),
                                      0x6Eu - 0x0Au * static_cast<unsigned>(i));
    SetParticleChecked(particles, glows - 5 - i, Vector3{}.Scale(dir, 340 * fi * s1).AddTo(origin), q - 0.1f * q * fi,
                       colour, 2, 0);
  }
}

namespace {
// Being a static object, this registers the effect under number 34 during program start-up,
// without a call from elsewhere.
const EffectRegistration g_cFXATPCShootEffect(34, MakeEffect<cFXATPCShoot>);
} // namespace
