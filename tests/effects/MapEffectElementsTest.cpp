// The map elements with effects of their own: lightning chains, fire drops,
// the asteroid belt's meteors and limit, orbit buoys and the mental
// controllers of the story's acts.
#include "effects/EffectFixture.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Random.h"
#include "game/global/SaveVars.h"
#include "game/world/FX/Elements/ABFakeLimit.h"
#include "game/world/FX/Elements/ABFakeMeteors.h"
#include "game/world/FX/Elements/FXFireDropElement.h"
#include "game/world/FX/Elements/FXLensFlareElement.h"
#include "game/world/FX/Elements/FXLightingElement.h"
#include "game/world/FX/Elements/MentalControllers.h"
#include "game/world/FX/Elements/OrbitBoya.h"

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

namespace {

// A level whose map holds the test's dummies; every model counts as seen.
class MapFXTest : public EffectTest {
protected:
  // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to be
  // asked for before the map is made.
  void SetUp() override {
    EffectTest::SetUp();
    if (HasFatalFailure()) return;
    gMundo = new CMundo;
    split_ = gvR_SplitScreen.value;
    gvR_SplitScreen = 1;
  }
  // The elements go while the map and the world still exist, and the base class takes the world
  // down last. The save variables are global: left set, they would choose the story act of the
  // next test.
  void TearDown() override {
    gvR_SplitScreen = split_;
    SaveVarDelPrefix("GameAct");
    SaveVarDelPrefix("Press.MentalControllerStatus");
    g_World->Elements().DeleteAll();
    delete gMundo;
    gMundo = nullptr;
    EffectTest::TearDown();
  }
  static void Dummy(const char* name, const Vector3& p = Vector3{0, 0, 0}) {
    gMundo->AddDummy(WorldDummy::FromValues(name, p, Vector3{0, 0, 0}));
  }
  // The ASSERT leaves this helper and not the calling test, so callers still check the pointers
  // they fetch afterwards.
  void Build() { ASSERT_TRUE(g_World->Elements().CreateElements()); }
  // The hub of the third murder's act among the nine controllers, built.
  cFXMentalControllerMain* ThirdMurderHub();
  // Walks the world's linked list of elements and keeps those that dynamic_cast accepts, so
  // elements of a type derived from T are found too.
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> found;
    for (MapElement* e = g_World->Elements().GetRoot(); e; e = e->next)
      if (T* t = dynamic_cast<T*>(e)) found.push_back(t);
    return found;
  }
  // Gives null for several matches as well as for none, so one ASSERT_NE in a test also proves
  // that no second element was made.
  template <class T>
  T* One() {
    std::vector<T*> all = All<T>();
    return all.size() == 1 ? all[0] : nullptr;
  }
  // The clock moves before the elements, so they see the time of the frame they are updated for.
  // Entities and cameras are not stepped here, which lets a test read what an element wrote into
  // them.
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
      g_World->Clock().Update(dt);
      g_World->Elements().Update(dt);
    }
  }

  int split_ = 0;
};

