// The built program on the sample level, asked from a script started after
// the level's own: line and sphere tests against the map's floor and walls,
// the dummy search, and screenshots from a camera entity made the player's
// camera. The tests of the suite share one run of the program.
#include "main/SampleLevelRunFixture.h"
#include "support/ImageFiles.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The sample map: two rooms of 1000 x 1000 side by side along x from the
// origin, floor at y = 0, walls 300 high, a doorway between them, a pillar
// and a light in room A. The camera looks from room A through the doorway
// (A), then from high above the map (B), then from A again, then straight
// down on room A's floor in the pillar's shadow and in the open.
const char kChecks[] = R"(import Olvex

def Report(label, value):
    Olvex.Print("CHECK %s = %r\n" % (label, value))

def Rounded(hit):
    return hit and (tuple(round(v) for v in hit[0]), hit[1])

def Dummies(pattern):
    found = []
    Olvex.StartDummySearch(pattern)
    spot = Olvex.NextDummySearch()
    while spot is not None:
        name, position, angles, flag = spot
        found.append((name, tuple(round(v) for v in position), round(angles[1]), flag))
        spot = Olvex.NextDummySearch()
    return found

def Shot(name, position, angles, then):
    camera = Olvex.GetEntity("CheckCam")
    camera.camPos = position
    camera.camAng = angles
    Olvex.ScreenShot(name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, then, ())

ViewA = ((200, 150, 500), (0, 90, 0))
ViewB = ((1000, 1500, -1200), (40, 0, 0))
# Straight down on room A's floor, as far from its light on either side: in
# the pillar's shadow, and in the open; well above the near plane, so that
# the floor fills the picture.
Shadowed = ((700, 180, 825), (89, 0, 0))
InTheOpen = ((300, 180, 825), (89, 0, 0))

Report("through a wall", Rounded(Olvex.TestLine((500, 150, 500), (500, 150, -500), "VWILR")))
Report("above the doorway", Rounded(Olvex.TestLine((200, 250, 500), (1800, 250, 500), "VWILR")))
Report("down to the floor", Rounded(Olvex.TestLine((500, 150, 500), (500, -100, 500), "VWILR")))
Report("in the open air", Rounded(Olvex.TestLine((300, 150, 300), (700, 150, 700), "VWILR")))
Report("through the doorway", Rounded(Olvex.TestLine((200, 100, 500), (1800, 100, 500), "VWILR")))
Report("sphere on the floor", Olvex.TestSphere(500, 30, 500, 50, "VWILR"))
Report("sphere at a wall", Olvex.TestSphere(1500, 150, 970, 50, "VWILR"))
Report("sphere in the air", Olvex.TestSphere(500, 150, 500, 50, "VWILR"))
Report("all dummies", Dummies("DM_*"))
Report("markers", Dummies("dm_marker*"))
Report("one dummy", Dummies("DM_Exit"))

Olvex.CreateEntity("CheckCam", 0, 0, 0, "Cam")
Report("SetCam", Olvex.SetCam(0, "CheckCam"))
Report("GetCam", Olvex.GetCam(0))
Shot("ViewA", *ViewA, then=lambda: Shot("ViewB", *ViewB, then=lambda: Shot("ViewA2", *ViewA, then=lambda: Shot(
    "Shadowed", *Shadowed, then=lambda: Shot("InTheOpen", *InTheOpen, then=Olvex.Exit)))))
)";

class SampleLevelRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("SampleChecks", kChecks); }
  static std::vector<uint32_t> Screenshot(const char* name) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = DecodePcx(ReadWholeFile(root_->File(name)), width, height);
    EXPECT_EQ(width, 640) << name;
    EXPECT_EQ(height, 480) << name;
    return pixels;
  }
};

