// The built program on the sample level: the brazier's fire and the sample
// character's flare, told apart by screenshots of one fixed view taken with
// everything drawn, then without particles, then without flares either.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kShots[] = R"(import Olvex

def Shot(name, then):
    Olvex.ScreenShot(name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, then, ())

def WithoutParticles():
    Olvex.Set("R_Particles", 0)
    Shot("NoFire", WithoutFlares)

def WithoutFlares():
    Olvex.Set("R_SkipFlares", 1)
    Shot("Nothing", Olvex.Exit)

# Only the brazier and the visitor change between the shots: what else moves
# or stands between them and the view goes.
Olvex.DeleteScheduledFuncs("CycleRenderEffect")
Olvex.DeleteScheduledFuncs("SwayHaze")
Olvex.GetEntity("DM_Marker_01").RenderEffect = 0
for name in ("Hero", "Sample", "HeatHaze", "BurningCrate", "Carrier", "Rider", "Player", "Companion", "PlayerShip",
             "LifeBoat", "Courier", "Patroller", "ItemLife", "ItemPart", "ItemEner", "ItemMiss", "Sputnik",
             "SputnikTarget", "Sleeper", "Officer", "Citizen"):
    entity = Olvex.GetEntity(name)
    if entity is not None:
        entity.Del()
Olvex.StartDummySearch("DM_Camera*")
spot, position, angles, flag = Olvex.NextDummySearch()
camera = Olvex.CreateEntity("ShotCam", position[0], position[1], position[2], "Cam")
camera.camPos = position
camera.camAng = (0, 90, 0)
Olvex.SetCam(0, camera.Name)
Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, Shot, ("All", WithoutParticles))
)";

struct Region {
  int count = 0;
  double x = 0, y = 0; // centroid
};

// Where two screenshots differ.
Region Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
  Region r;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    ++r.count;
    r.x += double(i % size_t(width));
    r.y += double(i / size_t(width));
  }
  if (r.count) {
    r.x /= r.count;
    r.y /= r.count;
  }
  return r;
}

class SampleEffectsRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("EffectShots", kShots, {"-debug:3"}); }
};

TEST_F(SampleEffectsRun, TheBraziersFireAndTheCharactersFlareShowWhereTheyStand) {
  int width = 0, height = 0;
  const std::vector<uint32_t> all = Screenshot("All", width, height);
  const std::vector<uint32_t> noFire = Screenshot("NoFire", width, height);
  const std::vector<uint32_t> nothing = Screenshot("Nothing", width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  // The brazier stands straight ahead, its fire rising above the horizon's
  // middle: the particles are what changes there.
  const Region fire = Difference(all, noFire, width);
  EXPECT_GT(fire.count, 400) << "the fire is drawn";
  EXPECT_NEAR(fire.x, 320, 40);
  EXPECT_GT(fire.y, 140);
  EXPECT_LT(fire.y, 300);
  // The character stands beyond it, a little to the side; its flare shines
  // at its chest.
  const Region flare = Difference(noFire, nothing, width);
  EXPECT_GT(flare.count, 200) << "the flare is drawn";
  EXPECT_GT(std::abs(flare.x - 320), 10);
  EXPECT_LT(std::abs(flare.x - 320), 160);
  EXPECT_GT(flare.y, 140);
  EXPECT_LT(flare.y, 300);
  const std::string log = ReadWholeFile(root_->File("log.html"));
  EXPECT_EQ(log.find("Particle system data not found"), std::string::npos) << log;
}

} // namespace