TEST_F(MapFXTest, LightningChainsFollowTheirLinks) {
  Dummy("DM_Element_FXLighting_1", Vector3{1000, 0, 2000});
  Dummy("DM_Element_FXLensFlare_1", Vector3{0, 500, 0});
  Build();
  cFXLighting* arcs = One<cFXLighting>();
  ASSERT_NE(arcs, nullptr) << log.All();
  ASSERT_TRUE(arcs->Ready()) << log.All();
  ASSERT_NE(One<cFXLensFlare>(), nullptr);
  EXPECT_EQ(arcs->chains[0].count, 3);
  EXPECT_EQ(arcs->chains[1].count, 2);
  EXPECT_EQ(arcs->chains[2].count, 1);
  EXPECT_EQ(arcs->chains[3].count, 0);
  EXPECT_FLOAT_EQ(arcs->chains[0].sizeMax, 26) << "read from the first link's section";
  EXPECT_FLOAT_EQ(arcs->chains[2].sizeMax, 195) << "no section: the default";

  // Bolts come and go, so a single frame proves nothing: both flags gather what was seen over 200
  // frames of 0.02 s, 4 s in all.
  bool lonelyDrew = false, closeDrew = false;
  for (int i = 0; i < 200; ++i) {
    Run(1, 0.02f);
    lonelyDrew |= arcs->chains[2].life > 0 || arcs->trails[2].IsActive();
    const cFXLighting::Chain& close = arcs->chains[1];
    if (close.life > 0 && arcs->trails[1].IsActive()) {
      closeDrew = true;
      EXPECT_EQ(close.points, 5) << "links nearer than 6 widths still get 5 points";
      EXPECT_EQ(close.a, 0);
      EXPECT_EQ(close.b, 1) << "two links: always from A to B";
    }
  }
  EXPECT_FALSE(lonelyDrew) << "a chain of one link never draws";
  EXPECT_TRUE(closeDrew);
  EXPECT_GT(arcs->particles.GetActiveCount(), 0) << "glows at the bolt ends";
  int glows = 0;
  // GetParticle returns false for an empty slot, so the slots are walked and the live ones
  // checked. Their positions are in the world: the rack stands at x 1000, z 2000, and its glows
  // must lie around that point, not around the origin.
  for (int slot = 0; slot < 4 * cFXLighting::kChains; ++slot) {
    Vector3 p;
    if (!arcs->particles.GetParticle(slot, &p, nullptr, nullptr, nullptr, nullptr)) continue;
    ++glows;
    EXPECT_NEAR(p.x, 1000, 120) << "at the links of the placed rack";
    EXPECT_NEAR(p.z, 2000, 150);
    EXPECT_GT(p.y, -10);
    EXPECT_LT(p.y, 300);
  }
  EXPECT_GT(glows, 0);
}

TEST_F(MapFXTest, ALoopThatWrapsEndsTheBoltsOfItsChains) {
  Dummy("DM_Element_FXLighting_1");
  Build();
  cFXLighting* arcs = One<cFXLighting>();
  ASSERT_NE(arcs, nullptr);
  cFXLighting::Chain& reset = arcs->chains[1];
  // Waits up to 4 s for a bolt with more than 0.05 s to live, so that there is something for the
  // wrap to end.
  for (int i = 0; i < 400 && !(reset.life > 0.05f); ++i) Run(1, 0.01f);
  ASSERT_GT(reset.life, 0.05f);
  // Long enough for the loop to wrap: the bolt gets this frame's step as its
  // life and ends in it.
  float now = 0;
  arcs->Model().GetAnimTime(0, &now);
  // Steps 0.01 s past the loop's end. With a loop of 2 s standing at 1.5 s the frame would last
  // 0.51 s.
  Run(1, arcs->animLength - now + 0.01f);
  EXPECT_LE(reset.life, 0);
  EXPECT_FALSE(arcs->trails[1].IsActive());
}

TEST_F(MapFXTest, OutOfSightTheKindsThatWorkUnseenRunOnAndTheOthersLetGoOfWhatTheyDrew) {
  Dummy("DM_Element_FXLighting_1");
  Dummy("DM_Element_ABFakeMeteors");
  Dummy("DM_Element_OrbitBoyaController");
  Dummy("DM_Element_OrbitBoya0_00", Vector3{0, 0, 100});
  Build();
  cFXLighting* arcs = One<cFXLighting>();
  cFXABFakeMeteors* meteors = One<cFXABFakeMeteors>();
  cFXOrbitBoyaController* buoys = One<cFXOrbitBoyaController>();
  // The pointers come first in the && chain, so Ready() is not called through a null one.
  ASSERT_TRUE(arcs && meteors && buoys && arcs->Ready() && meteors->Ready()) << log.All();
  auto bolts = [&] {
    int n = 0;
    for (const CEngTrails& t : arcs->trails) n += t.IsActive();
    return n;
  };
  for (int i = 0; i < 400 && bolts() == 0; ++i) Run(1, 0.01f);
  ASSERT_GT(bolts(), 0);
  // Nothing is drawn: no model counts as seen.
  gvR_SplitScreen = 0;
  // Both values are taken before the unseen frames, as the checks below only ask whether they
  // moved.
  const float u = meteors->meteors[0].u, phase = buoys->phases[0];
  Run(3, 0.05f);
  EXPECT_FALSE(arcs->WasSeen());
  EXPECT_EQ(bolts(), 0) << "the rack let go of its bolts";
  EXPECT_NE(meteors->meteors[0].u, u) << "the meteors fly on";
  EXPECT_NE(buoys->phases[0], phase) << "the buoys' lights run on";
}

