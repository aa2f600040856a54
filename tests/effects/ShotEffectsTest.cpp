// The laser bolt, the weapon trail and the missile motor on the sample's
// models; starters meeting another class or a model without its node.
#include "effects/EffectFixture.h"
#include "game/engine3d/fx/Trails.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/world/FX/Generic/FadeTrail.h"
#include "game/world/FX/Weapons/LaserBeam.h"
#include "game/world/FX/Weapons/MissileMotor.h"
#include "game/world/FX/Generic/ParticleHolder.h"

#include <cmath>
#include <limits>

namespace {

constexpr const char* kShoot = "Models/Weapons/Laser/Shoot.M3D";
constexpr const char* kTracer = "Models/Weapons/Devastator/Shoot.M3D";
constexpr const char* kMotor = "Models/Weapons/Missile/MotorMissile.M3D";

// Starts bolts, trails and motors straight from their pools and follows them frame by frame to
// their release. Several checks compare a frame with the state just before it or with the time
// summed up by the test.
class ShotEffectsTest : public EffectTest {
protected:
  // A bolt from the origin along +z; the pooled model counts as seen.
  cFXLaserBeam* Bolt(float length, float flight, PoolObject** taken = nullptr) {
    auto* fx = StartPooled<cFXLaserBeam>(kShoot, flight, [](PoolObject&) {}, taken);
    // StartPooled can return null, and the callers assert on the result, so the shot is set just
    // when there is an effect.
    if (fx) fx->SetShot(Vector3{0, 0, 0}, Vector3{0, 0, length}, flight);
    return fx;
  }
  ScopedGVar<GVarInt, int> seen_{gvR_SplitScreen, 1};
};

// The beam is at most 2200 long and is cut off at the aim point. With the rear at 5000 of 6000,
// 1000 are left, and the transparency is 255 - 1000 / 2200 * 255, cut to 139. A full-length beam
// is opaque.
TEST_F(ShotEffectsTest, BoltShortensAndFadesAtItsEndAndIsReusedClean) {
  ObjPool* pool = Pool(kShoot, 41);
  Drive(kShoot);
  PoolObject* object = nullptr;
  cFXLaserBeam* fx = Bolt(6000, 0.2f, &object); // 30000 units/s
  ASSERT_NE(fx, nullptr);
  const int n = fx->particles.GetNParticles();
  ASSERT_GT(n, 1);
  int frames = 0;
  bool faded = false;
  while (ActiveCount(pool) > 0 && frames < 100) {
    // Read before the frame: the frame draws the beam from this point and then moves it on, so
    // fx->rear afterwards belongs to the next one.
    const float rear = fx->rear.z;
    Frame(0.01f);
    ++frames;
    if (ActiveCount(pool) == 0) break;
    if (rear > 6000) continue; // past its end: drawn no more, ends at the step
    const CTrailSys& t = *fx->trail.trailsys;
    const float length = std::min(2200.0f, 6000 - rear);
    EXPECT_FLOAT_EQ(t.PointBack(1).z, rear) << "the beam starts at the rear point";
    EXPECT_NEAR(t.PointBack(0).z, rear + length, 0.01f) << "and never passes the end";
    EXPECT_LE(t.PointBack(0).z, 6000.01f);
    const int expected = length < 2200 ? static_cast<int>(255 - length / 2200 * 255) : 0;
    EXPECT_EQ(fx->trail.GetTransparency(), expected) << "rear " << rear;
    faded = faded || expected > 0;
    Vector3 first, last;
    // The glows sit 2200 / n apart on a full beam, and a shorter beam gets as many as whole
    // spacings fit. With more than one, the first lies at the rear and the last at the front.
    const int count = std::min(n, static_cast<int>(length / (2200.0f / n)));
    if (count > 1) {
      EXPECT_TRUE(fx->particles.GetParticle(0, &first, nullptr, nullptr, nullptr, nullptr));
      EXPECT_TRUE(fx->particles.GetParticle(count - 1, &last, nullptr, nullptr, nullptr, nullptr));
      EXPECT_NEAR(first.z, rear, 0.01f);
      EXPECT_NEAR(last.z, rear + length, 0.05f);
    }
    EXPECT_EQ(fx->particles.GetActiveCount(), count);
  }
  // Makes sure that at least one frame met the shortened beam, else the fade would go unchecked.
  EXPECT_TRUE(faded);
  EXPECT_EQ(ActiveCount(pool), 0) << "ended at its aim point after " << frames << " frames";
  // The next bolt gets the same object without the last one's beam.
  PoolObject* again = pool->NewObject();
  EXPECT_EQ(again, object);
  EXPECT_FALSE(fx->trail.IsActive());
  EXPECT_EQ(fx->trail.GetTransparency(), 0);
  EXPECT_EQ(fx->particles.GetActiveCount(), 0);
  EXPECT_FALSE(fx->shownLastFrame);
  EXPECT_TRUE(fx->started) << "the started flag stays";
  // Given back by hand, as no shot was set on it to end it.
  pool->Recycle(again);
}

// Both bolts would divide by zero, one for its direction and one for its speed, and must be
// released within a single frame.
TEST_F(ShotEffectsTest, DegenerateBoltsEndAtOnceAndBadSizesFallBack) {
  ObjPool* pool = Pool(kShoot, 41);
  Drive(kShoot);
  ASSERT_NE(Bolt(0, 0.2f), nullptr) << "start = end";
  ASSERT_NE(Bolt(5000, 0), nullptr) << "no flight time";
  Frame(0.06f);
  EXPECT_EQ(ActiveCount(pool), 0);

  // One glow: at the rear point. Bad beam settings use the defaults.
  gvFXLaserBeamHeight = std::numeric_limits<float>::quiet_NaN();
  // A NaN fails every comparison, so a plain test for values at or below 0 would let it through;
  // together with -5 it covers both kinds of bad setting.
  gvFXLaserBeamSize = -5;
  cFXLaserBeam* fx = Bolt(100000, 10);
  ASSERT_NE(fx, nullptr);
  // Leaves one and a half spacings to the end, which cuts to one glow. The bolt flies 100000 units
  // in 10 s, so the short frame moves it by just 10.
  fx->rear.z = 100000 - 2200.0f / fx->particles.GetNParticles() * 1.5f;
  Frame(0.001f);
  Vector3 glow;
  float size = 0;
  EXPECT_TRUE(fx->particles.GetParticle(0, &glow, nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(fx->particles.GetActiveCount(), 1);
  EXPECT_LT(std::fabs(glow.z - (100000 - 2200.0f / fx->particles.GetNParticles() * 1.5f)), 0.01f);
  EXPECT_FLOAT_EQ(size, 120 * 2.25f) << "the default height";
  EXPECT_TRUE(log.Contains("FXLaserBeamSize")) << log.All();
  EXPECT_TRUE(log.Contains("FXLaserBeamHeight"));
}

// The first frame after the release still shows the trail opaque, but its time counts: the second
// stands at 0.04 s and gives 0.04 / 0.075 * 255 = 136.
TEST_F(ShotEffectsTest, WeaponTrailIsOpaqueOnceThenGoneAfterItsFadeTime) {
  ObjPool* pool = Pool(kTracer, 46);
  Drive(kTracer);
  auto* fx = StartPooled<cFXWeaponTrail>(kTracer, 0.05f, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  PoolObject* object = pool->FirstActive();
  fx->fadeTime = 0.075f;
  fx->Release(object);
  // Cleared before the five points are added, so the trail holds just what the test lays.
  fx->trail.Clear();
  for (int i = 0; i < 5; ++i) fx->trail.AddPointFull(Vector3{0, 0, 100.0f * i}, 250, 0x40FF4110);
  Frame(0.02f);
  EXPECT_EQ(fx->trail.GetTransparency(), 0) << "the owner's frame";
  Frame(0.02f);
  EXPECT_EQ(fx->trail.GetTransparency(), static_cast<int>(0.04f / 0.075f * 255));
  float t = 0.04f;
  while (ActiveCount(pool) > 0 && t < 1) {
    Frame(0.02f);
    t += 0.02f;
  }
  EXPECT_EQ(ActiveCount(pool), 0);
  // Allows three frames over the fade time, as the object can be released only at a frame's end.
  EXPECT_LE(t, 0.075f + 0.06f) << "gone about the fade time later";
  EXPECT_FALSE(fx->trail.IsActive());
  EXPECT_EQ(fx->trail.GetTransparency(), 255) << "ready, unseen, for the next shot";
}

// The flight and the fade are separate: at 0.4 s the missile's model is switched off, while the
// object lives on for about 0.6 s more so that its trail can fade.
TEST_F(ShotEffectsTest, MotorStoppedAtPointFourVanishesAndFadesByOneSecond) {
  ObjPool* pool = Pool(kMotor, 32);
  Drive(kMotor);
  PoolObject* object = nullptr;
  auto* fx = StartPooled<cFXMissileMotor>(
      kMotor, 0.4f, [](PoolObject& o) { o.vel = Vector3{0, 0, 2000}; }, &object);
  ASSERT_NE(fx, nullptr);
  ASSERT_GE(fx->node, 0);
  float t = 0;
  float stoppedAt = -1;
  while (ActiveCount(pool) > 0 && t < 3) {
    Frame(0.025f);
    t += 0.025f;
    // stopTime is negative while the motor runs and 0 or more once it has stopped. Testing
    // stoppedAt as well keeps the time of the first such frame.
    if (stoppedAt < 0 && fx->stopTime >= 0) {
      stoppedAt = t;
      EXPECT_FALSE(object->model.IsEnabled()) << "the missile vanishes at once";
    }
    if (t < 0.35f) {
      EXPECT_TRUE(fx->trail.IsActive()) << t;
    }
  }
  EXPECT_NEAR(stoppedAt, 0.4f, 0.06f);
  EXPECT_NEAR(t, 1.0f, 0.08f) << "released at the first step after the fade";
  // Back to -1 on release; a value left from this flight would make the next launch count as
  // already stopped.
  EXPECT_EQ(fx->stopTime, -1) << "released for the next launch";
}

// Covers two misfits. A pool whose objects carry another class gives null at every start but warns
// once; a model without the needed node gets no effects at all when its pool is made.
TEST_F(ShotEffectsTest, ForeignClassesAndUnfitModelsLeaveObjectsBare) {
  Pool(kTracer, 46);
  EXPECT_EQ(StartPooled<cFXLaserBeam>(kTracer, 1, [](PoolObject&) {}), nullptr);
  EXPECT_EQ(StartPooled<cFXLaserBeam>(kTracer, 1, [](PoolObject&) {}), nullptr);
  int warnings = 0;
  for (const auto& line : log.Lines()) warnings += line.text.find("another effect than cFXLaserBeam") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "noted once per pool";

  // The crate has no "Dummy01": one error, and its objects fly bare.
  ObjPool* crates = Pool("Models/Misc/Crate.M3D", 41, 3);
  // The idle list is walked, since none of these objects was ever started: the effect has to be
  // missing from the beginning.
  for (PoolObject* o = crates->FirstIdle(); o; o = o->next) EXPECT_EQ(o->effect, nullptr);
  int errors = 0;
  for (const auto& line : log.Lines()) errors += line.text.find("Crate.M3D' has no node Dummy01") != std::string::npos;
  // Three objects share the model, yet the missing node is logged a single time.
  EXPECT_EQ(errors, 1);
}

} // namespace