size_t CountDifferent(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST_F(SampleLevelRun, LinesAndSpheresMeetTheMapsFloorAndWalls) {
  const struct {
    const char* label;
    const char* answer;
  } cases[] = {
      {"through a wall", "((500, 150, 0), '')"},
      {"above the doorway", "((1000, 250, 500), '')"},
      {"down to the floor", "((500, 0, 500), '')"},
      {"in the open air", "None"},
      {"through the doorway", "None"},
      {"sphere on the floor", "''"},
      {"sphere at a wall", "''"},
      {"sphere in the air", "None"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reported(c.label), c.answer) << c.label;
}

TEST_F(SampleLevelRun, DummySearchGoesInMapOrder) {
  // The map's own dummies first, then those of the file beside the map.
  EXPECT_EQ(Reported("all dummies"),
            "[('DM_Start', (200, 0, 500), 0, 1), ('DM_Exit', (1800, 0, 500), 0, 1), "
            "('DM_2dMap0', (-13500, 0, -30020), 0, 1), ('DM_2dMap1', (16500, 0, 1000), 0, 1), "
            "('DM_Track0_0', (-8000, 3000, -25000), 0, 1), ('DM_Track0_1', (11000, 3000, -25000), 0, 1), "
            "('DM_Track0_2', (11000, 3000, -5000), 0, 1), ('DM_Track0_3', (-8000, 3000, -5000), 0, 1), "
            "('DM_Track1_0', (300, 145, 300), 0, 1), ('DM_Track1_1', (750, 145, 300), 0, 1), "
            "('DM_Track1_2', (750, 145, 650), 0, 1), ('DM_Track1_3', (300, 145, 650), 0, 1), "
            "('DM_Track2_0', (1250, 160, 600), 0, 1), ('DM_Track2_1', (1650, 160, 600), 0, 1), "
            "('DM_Track2_2', (1650, 160, 400), 0, 1), "
            "('DM_Camera_01', (250, 150, 500), 90, 1), ('DM_Camera_02', (900, 170, 500), 90, 1), "
            "('DM_Camera_03', (1850, 600, 120), -66, 1), ('DM_Marker_01', (600, 0, 300), 0, 1), "
            "('DM_Marker_02', (600, 0, 700), 90, 1), ('DM_Marker_03', (1500, 0, 500), 0, 1), "
            "('DM_Element_Fan_1', (850, 0, 250), 0, 1), ('DM_Element_Fan_2', (880, 0, 750), 45, 1), "
            "('DM_NPC_Repos_Sample_1', (250, 95, 250), 0, 1), ('DM_NPC_Repos_Sample_2', (250, 95, 750), 0, 1), "
            "('DM_PointGraph2DAI', (300, 150, 300), 0, 1), "

            "('DM_Item_01', (300, 150, 150), 0, 1), ('DM_Item_02', (430, 150, 150), 0, 1), "
            "('DM_Item_03', (560, 150, 150), 0, 1), ('DM_Item_04', (690, 150, 150), 0, 1), "
            "('DM_Element_FXLighting_1', (450, 0, 900), 0, 1), "
            "('DM_Element_FXFireDrop_1', (100, 0, 150), 0, 1), "
            "('DM_Element_FXLensFlare_1', (-300, 40, 0), 0, 1), "
            "('DM_Element_TempleYakuzzi_00', (1750, 0, 250), 0, 1), "
            "('DM_Element_OrbitBoyaController', (-6000, 0, -15000), 0, 1), "
            "('DM_Element_OrbitBoya0_00', (-6000, 1000, -16000), 0, 1), "
            "('DM_Element_OrbitBoya0_01', (-6000, 1000, -17000), 0, 1), "
            "('DM_Element_OrbitBoya1_10', (-5000, 1000, -16000), 0, 1), "
            "('DM_Element_OrbitBoya1_11', (-5000, 1000, -17000), 0, 1), "
            "('DM_Element_MentalControllerMainFX', (8000, 0, -20000), 0, 1), "
            "('DM_Element_MentalController_0', (10500, 0, -20000), 0, 1), "
            "('DM_Element_MentalController_1', (9900, 0, -18400), 0, 1), "
            "('DM_Element_MentalController_2', (8400, 0, -17500), 0, 1), "
            "('DM_Element_MentalController_3', (6800, 0, -17800), 0, 1), "
            "('DM_Element_MentalController_4', (5700, 0, -19000), 0, 1), "
            "('DM_Element_MentalController_5', (5700, 0, -21000), 0, 1), "
            "('DM_Element_MentalController_6', (6800, 0, -22200), 0, 1), "
            "('DM_Element_MentalController_7', (8400, 0, -22500), 0, 1), "
            "('DM_Element_MentalController_8', (9900, 0, -21600), 0, 1)]");
  EXPECT_EQ(Reported("markers"),
            "[('DM_Marker_01', (600, 0, 300), 0, 1), ('DM_Marker_02', (600, 0, 700), 90, 1), "
            "('DM_Marker_03', (1500, 0, 500), 0, 1)]");
  EXPECT_EQ(Reported("one dummy"), "[('DM_Exit', (1800, 0, 500), 0, 1)]");
}

// Whatever the map's lighting: the view from A is not the view from B, and
// coming back to A gives back (nearly) the first picture.
TEST_F(SampleLevelRun, CameraEntityMovesTheView) {
  EXPECT_EQ(Reported("SetCam"), "0");
  EXPECT_EQ(Reported("GetCam"), "'CheckCam'");
  const std::vector<uint32_t> a = Screenshot("ViewA.pcx"), b = Screenshot("ViewB.pcx"), again = Screenshot("ViewA2.pcx");
  ASSERT_EQ(a.size(), 640u * 480u);
  const size_t moved = CountDifferent(a, b);
  EXPECT_GT(moved, a.size() / 5) << "the two positions show different pictures";
  EXPECT_LT(CountDifferent(a, again), moved / 4) << "the same position shows the same picture";
  EXPECT_GT(CountDifferent(a, std::vector<uint32_t>(a.size(), a[0])), a.size() / 10) << "the map is drawn";
}

// The map's lightmaps: the floor in the pillar's shadow is darker than the
// floor as far from the light in the open.
TEST_F(SampleLevelRun, PillarCastsAShadowOnTheFloor) {
  auto brightness = [](const std::vector<uint32_t>& shot) {
    double sum = 0;
    for (int y = 240 - 32; y < 240 + 32; ++y)
      for (int x = 320 - 32; x < 320 + 32; ++x) {
        const uint32_t p = shot[static_cast<size_t>(y) * 640 + x];
        sum += (p & 255) + (p >> 8 & 255) + (p >> 16 & 255);
      }
    return sum / (64.0 * 64.0 * 3.0);
  };
  const std::vector<uint32_t> shadowed = Screenshot("Shadowed.pcx"), open = Screenshot("InTheOpen.pcx");
  ASSERT_EQ(shadowed.size(), 640u * 480u);
  ASSERT_EQ(open.size(), 640u * 480u);
  const double dark = brightness(shadowed), lit = brightness(open);
  EXPECT_GT(lit, 40.0) << "the open floor is lit";
  EXPECT_LT(dark, 0.6 * lit) << "shadow " << dark << ", open " << lit;
}

} // namespace