TEST_F(MapFXTest, AModelWithoutItsNodesStaysAPlainElement) {
  // A fire drop whose model has no DC_Root, and arcs whose model is missing.
  std::filesystem::create_directories("Models/Elements/FXFireDropBare");
  m3d::FileSpec file;
  file.nodes = {m3d::Node(m3d::NodeSpec{"Drip"})};
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // Build loads the model.
  std::ofstream("Models/Elements/FXFireDropBare/FXFireDropBare.m3d") << m3d::File(file);
  Dummy("DM_Element_FXFireDropBare_1");
  Dummy("DM_Element_FXLightingGone_1");
  Build();
  cFXFireDrop* fire = One<cFXFireDrop>();
  ASSERT_NE(fire, nullptr);
  EXPECT_FALSE(fire->Ready());
  EXPECT_TRUE(fire->Model().HasModel()) << "still shown as a plain element";
  EXPECT_TRUE(log.Contains("Element 'FXFireDropBare': its model has no node DC_Root"));
  EXPECT_TRUE(log.Contains("Element 'FXLightingGone': its model did not load"));
  // Updating an element that is not ready must be harmless: fall stays at 0 because its cycle
  // never starts.
  Run(3, 0.05f);
  EXPECT_EQ(fire->fall, 0);
}

TEST_F(MapFXTest, FireDropsThinOutWithDistanceAndStopBeyondTheirReach) {
  Dummy("DM_Element_FXFireDrop_1");
  Build();
  cFXFireDrop* fire = One<cFXFireDrop>();
  ASSERT_NE(fire, nullptr);
  ASSERT_TRUE(fire->Ready()) << log.All();
  EXPECT_FLOAT_EQ(fire->scale, 0.4f) << "from the section of DC_Root";

  const float reach = gvFXElementsFireDropMaxDist.value;
  // Just past the reach, by a thousandth, for 20 frames or 1 s. The second half of the test puts
  // the eye at exactly the reach, which still counts as near, so the limit itself is included.
  g_World->SetPlayerCamPos(0, Vector3{reach * 1.001f, 0, 0});
  Run(20, 0.05f);
  EXPECT_FALSE(fire->near);
  EXPECT_EQ(fire->fall, 0) << "beyond the reach nothing advances";
  EXPECT_EQ(fire->particles.GetActiveCount(), 0);

  g_World->SetPlayerCamPos(0, Vector3{reach, 0, 0});
  Run(1, 0.05f);
  EXPECT_TRUE(fire->near);
  EXPECT_NEAR(fire->rate, 2.25f, 1e-4f) << "intervals 2.25 times those next to the camera";
  EXPECT_GT(fire->fall, 0.8f) << "a cycle began with its burst";
  EXPECT_GT(fire->particles.GetActiveCount(), 0);
}

TEST_F(MapFXTest, MeteorsFillBothSystemsAndFadeAtThePathEnds) {
  Dummy("DM_Element_ABFakeMeteors");
  Build();
  cFXABFakeMeteors* meteors = One<cFXABFakeMeteors>();
  ASSERT_NE(meteors, nullptr);
  ASSERT_TRUE(meteors->Ready()) << log.All();
  Run(2, 0.05f);
  EXPECT_EQ(meteors->systems[0].GetActiveCount(), 250);
  EXPECT_EQ(meteors->systems[1].GetActiveCount(), 250);
  // Half faded at 0.05 and at 0.95 and opaque at 0.5: the top byte holds transparency, so 0 is the
  // full meteor.
  EXPECT_EQ(cFXABFakeMeteors::TopByte(0.05f), 128);
  EXPECT_EQ(cFXABFakeMeteors::TopByte(0.5f), 0);
  EXPECT_EQ(cFXABFakeMeteors::TopByte(0.95f), 127);
  for (const cFXABFakeMeteors::Meteor& m : meteors->meteors) {
    ASSERT_GE(m.u, 0);
    // Keeps a square corridor along x free of meteors. One axis beyond 85000 is enough: an offset
    // of y 90000, z 10 passes, while y 80000, z 80000 would fail.
    ASSERT_TRUE(std::fabs(m.offset.y) >= 85000 || std::fabs(m.offset.z) >= 85000);
  }
}

