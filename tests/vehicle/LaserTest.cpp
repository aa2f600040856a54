/*
 * Fires the laser and the hook through their script callbacks and checks damage, ammo, pushes,
 * beams and sounds. LaserFire settles the hit and its cost, LaserCreate shows the beams and pushes
 * the target, HookFire pulls the two ships together, and HookPlugFX plays the sound and cables for
 * a state. The ship's weapon manager holds the state shared between calls: the ammo, the hooked
 * target and the stamps, which go below zero after a shot and are set back to 0 where a test fires
 * again and checks the result of that shot.
 */
#include "game/entities/Vehicle/Weaps/Laser.h"
#include "game/sound/SndInterface.h"
#include "game/world/ObjPool.h"
#include "support/SilentSound.h"
#include "vehicle/WeaponCalls.h"
#include "vehicle/WeaponFixture.h"

#include <limits>

namespace {

// The shooter at the origin with both laser mounts, a target ship of the
// same mass 2000 units in front of it (ships look along -z) and a camera
// near, so that the beams are shown.
class LaserTest : public WeaponManagerTest {
protected:
  void SetUp() override {
    WeaponManagerTest::SetUp();
    // The mask 3 sets bits 0 and 1, one for each mount.
    weapons().SetWeaponFlags(0, 3);
    g_World->CreateEntity("View", 0, 0, 0, "Cam");
    g_World->SetCam(0, "View");
    target = MakeShip("Target", Vector3{0, 0, -2000});
    ASSERT_NE(target, nullptr);
    target->SetModel("S", 1, 1, 1, 1);
    target->Life = 100;
    g_World->Grid().Insert(target);
  }
  static void Run(const char* callback, const char* ship, std::initializer_list<float> point = {},
                  const char* targetName = nullptr) {
    RunWeaponCallback(callback, ship, point, targetName);
  }
  static int Active(const char* poolName) { return ActiveInPool(poolName); }
  Car* target = nullptr;
};

TEST_F(LaserTest, ShotTakesLifePerMountAndSpendsTheLastAmmo) {
  // 25 pays for both mounts at 10 each, and the remaining 5 is dropped to 0.
  weapons().SetAmmo(0, 25);
  Run("!LaserFire", "Ship");
  EXPECT_EQ(target->Life, 94) << "3 per mount";
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 0) << "5 left is below one shot";
  EXPECT_STREQ(ship->HitQueue().GetTargetName(), "Target");
  EXPECT_LT(weapons().FireStamp, 0);

  // Ammo of exactly one shot only runs the clock.
  weapons().SetAmmo(0, 10);
  // The first shot left the stamp below zero. Starting again from 0 makes the -0.2 below the
  // result of this call alone.
  weapons().FireStamp = 0;
  Run("!LaserFire", "Ship");
  EXPECT_EQ(target->Life, 94);
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 10);
  EXPECT_FLOAT_EQ(weapons().FireStamp, -0.2f);
}

TEST_F(LaserTest, ReplayShowsBeamsAndPushesTheTarget) {
  Run("!LaserCreate", "Ship", {0, 0, -2000}, "Target");
  EXPECT_EQ(Active(gvLaserShootFile.Str()), 2) << "a beam per mount";
  Vector3 v;
  target->GetVel(v);
  // The push is 2000000 / 2800, about 714, for a beam, so two beams give about 1429 along -z.
  EXPECT_NEAR(v.z, -2000000.0f / 2800 * 2, 1) << "pushed away from the shooter";
  // A target that has gone since the hit is shown as a ricochet.
  Run("!LaserCreate", "Ship", {0, 0, -2000}, "Gone");
  // No update has run since the first call, so its two beams are still active and count here.
  EXPECT_EQ(Active(gvLaserShootFile.Str()), 4);
}

TEST_F(LaserTest, SlowBeamsFlyAtTheLeastSpeed) {
  struct Case {
    Vector3 to;
    float speed, flight;
  } cases[] = {
      {{1000, 0, 0}, 50000, 0.02f},             // 5000 units/s is too slow
      {{0, 0, 20000}, 100000, 0.2f},            // fast enough
      {{-20000, -20000, -20000}, 50000, 0.69282f}, // every signed component below
  };
  // `flight` goes in as the wanted time and comes back as the real one. 1000 units in 0.2 s would
  // be 5000 units/s, so the speed rises to 50000 and the time falls to 0.02 s. The last row is
  // about 34641 units long, which takes 0.69282 s at 50000.
  for (const Case& c : cases) {
    float flight = 0.2f;
    const Vector3 v = LaserBeamVelocity(Vector3{0, 0, 0}, c.to, &flight);
    EXPECT_NEAR(v.Length(), c.speed, 1);
    EXPECT_NEAR(flight, c.flight, 1e-4f);
  }
}

