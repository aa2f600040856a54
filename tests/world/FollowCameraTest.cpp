/*
 * Checks how the follow camera turns, keeps its distance, changes targets and flies freely, by
 * running world frames of chosen length and reading the camera back. Turner gives the tests
 * control over when an object's fixed step falls and which way it faces, because the orbit turns
 * in those steps. Target changes are reported through a native callback that fills g_switches, and
 * g_switchAgain makes that callback change the target once more. These globals, the active camera
 * and the input state outlive a test, so they have to be put back.
 */
#include "game/engine3d/frame/Motor.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Obj.h"
#include "game/filesys/AbstractFile.h"
#include "game/input/ActionSet.h"
#include "world/WorldFixture.h"

#include <string>
#include <vector>

namespace {

constexpr float kDeg = kPi / 180;

// An object that turns without telling its camera, as its fixed steps do,
// and steps once in each frame of 0.05 s.
class Turner : public Obj {
public:
  Turner(const char* name, const Vector3& p) : Obj(name, p.x, p.y, p.z) { stepClock->remaining = 0.001f; }
  // Current, previous-step and displayed angles are set alike, so blending between steps cannot
  // show a heading in between.
  void Face(float yaw) { angles = prevStepAng = displayAng = Vector3{0, yaw, 0}; }
  // The next fixed step comes after this much time.
  void StepIn(float seconds) { stepClock->remaining = seconds; }
};

std::vector<std::string> g_switches;
bool g_switchAgain = false;
// The parameters form a stream and must be read in this order: the camera's name, then four bytes
// with the player number.
NativeCallback g_onSwitch("TestCamSwitch", [](cAbstractFile* params) {
  char name[128];
  int player = 0;
  params->ReadString(name, sizeof name);
  params->Read(&player, 4);
  g_switches.push_back(std::string(name) + " " + std::to_string(player));
  // A script may switch the camera again from its own callback.
  if (g_switchAgain) {
    const char* other = "Other";
    g_World->FindEntity(name)->GetSetString("Target", &other, true);
  }
});

class FollowCameraTest : public WorldTest {
protected:
  void TearDown() override {
    WorldTest::TearDown();
    SetActiveCamera(nullptr);
    // Emptied after the world is gone, so calls made while it is torn down do not reach the next
    // test.
    g_switches.clear();
    g_switchAgain = false;
  }
  FCam* NewCam(const char* name = "Cam") {
    return static_cast<FCam*>(world().CreateEntity(name, 0, 0, 0, "FCam"));
  }
  static void Follow(FCam* cam, const char* target) { cam->GetSetString("Target", &target, true); }
  static std::string TargetOf(FCam* cam) {
    const char* name = nullptr;
    cam->GetSetString("Target", &name, false);
    return name;
  }
  // The orbit the last fixed step turned to.
  static float OrbitYaw(FCam* cam) {
    cam->Follow(0);
    float pitch, yaw;
    cam->GetOrbitAng(pitch, yaw);
    return yaw;
  }
  static float DistanceFrom(FCam* cam, const Vector3& p) {
    Vector3 at, d;
    cam->GetCamPos(at);
    return d.Sub(at, p).Length();
  }
};

TEST_F(FollowCameraTest, LongFramesSnapTheOrbitOnlyAtFullTimeSpeed) {
  // The first two cases cover the same 0.1 s of game time, 0.1 x 1 and 0.4 x 0.25, yet just the
  // one at full speed snaps. The third is at full speed, but its frame is short.
  struct Case {
    float timeSpeed, frame;
    bool snaps;
  } cases[] = {{1, 0.1f, true}, {0.25f, 0.4f, false}, {1, 0.05f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "time speed " << c.timeSpeed << ", frame " << c.frame);
    auto* ship = new Turner("Ship", Vector3{0, 0, 0});
    FCam* cam = NewCam();
    Follow(cam, "Ship");
    world().Clock().SetSpeed(c.timeSpeed);
    // The step falls 0.025 s of game time before the end of the frame: after 0.075 s in the first
    // two cases and after 0.025 s in the third.
    ship->StepIn(c.frame * c.timeSpeed - 0.025f);  // one fixed step in the frame
    ship->Face(90 * kDeg);
    world().Update(c.frame);
    const float yaw = OrbitYaw(cam);
    if (c.snaps) {
      EXPECT_FLOAT_EQ(yaw, 90 * kDeg);
    } else {
      // The bounds keep one degree from both ends, so neither an orbit that stood still nor one
      // that turned fully passes as smoothed.
      EXPECT_GT(yaw, 1 * kDeg);
      EXPECT_LT(yaw, 89 * kDeg);
    }
    world().Clock().SetSpeed(1);
    cam->Delete();
    ship->Delete();
    // Carries out the queued deletions. Otherwise the next round's Ship would clash with this one
    // and be given another name.
    world().Update(0);
  }
}

TEST_F(FollowCameraTest, CatchUpCountsDownOverShortFramesAndSnapsMeanwhile) {
  auto* ship = new Turner("Ship", Vector3{0, 0, 0});
  FCam* cam = NewCam();
  Follow(cam, "Ship");
  cam->SetCatchUp(10);
  // A frame of 0.05 s takes one off the counter. A frame of 0.1 s leaves 8 as it is but raises 0
  // to 1, which the next short frame takes off again.
  const struct {
    float frame;
    int counter;
  } frames[] = {{0.05f, 9}, {0.05f, 8}, {0.1f, 8}, {0.05f, 7}, {0.05f, 6}, {0.05f, 5}, {0.05f, 4},
                {0.05f, 3}, {0.05f, 2}, {0.05f, 1}, {0.05f, 0}, {0.1f, 1},  {0.05f, 0}};
  float yaw = 0;
  for (const auto& f : frames) {
    // The ship turns ten degrees further before each frame, so the orbit has something to catch up
    // with in the last one.
    yaw += 10 * kDeg;
    ship->Face(yaw);
    world().Update(f.frame);
    EXPECT_EQ(cam->GetCatchUp(), f.counter) << f.frame;
  }
  // The last frame began at 1 and ended at 0, and its turn was smoothed: the counter after the
  // countdown decides. Below, 3 falls to 2 and the turn snaps.
  EXPECT_LT(OrbitYaw(cam), yaw) << "no catch-up: the last turn smoothed";
  cam->SetCatchUp(3);
  ship->Face(yaw + 45 * kDeg);
  world().Update(0.05f);
  EXPECT_FLOAT_EQ(OrbitYaw(cam), yaw + 45 * kDeg) << "while above 0 the turn snaps";
}

TEST_F(FollowCameraTest, ShorterDistanceAtOnceLongerAtTheReturnSpeed) {
  auto* ship = new Turner("Ship", Vector3{100, 200, 300});
  FCam* cam = NewCam();
  Follow(cam, "Ship");
  world().Update(0.1f);
  Vector3 pivot{100, 200, 300};
  // The camera orbits the ship's position plus its view offset, so distances are measured from
  // there.
  pivot.AddTo(ship->GetViewOffset());
  EXPECT_FLOAT_EQ(cam->GetDistance(), 1000);
  EXPECT_NEAR(DistanceFrom(cam, pivot), 1000, 0.01);

  // As ships and action classes set it.
  cam->CamDist = 500;
  world().Update(0.1f);
  EXPECT_FLOAT_EQ(cam->GetDistance(), 500);
  cam->CamDist = 1000;
  // From 500 the distance grows by 100 in each frame of 0.1 s, which is 1000 a second. It reaches
  // 1000 in the fifth frame and stays there in the sixth.
  for (float expected : {600.f, 700.f, 800.f, 900.f, 1000.f, 1000.f}) {
    world().Update(0.1f);
    EXPECT_NEAR(cam->GetDistance(), expected, 0.01);
    EXPECT_NEAR(DistanceFrom(cam, pivot), expected, 0.01);
  }
  EXPECT_EQ(cam->GetDistance(), 1000) << "exactly";

  // The attribute sets the distance now used as well.
  double dist = 300;
  cam->GetSetFloat("CamDist", &dist, true);
  // No update runs in between: the attribute changes the distance in use itself, while writing the
  // CamDist member above took effect in the next frame.
  EXPECT_EQ(cam->GetDistance(), 300);
}

TEST_F(FollowCameraTest, TargetsComeAndGoWithOnSwitch) {
  auto* ship = new Turner("Ship", Vector3{0, 0, 0});
  new Turner("Other", Vector3{0, 0, 0});
  FCam* cam = NewCam();
  world().CreateEntity("View", 0, 0, 0, "Cam");
  const char* onSwitch = "!TestCamSwitch";
  ASSERT_TRUE(cam->GetSetString("OnSwitch", &onSwitch, true));
  const char* text = nullptr;
  cam->GetSetString("OnSwitch", &text, false);
  // Reading the attribute gives this fixed text, not the name that was set.
  EXPECT_STREQ(text, "<OnSwtich func>");
  world().SetCam(2, "Cam");

  Follow(cam, "Ship");
  EXPECT_EQ(TargetOf(cam), "Ship");
  ship->GetSetString("CamName", &text, false);
  EXPECT_STREQ(text, "Cam");
  Follow(cam, "Ship");  // no change, no call
  Follow(cam, "View");  // a camera is no target
  EXPECT_EQ(TargetOf(cam), "");
  Follow(cam, "Nobody");
  Follow(cam, "Ship");
  // Three calls: Ship taken, Ship dropped because View is refused, Ship taken again. Naming Nobody
  // while there is no target changes nothing and makes no call. The 2 is the player given to
  // SetCam.
  EXPECT_EQ(g_switches, (std::vector<std::string>{"Cam 2", "Cam 2", "Cam 2"}));

  // The followed object deleted: the camera is told and holds no link.
  ship->Delete();
  world().Update(0.1f);
  EXPECT_EQ(TargetOf(cam), "");
  EXPECT_EQ(cam->GetTarget(), nullptr);
  EXPECT_EQ(g_switches.size(), 4u);
  world().Update(0.1f);

  // A switch made from the callback is not told to it again.
  g_switchAgain = true;
  // Ship2 does not exist yet, so the camera goes from no target to no target, and the callback,
  // now armed, is not called.
  Follow(cam, "Ship2");
  auto* ship2 = new Turner("Ship2", Vector3{0, 0, 0});
  Follow(cam, "Ship2");
  EXPECT_EQ(TargetOf(cam), "Other");
  // Just the change to Ship2 was reported, as the fifth call. The change to Other, made inside
  // that call, would have been a sixth.
  EXPECT_EQ(g_switches.size(), 5u);
  g_switchAgain = false;

  // A second camera takes the object from the first; a camera that goes
  // leaves its object free without a call.
  FCam* second = NewCam("Second");
  Follow(second, "Other");
  EXPECT_EQ(TargetOf(cam), "");
  // The sixth call comes from the first camera losing Other; the second one has no OnSwitch.
  EXPECT_EQ(g_switches.size(), 6u);
  second->Delete();
  world().Update(0.1f);
  EXPECT_EQ(static_cast<Obj*>(world().FindEntity("Other"))->followCam, nullptr);
  // Ship2 was followed just until the callback moved the camera on, and that brief link has to be
  // undone as well.
  EXPECT_EQ(ship2->followCam, nullptr);
}

TEST_F(FollowCameraTest, FreeCameraFliesOnThePlayersControls) {
  auto* ship = new Turner("Ship", Vector3{0, 0, 0});
  FCam* cam = NewCam();
  const std::string longName(200, 'm');
  const char* text = longName.c_str();
  cam->GetSetString("MainTarget", &text, true);
  cam->GetSetString("MainTarget", &text, false);
  // Of the 200 letters 127 are kept; a longer name is cut, not refused.
  EXPECT_EQ(std::string(text), longName.substr(0, 127));
  int off = 0, on = 1, read = -1;
  cam->GetSetInt("FreeCam", &off, true);
  cam->GetSetInt("FreeCam", &read, false);
  EXPECT_EQ(read, 1) << "MainTarget names nothing: free flight";
  ASSERT_EQ(world().SetCam(0, "Cam"), 0);

  // The action sets and this setting are shared beyond the test, so the old values are kept here
  // and restored below.
  const int previousSet = GetCurrentActionSet();
  const int saved = gvFreeCameraCollide.value;
  gvFreeCameraCollide = 0;
  InputAction& forward = GetActionSet(SET_RACER).Set[RACER_FORWARD];
  InputAction& slow = GetActionSet(SET_RACER).Set[RACER_CM];
  forward.current[0] = slow.current[0] = 1;
  // Both controls are held in both cases, but the slow one acts just under SET_WALK: 210 units in
  // 0.1 s under SET_RACER against 52.5 there.
  struct Case {
    int set;
    float speed;
  } cases[] = {{SET_RACER, 2100}, {SET_WALK, 2100 * 0.25f}};
  for (const Case& c : cases) {
    SetCurrentActionSet(c.set);
    forward.current[0] = slow.current[0] = 1;
    Vector3 before, after;
    cam->GetCamPos(before);
    world().Update(0.1f);
    cam->GetCamPos(after);
    EXPECT_NEAR(after.z - before.z, c.speed * 0.1f, 0.01) << c.set;
  }
  SetCurrentActionSet(SET_RACER);
  GetActionSet(SET_RACER).Set[RACER_DOWN].current[0] = 1;
  // Two seconds of turning down, long enough to reach the limit of a quarter turn.
  for (int frame = 0; frame < 20; ++frame) world().Update(0.1f);
  EXPECT_FLOAT_EQ(cam->EngineCamera().angles.x, kPi / 2) << "pitch clamped";
  for (int set = 0; set < NUM_SETS; ++set) GetActionSet(set).Reset();
  SetCurrentActionSet(previousSet);
  gvFreeCameraCollide = saved;

  // Off again with a MainTarget that names an object: it follows that.
  text = "Ship";
  cam->GetSetString("MainTarget", &text, true);
  cam->GetSetInt("FreeCam", &off, true);
  EXPECT_EQ(cam->GetTarget(), ship);
  EXPECT_FALSE(cam->IsFreeCam());
  cam->GetSetInt("FreeCam", &on, true);
  EXPECT_EQ(cam->GetTarget(), nullptr);
}

TEST_F(FollowCameraTest, NumbersThatAreNoneNeverPlaceTheCamera) {
  auto* ship = new Turner("Ship", Vector3{0, 0, 0});
  FCam* cam = NewCam();
  Follow(cam, "Ship");
  world().Update(0.1f);
  Vector3 good;
  cam->GetCamPos(good);
  for (const char* attr : {"CamDist", "CamAng", "HSpeed", "RetSpd", "QuakeFactor", "AddTurnSpeed"}) {
    // The value 1e300 is a valid double but far above the largest float, about 3.4e38, so it needs
    // a check of its own beside the one for NaN.
    double bad = NAN, huge = 1e300;
    LogCapture::Lines().clear();
    // True says that the attribute is known, even though the value is refused and the old one
    // stays.
    EXPECT_TRUE(cam->GetSetFloat(attr, &bad, true));
    EXPECT_TRUE(cam->GetSetFloat(attr, &huge, true));
    EXPECT_TRUE(log.Contains(std::string("'Cam'->") + attr + " : nan is no number")) << attr;
    EXPECT_TRUE(log.Contains(std::string("'Cam'->") + attr + " : 1e+300 is out of range")) << attr;
  }
  EXPECT_EQ(cam->CamDist, 1000);
  // A stiffness below 1 turns no further, and no number comes of it.
  double stiff = 0;
  cam->GetSetFloat("HSpeed", &stiff, true);
  ship->Face(120 * kDeg);
  world().Update(0.05f);
  EXPECT_TRUE(std::isfinite(OrbitYaw(cam)));

  // The object taken to no place: the camera stays and says so once.
  LogCapture::Lines().clear();
  double nan = NAN, zero = 0;
  ship->GetSetVector("Pos", &nan, &zero, &zero, true);
  world().Update(0.1f);
  world().Update(0.1f);
  Vector3 now;
  cam->GetCamPos(now);
  EXPECT_TRUE(std::isfinite(now.x) && std::isfinite(now.y) && std::isfinite(now.z));
  // First and last occurrence coincide when the message was logged once, but also when it is
  // absent, so the next check is needed too.
  EXPECT_EQ(log.All().find("which is at no place"), log.All().rfind("which is at no place"));
  EXPECT_TRUE(log.Contains("'Cam' follows 'Ship', which is at no place"));
}

TEST_F(FollowCameraTest, ViewFromTheObjectRisesWithTheCamera) {
  auto* ship = new Turner("Ship", Vector3{10, 20, 30});
  FCam* cam = NewCam();
  Vector3 p, a;
  ship->GetCamView(p, a);
  EXPECT_FLOAT_EQ(a.y, kPi) << "without a camera, the object's own view";
  Follow(cam, "Ship");
  world().Update(0.1f);
  ship->GetCamView(p, a);
  // View offset (0, 50, -50) raised by sin(15 degrees) x 1000, turned by the
  // camera's half turn and back.
  EXPECT_NEAR(p.x, 10, 1e-3);
  // The sine of 15 degrees is about 0.2588, which makes the height 20 + 50 + 258.8, about 328.8.
  EXPECT_NEAR(p.y, 20 + 50 + std::sin(15 * kDeg) * 1000, 1e-2);
  EXPECT_NEAR(p.z, 30 - 50, 1e-2);
  EXPECT_NEAR(a.y, kPi, 1e-6);
  EXPECT_EQ(a.z, 0);
}

} // namespace