TEST_F(MapFXTest, TheLimitClearsItsBoltsWithoutAShipAndTintsByDepth) {
  Dummy("DM_Element_ABFakeLimit");
  Dummy("DM_Mission_Centre", Vector3{100, 200, 300});
  Build();
  cFXABFakeLimit* limit = One<cFXABFakeLimit>();
  ASSERT_NE(limit, nullptr);
  ASSERT_TRUE(limit->Ready()) << log.All();
  EXPECT_FLOAT_EQ(limit->centre.x, 100);
  // Puts a running bolt and visible glows in place by hand, so that the update has something to
  // clear.
  limit->bolts[3].time = 0.1f;
  limit->glows.SetVisible(true);
  Run(1, 0.05f);
  EXPECT_EQ(limit->bolts[3].time, 0) << "on foot, or no player: bolts cleared at once";
  EXPECT_FALSE(limit->glows.IsVisible());
  EXPECT_TRUE(limit->arcs[0].IsActive()) << "the rings turn anyway";

  const float r = gvFXABFakeLimitRadius.value, w = gvFXABFakeLimitDistLighting.value;
  // Depth runs linearly from 0 at radius r - w to 1 at r, w being the width of the warning band;
  // its middle, r - w / 2, gives 0.5.
  EXPECT_EQ(cFXABFakeLimit::Depth(r - w), 0) << "at the band's edge: no shake, no tint";
  EXPECT_NEAR(cFXABFakeLimit::Depth(r - w / 2), 0.5f, 1e-5f);
  EXPECT_NEAR(cFXABFakeLimit::Depth(r), 1, 1e-5f);
  // Tint grows slowly at first and reaches 1 together with the depth: 0.5 gives 1.5 x 0.25 =
  // 0.375.
  for (float f : {0.1f, 0.5f, 1.0f}) EXPECT_NEAR(cFXABFakeLimit::Tint(f), (2 - f) * f * f, 1e-6f);
}

// Player 0's ship halfway into the warning band: its camera shakes, it is
// tinted, the wall shows at the depth's alpha and lightning strikes it.
TEST_F(MapFXTest, AShipInTheWarningBandShakesTintsShowsTheWallAndDrawsLightning) {
  const float r = gvFXABFakeLimitRadius.value, w = gvFXABFakeLimitDistLighting.value;
  Dummy("DM_Element_ABFakeLimit");
  // The ship is created at the origin, so moving the centre away by r - w / 2 puts it in the
  // middle of the band.
  Dummy("DM_Mission_Centre", Vector3{0, 0, -(r - w / 2)});
  Build();
  cFXABFakeLimit* limit = One<cFXABFakeLimit>();
  ASSERT_NE(limit, nullptr);
  ASSERT_TRUE(limit->Ready()) << log.All();
  auto* ship = static_cast<Car*>(g_World->CreateEntity("Player", 0, 0, 0, "Car"));
  ship->SetModel("S", 1, 1, 1, 1);
  ASSERT_TRUE(ship->GetModel()->HasModel()) << log.All();
  ship->SetUserIndex(0);
  g_World->Update(0); // the world finds its players
  ASSERT_EQ(g_World->GetPlayer(0), ship);
  auto* cam = static_cast<FCam*>(g_World->CreateEntity("ShipCam", 0, 0, 0, "FCam"));
  cam->SetTarget(ship);
  Vector3 c;
  ship->GetCenterPos(c);
  // Measured from the ship's centre, which need not be its position, so f is worked out again and
  // only has to be near 0.5. The checks below compare against this f.
  const float f = cFXABFakeLimit::Depth(Vector3().Sub(c, limit->centre).Length());
  ASSERT_NEAR(f, 0.5f, 0.05f);
  // Fixes the random draws, so the same bolts start on each run.
  SeedRandom(3);
  Run(3, 0.05f);
  EXPECT_FLOAT_EQ(cam->QuakeFactor, f * gvFXABFakeLimitQuakeFactor.value);
  EXPECT_FLOAT_EQ(cam->QuakeTime, gvFXABFakeLimitQuakeTime.value);
  EXPECT_EQ(ship->GetModel()->GetRenderEffect(), 6);
  float tint = 0;
  ship->GetModel()->GetRenderEffectParam(0, &tint);
  EXPECT_NEAR(tint, cFXABFakeLimit::Tint(f), 1e-5f);
  EXPECT_FLOAT_EQ(limit->wall.GetAlpha(), f);
  int drawn = 0;
  for (int b = 0; b < cFXABFakeLimit::kBolts; ++b) drawn += limit->boltTrails[b].IsActive();
  EXPECT_GT(drawn, 0) << "bolts started and drawn";
  EXPECT_TRUE(limit->glows.IsVisible());
  // Out of the band again: the tint goes.
  ship->SetPos(Vector3{0, 0, -(r - w / 2) + 1000});
  // The ship now stands 1000 units from the limit's centre, well inside the band's inner edge.
  Run(1, 0.05f);
  EXPECT_EQ(ship->GetModel()->GetRenderEffect(), 0);
  EXPECT_FLOAT_EQ(limit->wall.GetAlpha(), 0);
}