TEST_F(LaserTest, HookPullsEqualMassesTogetherWithinTheirCaps) {
  weapons().SetAmmo(0, 100);
  weapons().SetTargetEntity("Target");
  Run("!HookFire", "Ship");
  Vector3 a, b;
  ship->GetVel(a);
  target->GetVel(b);
  EXPECT_NEAR(a.z, -500, 0.01f);
  EXPECT_NEAR(b.z, 500, 0.01f);
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 96) << "2 per mount and step";
  EXPECT_FLOAT_EQ(weapons().CMStamp, -0.05f);
  EXPECT_GT(target->EMICounter, 0);

  // The ship already flies towards the target at the cap, so a further pull of 500 must not show
  // in its speed.
  ship->SetVel(Vector3{0, 0, -16800});
  weapons().CMStamp = 0;
  Run("!HookFire", "Ship");
  ship->GetVel(a);
  EXPECT_NEAR(a.Length(), 16800, 0.5f) << "never faster than max(speed, 16800)";

  // Ammo below the cost leaves 1.0 and lets go.
  weapons().SetAmmo(0, 3);
  Run("!HookFire", "Ship");
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 1.0f);
  EXPECT_EQ(weapons().GetTargetName(), nullptr);
  EXPECT_EQ(weapons().GetTargetPoint(), nullptr);

  // A hooked entity that goes frees the hook.
  weapons().SetAmmo(0, 100);
  weapons().SetTargetEntity("Target");
  target->Delete();
  // Delete alone is not relied on: the zero-time update removes the target, so that its name finds
  // nothing in the next call.
  g_World->Update(0);
  Run("!HookFire", "Ship");
  EXPECT_EQ(weapons().GetTargetName(), nullptr);
  // No ship has this name; the call only has to return.
  Run("!HookFire", "Nobody");
}

TEST_F(LaserTest, PlugEffectsPlayTheSlotOfTheirStateAndOnlyAPlugThrowsCables) {
  struct Silence {
    Silence() { SoundSys = &silent; }
    ~Silence() { SoundSys = saved; }
    SilentSound silent;
    // This initializer runs before the constructor's body replaces SoundSys, so it holds the old
    // system. The destructor puts it back even when an ASSERT leaves the test early.
    SoundSystem* saved = SoundSys;
  } silence;
  SndInterface& sounds = ship->GetSndInterface();
  sounds.SetCount(27);
  for (int slot : {24, 25, 26}) ASSERT_NE(sounds.SetSound(slot, "Hook"), nullptr);
  weapons().SetTargetEntity("Target");
  // The rows fit slot = 26 - state. State -5 would give 31, past the 27 slots, and the smallest
  // int would overflow in that subtraction. A slot of -1 matches none of the three, so silence is
  // expected from them.
  struct Case {
    int state;
    int slot;
    int cables;
  } cases[] = {{2, 24, 0}, {0, 26, 0}, {1, 25, 2},
               // slots the ship does not have: nothing plays
               {-5, -1, 0}, {std::numeric_limits<int>::min(), -1, 0}};
  for (const Case& c : cases) {
    for (int slot : {24, 25, 26}) {
      // A sound that plays takes its volume from vols[0], so 0.5 marks the one that was started.
      // Both are reset for each row, or the last row's sound would still look played.
      sounds.GetSound(slot)->vols[0] = 0.5f;
      sounds.GetSound(slot)->volume = 0;
    }
    // Cables of earlier rows stay active, so only the difference counts.
    const int before = Active(gvLaserHookFile.Str());
    cPy_Function f;
    ASSERT_TRUE(f.SetFunc("!HookPlugFX"));
    f.AddParamString("Ship");
    f.AddParamInt(c.state);
    f.Execute();
    for (int slot : {24, 25, 26})
      EXPECT_FLOAT_EQ(sounds.GetSound(slot)->volume, slot == c.slot ? 0.5f : 0) << c.state << " " << slot;
    EXPECT_EQ(Active(gvLaserHookFile.Str()) - before, c.cables) << c.state;
  }
}

} // namespace
