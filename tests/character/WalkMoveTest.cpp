/*
 * Checks how a character moves through the world: falling and landing, the limits on pitch and
 * speed, pushes, and walking by root motion. Gravity is 1960 units per second squared and the fall
 * ends at a limit of 10000. Heights given to MakeWalker count from standing on the floor, where
 * the position lies kHip above it. A character without a user moves in steps of 0.05 s, one with a
 * user in steps of 1/60 s.
 */
#include "character/WalkFixture.h"

#include "support/RecordingSound.h"

#include <cmath>
#include <cstring>

namespace {

using WalkMoveTest = WalkTest;

TEST_F(WalkMoveTest, OnlyAFastLandingSounds) {
  cActClass& cls = WalkerClass();
  Set(cls, "FallSound", "Thud");
  Set(cls, "FallSoundVol", 0.8);
  RecordingSound sound;
  // The recorder lives on this test's stack, so the global must get its old value back before the
  // test returns. The checks in between are EXPECTs, which do not return early.
  SoundSystem* saved = SoundSys;
  SoundSys = &sound;
  struct Case {
    float height;
    // A free fall of 300 lands at about sqrt(2 * 1960 * 300) = 1084 units per second, one of 50 at
    // about 443. Only the first is fast enough for the sound.
    bool sounds;
  } cases[] = {{300, true}, {50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    sound.played.clear();
    WalkChar* w = MakeWalker("W", "Walker", 0, 0, c.height);
    for (int i = 0; i < 40; ++i) w->Step(0.05f);
    EXPECT_FALSE(w->IsFalling());
    EXPECT_EQ(sound.played, c.sounds ? std::vector<std::string>{"Thud"} : std::vector<std::string>{});
    w->Delete();
    g_World->Update(0);
  }
  SoundSys = saved;
}

TEST_F(WalkMoveTest, OffTheFloorTheCharacterFallsAtOnceWithinTheSpeedLimit) {
  WalkerClass();
  // Beyond the floor's edge nothing stops the fall.
  WalkChar* w = MakeWalker("W", "Walker", 5000, 0);
  w->Step(0.05f);
  EXPECT_TRUE(w->IsFalling());
  EXPECT_STREQ(Playing(w), "FallInit");
  Vector3 v;
  w->GetVel(v);
  EXPECT_NEAR(v.y, -1960 * 0.05f, 1.0f) << "gravity works in the step that found no floor";
  // Without the limit ten more seconds would bring the speed to about -19700.
  for (int i = 0; i < 200; ++i) w->Step(0.05f);
  w->GetVel(v);
  EXPECT_NEAR(v.y, -10000, 1.0f);
}

TEST_F(WalkMoveTest, ALandingEndsTheFallAndFloorStepsUnderOneAndAHalfAreIgnored) {
  WalkerClass();
  WalkChar* w = MakeWalker("W", "Walker", 0, 0, 300);
  // The first step runs unconditionally because the character is not falling before it. The loop
  // stops at the landing, while FallEnd is still the action playing.
  for (int i = 0; i < 40 && (i == 0 || w->IsFalling()); ++i) w->Step(0.05f);
  EXPECT_FALSE(w->IsFalling());
  EXPECT_STREQ(Playing(w), "FallEnd");
  for (int i = 0; i < 20; ++i) w->Step(0.05f);
  EXPECT_NEAR(w->GetPosition().y, kHip, 1.5f);

  struct Case {
    float above;
    bool moves;
  } cases[] = {{1.0f, false}, {-1.0f, false}, {5.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.above);
    // It stands far from W, so that contact between the two cannot move it.
    WalkChar* s = MakeWalker("S", "Walker", 500, 500, c.above);
    s->Step(0.05f);
    EXPECT_EQ(std::fabs(s->GetPosition().y - (kHip + c.above)) > 0.1f, c.moves) << s->GetPosition().y;
    s->Delete();
    g_World->Update(0);
  }
}

TEST_F(WalkMoveTest, PitchIsClampedForWalkingAndFlyingClasses) {
  WalkerClass();
  cActClass& flyer = MakeClass("Flyer", {"Relax=Relax*"});
  Set(flyer, "CanFly", 1);
  struct Case {
    const char* cls;
    float vrot;
    // The limits are 60 degrees for the walker and 90 for the flyer, in radians. Ten steps at a
    // VRot of 10 go far beyond both.
    float pitch;
  } cases[] = {{"Walker", 10, 1.0471976f}, {"Walker", -10, -1.0471976f}, {"Flyer", 10, 1.5707964f},
               {"Flyer", -10, -1.5707964f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    WalkChar* w = MakeWalker("W", c.cls, 0, 0);
    w->Control().VRot = c.vrot;
    for (int i = 0; i < 10; ++i) w->TurnAndLook(0.05f);
    EXPECT_FLOAT_EQ(w->GetViewAng().x, c.pitch);
    w->Delete();
    g_World->Update(0);
  }
}

TEST_F(WalkMoveTest, AnImpossibleSpeedIsReportedAndTheCharacterStays) {
  WalkerClass();
  WalkChar* w = MakeWalker("W", "Walker", 0, 0);
  w->Step(0.05f);
  const Vector3 before = w->GetPosition();
  ASSERT_TRUE(w->RequestPush(Vector3{20000, 0, 0}));
  w->Step(0.05f);
  EXPECT_TRUE(log.Contains("Character W, was trying to run at 714.285")) << log.All();
  EXPECT_TRUE(log.Contains(" Previous speed ")) << log.All();
  // The whole move is dropped rather than shortened to the limit, and the speed is cleared so that
  // the next step does not try it again.
  EXPECT_FLOAT_EQ(w->GetPosition().x, before.x);
  Vector3 v;
  w->GetVel(v);
  EXPECT_EQ(v.LengthSq(), 0);
  // A user's character is never pushed.
  SetInt(w, "UsrControl", 0);
  EXPECT_FALSE(w->RequestPush(Vector3{100, 0, 0}));
}

TEST_F(WalkMoveTest, AUserWalkingIntoACharacterPushesItAside) {
  WalkerClass();
  WalkChar* user = MakeWalker("User", "Walker", 0, 0);
  // Each has a WRadius of 35, so at a distance of 70 they just touch, and forward at yaw 0 leads
  // towards negative z, straight into the other.
  WalkChar* other = MakeWalker("Other", "Walker", 0, -70);
  SetInt(user, "UsrControl", 0);
  SetCurrentActionSet(SET_WALK);
  Press(WALK_FORWARD);
  Run(1.0f);
  EXPECT_LT(other->GetPosition().z, -70) << "pushed along the user's way";
  EXPECT_GT(user->GetPosition().z - other->GetPosition().z, 70) << "and never through it";
}

} // namespace

namespace {

TEST_F(WalkMoveTest, ForwardGoesWhereTheBodyFaces) {
  WalkerClass();
  struct Case {
    float yaw;  // degrees
    float dx, dz;
  } cases[] = {{0, 0, -1}, {-90, 1, 0}, {90, -1, 0}, {180, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    WalkChar* w = MakeWalker("W", "Walker", 0, 0);
    double x = 0, y = c.yaw, z = 0;
    w->GetSetVector("Ang", &x, &y, &z, true);
    SetFloat(w, "InCtrl_Walk", 0.5);
    Run(1.0f, 0.05f);
    const Vector3& p = w->GetPosition();
    // The first check measures the way along the expected direction, the second the drift across
    // it. For a yaw of -90 they reduce to x > 50 and |z| < 5.
    EXPECT_GT(p.x * c.dx + p.z * c.dz, 50) << p.x << ", " << p.z;
    EXPECT_LT(std::fabs(p.x * c.dz - p.z * c.dx), 5) << p.x << ", " << p.z;
    w->Delete();
    g_World->Update(0);
  }
}

} // namespace

namespace {

TEST_F(WalkMoveTest, TheWalkSpeedDoesNotDependOnTheFrameRate) {
  WalkerClass();
  float travelled[2] = {};
  const float frames[2] = {1.0f / 60.0f, 0.1f};
  for (int i = 0; i < 2; ++i) {
    WalkChar* w = MakeWalker("W", "Walker", 0, 0);
    SetInt(w, "UsrControl", 0);
    SetInt(w, "IgnoreUsrControl", 1);
    SetFloat(w, "InCtrl_Walk", 0.5);
    // The first 0.3 s keep the start of the walk out of the measured second.
    Run(0.3f, frames[i]);
    const float start = w->GetPosition().z;
    Run(1.0f, frames[i]);
    travelled[i] = start - w->GetPosition().z;
    w->Delete();
    g_World->Update(0);
  }
  EXPECT_GT(travelled[0], 100);
  // A frame of 0.1 s holds six steps of 1/60 s. The 20 percent leave room for the coarser frames.
  EXPECT_NEAR(travelled[1], travelled[0], travelled[0] * 0.2f) << "six steps a frame move as far as one";
}

} // namespace