TEST_F(MapFXTest, BuoysBlinkOnlyWithAController) {
  Dummy("DM_Element_OrbitBoya0_00");
  Build();
  EXPECT_TRUE(All<cFXOrbitBoya>().empty()) << "no controller: no buoys at all";
}

// A buoy's place comes from the two digits at the end of its name, the first times 8 plus the
// second: 0_17 goes to 1 x 8 + 7 = 15 and 2_21 to 17. The digit before the underscore is its kind.
// A first digit of 9 is out of range and makes no buoy.
TEST_F(MapFXTest, TheControllerDrivesItsColumnsAndTheLaterDuplicate) {
  Dummy("DM_Element_OrbitBoyaController");
  Dummy("DM_Element_OrbitBoya0_00", Vector3{0, 0, 100});
  Dummy("DM_Element_OrbitBoya1_00", Vector3{0, 0, 200});
  Dummy("DM_Element_OrbitBoya0_17", Vector3{0, 0, 300});
  Dummy("DM_Element_OrbitBoya2_21", Vector3{0, 0, 400});
  Dummy("DM_Element_OrbitBoya0_95", Vector3{0, 0, 500});
  Build();
  cFXOrbitBoyaController* controller = One<cFXOrbitBoyaController>();
  ASSERT_NE(controller, nullptr);
  // Four of the five count here: the replaced buoy of place 0 is still an element, though the
  // controller no longer points to it.
  EXPECT_EQ(All<cFXOrbitBoya>().size(), 4u) << "the column 9 buoy is a plain element";
  EXPECT_TRUE(log.Contains("out of range"));
  cFXOrbitBoya* later = controller->buoys[0];
  ASSERT_NE(later, nullptr);
  Vector3 p;
  later->GetPos(p);
  EXPECT_FLOAT_EQ(p.z, 200) << "the later buoy of a place replaces the earlier";
  EXPECT_FLOAT_EQ(controller->phases[0], 1);
  // Row 0 starts at 1 and row 7 at 0.125, which fits equal steps of an eighth, so the rows blink
  // one after another.
  EXPECT_FLOAT_EQ(controller->phases[7], 0.125f);
  Run(1, 0.05f);
  EXPECT_EQ(later->light.GetActiveCount(), 2);
  EXPECT_EQ(controller->buoys[2 * 8 + 1]->light.GetActiveCount(), 0) << "kind 2 stays dark";
  // With the later buoy and places 15 and 17 left out, the one that remains is the earlier buoy of
  // place 0.
  for (cFXOrbitBoya* b : All<cFXOrbitBoya>())
    if (b != later && b != controller->buoys[15] && b != controller->buoys[17]) {
      EXPECT_EQ(b->light.GetActiveCount(), 0) << "the replaced buoy no longer blinks";
    }
}

// The nine controllers and their main element of the sample's layout.
void ControllerDummies() {
  gMundo->AddDummy(WorldDummy::FromValues("DM_Element_MentalControllerMainFX", Vector3{0, 0, 0}, Vector3{0, 0, 0}));
  for (int i = 0; i < 9; ++i) {
    const std::string name = "DM_Element_MentalController_" + std::to_string(i);
    // Steps of 0.7 radians end at 5.6 for the ninth, short of the full turn of 6.28, so no two
    // stand at one spot.
    const float a = i * 0.7f;
    gMundo->AddDummy(WorldDummy::FromValues(name.c_str(), Vector3{1500 * std::cos(a), 0, 1500 * std::sin(a)},
                                            Vector3{0, a, 0}));
  }
}

// The act is saved before the build, because the act decides which kinds of controller are made.
// Returns the global hub, null if none was built, which the callers check.
cFXMentalControllerMain* MapFXTest::ThirdMurderHub() {
  SaveVarSet("GameAct", "3rdMurder");
  ControllerDummies();
  Build();
  return MentalControllerMainFX;
}

