/*
 * Plays camera paths and compares the engine camera's view with values worked out by hand. NewPath
 * creates the path and writes its way points as numbered attributes; writing Time or updating the
 * world then moves the view. Time runs across segments, each taking the seconds of the way point
 * it starts from and eased unless its FadeIn and FadeOut flags are off. Scripts give angles in
 * degrees, while the engine camera holds radians, hence the factor in the comparisons.
 */
#include "game/entities/Camera/CamPath.h"
#include "support/Numbered.h"
#include "world/WorldFixture.h"

#include <string>
#include <vector>

namespace {

constexpr double kDeg = 180 / kPi;

int g_ends = 0;
NativeCallback g_onEnd("TestPathEnd", [](cAbstractFile*) { ++g_ends; });

// A way point of the tests: where along x, which heading, how long to the next.
struct Stop {
  double x, yawDegrees, seconds;
};

class PathCameraTest : public WorldTest {
protected:
  CamPath* NewPath(const std::vector<Stop>& stops) {
    auto* path = static_cast<CamPath*>(world().CreateEntity("Path", 0, 0, 0, "CamPath"));
    for (size_t i = 0; i < stops.size(); ++i) {
      const std::string n = Numbered(i < 10 ? "0" : "", i);
      SetVector(path, "Pos" + n, stops[i].x, 0, 0);
      SetVector(path, "Ang" + n, 0, stops[i].yawDegrees, 0);
      SetFloat(path, "Time" + n, stops[i].seconds);
    }
    SetInt(path, "nWayPoint", static_cast<int>(stops.size()));
    return path;
  }
  // The result tells whether the attribute is known, not whether the value was taken: a NaN is
  // refused and still gives true.
  static bool SetFloat(Entity* e, const std::string& attr, double v) { return e->GetSetFloat(attr.c_str(), &v, true); }
  static bool SetInt(Entity* e, const std::string& attr, int v) { return e->GetSetInt(attr.c_str(), &v, true); }
  static bool SetVector(Entity* e, const std::string& attr, double x, double y, double z) {
    return e->GetSetVector(attr.c_str(), &x, &y, &z, true);
  }
  static const CEngCamera& View(CamPath* path) { return path->EngineCamera(); }
};

// Is 0 at 0, 1 at 1 and level at both ends; a quarter of the time gives 0.0625 * 2.5 = 0.15625 of
// the way.
float Smoothstep(float a) { return a * a * (3 - 2 * a); }

TEST_F(PathCameraTest, SegmentsEaseAndTurnTheShortWay) {
  // The one-sided eases are a * a * (2 - a) and its mirror image: a quarter into 2 s gives 0.0625
  // * 1.75, about 10.9 of 100. A turn ends on the angle as written, so 170 to -170 runs as if from
  // -190 and is at -180 halfway. A segment of 0 s is passed over: 1.5 s falls halfway between 200
  // and 300.
  struct Case {
    const char* what;
    std::vector<Stop> stops;
    std::vector<std::pair<const char*, int>> flags;
    double time, x, yaw;
  } cases[] = {
      {"smoothstep midpoint", {{0, 0, 2}, {100, 0, 2}}, {}, 1, 50, 0},
      {"a quarter in", {{0, 0, 2}, {100, 0, 2}}, {}, 0.5, 100 * Smoothstep(0.25f), 0},
      {"linear", {{0, 0, 2}, {100, 0, 2}}, {{"FadeIn00", 0}, {"FadeOut00", 0}}, 0.5, 25, 0},
      {"easing in only", {{0, 0, 2}, {100, 0, 2}}, {{"FadeOut00", 0}}, 0.5, 100 * 0.0625 * 1.75, 0},
      {"easing out only", {{0, 0, 2}, {100, 0, 2}}, {{"FadeIn00", 0}}, 1.5, 100 * (1 - 0.0625 * 1.75), 0},
      {"170 to -170 passes 180", {{0, 170, 1}, {0, -170, 1}}, {}, 0.5, 0, -180},
      {"-170 to 170 passes 180", {{0, -170, 1}, {0, 170, 1}}, {}, 0.5, 0, 180},
      {"before a 0 s segment", {{0, 0, 1}, {100, 0, 0}, {200, 0, 1}, {300, 0, 1}}, {}, 0.5, 50, 0},
      {"after a 0 s segment", {{0, 0, 1}, {100, 0, 0}, {200, 0, 1}, {300, 0, 1}}, {}, 1.5, 250, 0},
      {"past the end", {{0, 0, 1}, {100, 0, 1}, {200, 30, 1}}, {}, 7, 200, 30},
      {"one way point", {{40, 10, 1}}, {}, 0.2, 40, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CamPath* path = NewPath(c.stops);
    for (const auto& [flag, value] : c.flags) EXPECT_TRUE(SetInt(path, flag, value));
    ASSERT_TRUE(SetFloat(path, "Time", c.time)) << "placed at once";
    EXPECT_NEAR(View(path).position.x, c.x, 1e-3);
    EXPECT_NEAR(View(path).angles.y * kDeg, c.yaw, 1e-3);
    // Deletion takes effect at the end of a frame; the empty frame completes it, so that the next
    // row's path of the same name is the only one.
    path->Delete();
    world().Update(0);
  }
}

TEST_F(PathCameraTest, TimeRewindsAndOnEndRunsOnceUntilBoundAgain) {
  CamPath* path = NewPath({{0, 0, 2}, {100, 0, 2}});
  const char* onEnd = "!TestPathEnd";
  ASSERT_TRUE(path->GetSetString("OnEnd", &onEnd, true));
  g_ends = 0;
  for (int frame = 0; frame < 25; ++frame) world().Update(0.1f);
  EXPECT_EQ(View(path).position.x, 100);
  EXPECT_EQ(g_ends, 1);
  world().Update(0.1f);
  EXPECT_EQ(g_ends, 1) << "unbound as it ran";

  // Time 0 puts the camera back on the first way point in the same frame,
  // one frame step on.
  EXPECT_TRUE(SetFloat(path, "Time", 0));
  EXPECT_NEAR(View(path).position.x, 100 * Smoothstep(0.1f / 2), 1e-3);
  ASSERT_TRUE(path->GetSetString("OnEnd", &onEnd, true));
  for (int frame = 0; frame < 25; ++frame) world().Update(0.1f);
  EXPECT_EQ(g_ends, 2);
}

TEST_F(PathCameraTest, WayPointCountsNamesAndNumbersFromScripts) {
  CamPath* path = NewPath({{0, 0, 1}, {100, 0, 1}});
  int count = 0;
  // Counts are clamped to 0..32, and a message comes only when the written number was changed; the
  // log is cleared for each row so that an earlier message cannot answer.
  for (const auto& [written, kept] : std::vector<std::pair<int, int>>{{40, 32}, {-3, 0}, {32, 32}, {0, 0}}) {
    LogCapture::Lines().clear();
    SetInt(path, "nWayPoint", written);
    path->GetSetInt("nWayPoint", &count, false);
    EXPECT_EQ(count, kept) << written;
    EXPECT_EQ(log.Contains("nWayPoint : " + std::to_string(written) + " way points"), written != kept) << written;
  }
  // Without way points the camera stays where it is, and no end is told.
  const char* onEnd = "!TestPathEnd";
  path->GetSetString("OnEnd", &onEnd, true);
  g_ends = 0;
  SetVector(path, "camPos", 7, 8, 9);
  world().Update(0.1f);
  EXPECT_EQ(View(path).position.x, 7);
  EXPECT_EQ(g_ends, 0);

  // Only a prefix and exactly two digits 00..31 name a way point.
  for (const char* name : {"Pos32", "Pos5", "Pos005", "Pos0x", "pos01"}) EXPECT_FALSE(SetVector(path, name, 1, 2, 3)) << name;
  EXPECT_TRUE(SetVector(path, "Pos31", 1, 2, 3));

  // Numbers that are none are refused; the camera never takes them.
  LogCapture::Lines().clear();
  EXPECT_TRUE(SetVector(path, "Pos00", NAN, 0, 0));
  EXPECT_TRUE(SetFloat(path, "Time01", INFINITY));
  EXPECT_TRUE(SetFloat(path, "Time", NAN));
  EXPECT_TRUE(log.Contains("'Path'->Pos00 : nan is no number"));
  EXPECT_TRUE(log.Contains("'Path'->Time : nan is no number"));
  // The rows above left the count at 0. The way points themselves were kept, so the path works
  // again once the count is back.
  SetInt(path, "nWayPoint", 2);
  SetFloat(path, "Time", 0.4);  // and the last frame step of 0.1
  EXPECT_NEAR(View(path).position.x, 50, 1e-3);

  // A way point that names a camera takes its view whenever it is used; the
  // name is cut to 127 characters.
  auto* mark = static_cast<Cam*>(world().CreateEntity("Mark", 0, 0, 0, "Cam"));
  SetVector(mark, "camPos", 300, 10, 20);
  SetFloat(mark, "Fov", 30);
  const char* markName = "Mark";
  ASSERT_TRUE(path->GetSetString("TgtCam01", &markName, true));
  // One frame step on, this is past the only segment of 1 s, so the view is that of way point 01,
  // taken from Mark.
  SetFloat(path, "Time", 1.5);
  EXPECT_NEAR(View(path).position.x, 300, 1e-3);
  EXPECT_NEAR(View(path).fov * kDeg, 30, 1e-3);
  SetVector(mark, "camPos", 400, 10, 20);
  world().Update(0.1f);
  EXPECT_NEAR(View(path).position.x, 400, 1e-3) << "the named camera moved";
  const std::string longName(200, 'n');
  const char* text = longName.c_str();
  path->GetSetString("TgtCam01", &text, true);
  const char* read = nullptr;
  path->GetSetString("TgtCam01", &read, false);
  EXPECT_EQ(std::string(read), longName.substr(0, 127));
}

TEST_F(PathCameraTest, ShakeStaysWithinItsAngle) {
  // Both headings are 0, and 20 frames of 0.1 s stay in the first 10 s, so an angle other than 0
  // comes from the shake.
  CamPath* path = NewPath({{0, 0, 10}, {100, 0, 10}});
  SetFloat(path, "Quake00", 2);
  SetFloat(path, "Quake01", 2);
  bool shook = false;
  for (int frame = 0; frame < 20; ++frame) {
    world().Update(0.1f);
    const Vector3& a = View(path).angles;
    for (float angle : {a.x, a.y, a.z}) EXPECT_LE(std::abs(angle * kDeg), 2 + 1e-4);
    // Guards against a shake that does nothing, which would pass the limit above.
    shook = shook || a.x != 0;
  }
  EXPECT_TRUE(shook);
}

} // namespace