TEST_F(MapFXTest, TheStoryActChoosesTheControllersPhase) {
  // The names are matched with their case: "epilogue" gives 0. The status changes the phase only
  // together with the Epilogue, and of the values tried only "1" leads to phase 5.
  const struct {
    const char *act, *status;
    int phase;
  } kCases[] = {{nullptr, nullptr, 0}, {"Prologue", nullptr, 1}, {"1stMurder", nullptr, 2},
                {"2ndMurder", nullptr, 3}, {"3rdMurder", nullptr, 4}, {"Epilogue", nullptr, 4},
                {"Epilogue", "1", 5}, {"Epilogue", "2", 4}, {"epilogue", "1", 0}, {"Interlude", nullptr, 0}};
  for (const auto& c : kCases) {
    // Both variables are cleared for every row, otherwise the status of one Epilogue row would
    // carry over into the next.
    SaveVarDelPrefix("GameAct");
    SaveVarDelPrefix("Press.MentalControllerStatus");
    if (c.act) SaveVarSet("GameAct", c.act);
    if (c.status) SaveVarSet("Press.MentalControllerStatus", c.status);
    EXPECT_EQ(MentalControllerPhase(), c.phase) << (c.act ? c.act : "(none)") << " " << (c.status ? c.status : "");
  }
}

TEST_F(MapFXTest, TheSecondMurderRunsFourStreamsBetweenTheLastFourMachines) {
  SaveVarSet("GameAct", "2ndMurder");
  ControllerDummies();
  Dummy("DM_Element_MentalController_12");
  Build();
  ASSERT_NE(MentalControllerMainFX, nullptr);
  cFXMentalControllerMain* main = MentalControllerMainFX;
  ASSERT_TRUE(main->Ready()) << log.All();
  EXPECT_TRUE(log.Contains("MentalController_12: its number is not 0 to 8"));
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(main->controllers[i], nullptr);
    // Working machines and idle ones are different classes, so the cast tells them apart; the kind
    // string must agree with it.
    const bool working = dynamic_cast<cFXMentalController*>(main->controllers[i]) != nullptr;
    EXPECT_EQ(working, i >= 5) << "controller " << i;
    EXPECT_STREQ(main->controllers[i]->GetKind(), i >= 5 ? "MentalController1" : "MentalController2");
  }
  for (int s = 0; s < 8; ++s) EXPECT_EQ(main->levels[s], s < 4 ? 1.0f : 0.0f) << "stream " << s;

  Run(30, 0.05f);
  int shown = 0;
  for (const cFXMentalControllerMain::Data& d : main->trips) {
    if (!d.shown) continue;
    ++shown;
    EXPECT_LT(d.stream, 4) << "streams 4 to 7 stay dark";
  }
  EXPECT_GT(shown, 0);

  // An overloaded network turns every new trip red.
  main->activityFactor = 2.92f;
  // Pushes each trip far past its end, so the next update starts it anew and picks its colour
  // under the raised factor.
  for (cFXMentalControllerMain::Data& d : main->trips) d.u = 10;
  Run(1, 0.05f);
  // The shift binds tighter than the mask, so this takes bits 16 to 23, the red byte.
  for (const cFXMentalControllerMain::Data& d : main->trips) ASSERT_GE(d.color >> 16 & 0xFF, 220u);
}

TEST_F(MapFXTest, TheThirdMurderGlowsSteadily) {
  cFXMentalControllerMain* main = ThirdMurderHub();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->phase, 4);
  Run(1, 0.05f);
  Vector3 p;
  unsigned color = 0;
  EXPECT_FALSE(main->glow.GetParticle(0, &p, nullptr, nullptr, &color, nullptr)) << "the first update draws up a pulse";
  Run(1, 0.05f);
  ASSERT_TRUE(main->glow.GetParticle(0, &p, nullptr, nullptr, &color, nullptr));
  // 255 - 177.6 = 77.4, cut to 77. The top byte falls as the intensity rises, since it holds
  // transparency.
  EXPECT_EQ(color >> 24, 77u) << "intensity 0.8: 255 - 222 x 0.8";
}

TEST_F(MapFXTest, ATripsDataParticleShowsOnlyNearItsEnds) {
  cFXMentalControllerMain* main = ThirdMurderHub();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->Ready()) << log.All();
  // Compares the particle of each shown trip with the trip's progress u: lit below 0.4 and above
  // 0.8, hidden between. The count of hidden ones must not be 0, or the rule for the middle would
  // pass untested.
  auto check = [&](const char* when) {
    int underWay = 0;
    for (int k = 0; k < cFXMentalControllerMain::kData; ++k) {
      const cFXMentalControllerMain::Data& d = main->trips[k];
      // A trip started in the last update is not drawn yet.
      if (!d.shown || d.u == 0) continue;
      Vector3 p;
      const bool lit = main->data.GetParticle(k, &p, nullptr, nullptr, nullptr, nullptr);
      EXPECT_EQ(lit, d.u < 0.4f || d.u > 0.8f) << when << ": trip " << k << " at " << d.u;
      underWay += !lit;
    }
    EXPECT_GT(underWay, 0) << when;
  };
  Run(40, 0.05f);
  check("seen");
  // Hidden and seen again: under way the particles stay hidden.
  gvR_SplitScreen = 0;
  // Hiding the models is not enough: the hub also shows by the eye's distance alone, so the eye is
  // moved out of reach too.
  g_World->SetPlayerCamPos(0, Vector3{1e6f, 0, 0});
  Run(3, 0.05f);
  EXPECT_EQ(main->data.GetActiveCount(), 0);
  gvR_SplitScreen = 1;
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  // Checked after each of the 30 frames, as a particle wrongly lit on return might be put right a
  // frame later.
  for (int f = 0; f < 30; ++f) {
    Run(1, 0.05f);
    check("seen again");
  }
}

TEST_F(MapFXTest, WithItsControllersOutOfSightTheHubShowsByTheEyesDistanceAlone) {
  cFXMentalControllerMain* main = ThirdMurderHub();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->Ready()) << log.All();
  gvR_SplitScreen = 0; // no model is drawn, so no controller is seen
  // The reach is 4000 across the ground from the top point, above the hub.
  const struct {
    float eyeX;
    bool shown;
  } steps[] = {{1e6f, false}, {1e6f, false}, {3990, true}, {3990, true}, {4010, false}, {4010, false}, {0, true}};
  for (const auto& step : steps) {
    g_World->SetPlayerCamPos(0, Vector3{step.eyeX, 9000, 0});
    Run(1, 0.05f);
    EXPECT_EQ(main->active, step.shown) << "eye at " << step.eyeX;
    if (!step.shown) {
      EXPECT_EQ(main->data.GetActiveCount(), 0) << "eye at " << step.eyeX;
    }
  }
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
}

TEST_F(MapFXTest, TheEpilogueLeavesBrokenMachinesAndNoStreams) {
  SaveVarSet("GameAct", "Epilogue");
  SaveVarSet("Press.MentalControllerStatus", "1");
  ControllerDummies();
  Build();
  EXPECT_EQ(MentalControllerMainFX, nullptr);
  // Nine machines, one for each dummy, and no hub: status "1" selects phase 5, where the damaged
  // kind replaces both others.
  std::vector<cFXMentalControllerDamage*> broken = All<cFXMentalControllerDamage>();
  ASSERT_EQ(broken.size(), 9u);
  ASSERT_TRUE(broken[0]->Ready()) << log.All();
  EXPECT_EQ(broken[0]->smokeCount, 1);
  EXPECT_EQ(broken[0]->flashCount, 2);
  Run(40, 0.05f);
  EXPECT_GT(broken[0]->smoke.GetActiveCount(), 0);
  EXPECT_GT(broken[0]->flash.GetActiveCount(), 0);
}

TEST_F(MapFXTest, AnEmptyControllerSlotLeavesItsStreamsDark) {
  SaveVarSet("GameAct", "3rdMurder");
  gMundo->AddDummy(WorldDummy::FromValues("DM_Element_MentalControllerMainFX", Vector3{0, 0, 0}, Vector3{0, 0, 0}));
  // Slot 4 is left out on purpose. The hub must still build with a null entry there and run 2 s
  // without starting a trip on that slot's streams.
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) Dummy(("DM_Element_MentalController_" + std::to_string(i)).c_str());
  Build();
  cFXMentalControllerMain* main = MentalControllerMainFX;
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->controllers[4], nullptr);
  Run(40, 0.05f);
  for (const cFXMentalControllerMain::Data& d : main->trips)
    if (d.shown) {
      EXPECT_TRUE(d.stream != 4 && d.stream != 5) << "slot 4 feeds streams 4 and 5";
    }
}

} // namespace
