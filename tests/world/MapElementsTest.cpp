/*
 * Checks how dummies named after an element kind become map elements, and how scripts show, hide
 * and list them. Each test builds the elements from the fixture's dummies by CreateElements, which
 * works once a level, and then looks them up by kind and place. The newest element is the root of
 * the list, so the expected indexes run against the order of creation. Callbacks reach the world
 * through script calls, and a global vector records what they receive.
 */
#include "engine3d/M3DFixture.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/filesys/AbstractFile.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/MapElement.h"
#include "world/WorldFixture.h"

#include <string>
#include <vector>

namespace {

struct ElementSeen {
  std::string kind;
  float values[5];
};
std::vector<ElementSeen> recordedElements;

// Parameters are taken in the order they were passed: the kind, then five floats, which are the
// position in values 0 to 2 and two angles with the yaw last.
void RecordElement(cAbstractFile* params) {
  ElementSeen e;
  char kind[128] = "";
  params->ReadString(kind, sizeof kind);
  e.kind = kind;
  params->Read(e.values, sizeof e.values);
  recordedElements.push_back(e);
}
NativeCallback recordElement("TestRecordElement", RecordElement);

// A map with two fans, a mental controller and two buoys (families that build
// their own elements), a lens flare and two dummies that name no usable kind.
class MapElementsTest : public WorldTest {
protected:
  void SetUp() override {
    // The engine world and its dummies must stand before WorldTest::SetUp, which starts the game
    // world on them.
    gMundo = new CMundo;
    // Angles are radians here; this yaw of 0.5 comes back as about 28.65 degrees in the last test.
    AddDummy("DM_Element_Fan_1", Vector3{0, 0, 0}, Vector3{0, 0.5f, 0});
    AddDummy("DM_Element_Fan_2", Vector3{1000, 0, 0}, Vector3{0, 0, 0});
    AddDummy("DM_Element_MentalController_1", Vector3{0, 0, 500}, Vector3{0, 0, 0});
    AddDummy("DM_Element_OrbitBoya_1", Vector3{0, 0, 600}, Vector3{0, 0, 0});
    AddDummy("DM_Element_OrbitBoya_2", Vector3{0, 0, 700}, Vector3{0, 0, 0});
    AddDummy("DM_Element_FXLensFlare_1", Vector3{0, 900, 0}, Vector3{0, 0, 0});
    AddDummy("DM_Element_", Vector3{0, 0, 0}, Vector3{0, 0, 0});
    // 130 letters exceed what a kind may hold, so the name is refused with a warning instead of
    // being cut to a shorter kind.
    AddDummy(("DM_Element_" + std::string(130, 'K') + "_1").c_str(), Vector3{0, 0, 0}, Vector3{0, 0, 0});
    WorldTest::SetUp();
  }
  void TearDown() override {
    WorldTest::TearDown();
    delete gMundo;
    gMundo = nullptr;
    // The models are released last, once the world whose elements used them has been torn down.
    models_delete_all();
  }
  static void AddDummy(const char* name, const Vector3& p, const Vector3& angles) {
    gMundo->AddDummy(WorldDummy::FromValues(name, p, angles));
  }
  // A radius of 1 tells the two fans apart, as they stand 1000 units from each other. The result
  // is null when no fan is that near.
  MapElement* Fan(float x) { return world().Elements().FindNear("Fan", Vector3{x, 0, 0}, 1); }
  // Goes through the script function rather than the element list, so the order and types of the
  // parameters are tested as well.
  static void Activate(const char* kind, const Vector3& p, float radius, int show) {
    cPy_Function call;
    ASSERT_TRUE(call.SetFunc("!MapElementsActivate"));
    call.AddParamString(kind);
    call.AddParamFloat(p.x);
    call.AddParamFloat(p.y);
    call.AddParamFloat(p.z);
    call.AddParamFloat(radius);
    call.AddParamInt(show);
    call.Execute();
  }
  static int Occurrences(const std::string& all, const std::string& part) {
    int n = 0;
    for (size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1)) ++n;
    return n;
  }

  // As a member it exists before SetUp and until after TearDown, so the sample models can be found
  // for the whole test.
  SampleModelsFolder folder;
};

TEST_F(MapElementsTest, DummiesBecomeElementsOnceALevel) {
  MapElements& elements = world().Elements();
  ASSERT_TRUE(elements.CreateElements());
  // Of the eight dummies, the two buoys and the two with unusable names add nothing.
  EXPECT_EQ(elements.Count(), 4) << "two fans, the flare and the controller; buoys need a controller";
  MapElement* fan = Fan(0);
  ASSERT_NE(fan, nullptr) << log.All();
  ASSERT_TRUE(fan->Model().HasModel());
  EXPECT_GE(fan->Model().FindNode("Blades"), 0) << "Models/Elements/Fan/Fan.m3d";
  EXPECT_GE(fan->Model().FindAnim("Loop"), 0) << "its loop is loaded and played";
  ASSERT_NE(Fan(1000), nullptr);
  // The controller's dummy says MentalController, but the element built for it by its family has
  // the kind MentalController2.
  EXPECT_STREQ(elements.GetRoot()->GetKind(), "MentalController2") << "the families come after the main pass";
  EXPECT_STREQ(elements.GetRoot()->next->GetKind(), "") << "newest first: the lens flare has no kind";
  EXPECT_FALSE(elements.GetRoot()->next->Model().HasModel());

  const std::string all = log.All();
  EXPECT_EQ(Occurrences(all, "names no element kind"), 1);
  EXPECT_TRUE(log.Contains("World Dummy name too long: DM_Element_KKKK")) << "an over-long kind makes no element";

  EXPECT_FALSE(elements.CreateElements()) << "a second build is refused";
  EXPECT_TRUE(log.Contains("exist already"));
  EXPECT_EQ(elements.Count(), 4);
}

TEST_F(MapElementsTest, ActivateShowsOrHidesTheNearestOfAKindWithinTheRadius) {
  ASSERT_TRUE(world().Elements().CreateElements());
  MapElement* far = Fan(1000);
  ASSERT_NE(far, nullptr);
  // The fan is 300 units away, so a radius of 299 misses it and 300 below just includes it. The
  // second call fails on case alone: kinds are compared exactly.
  Activate("Fan", Vector3{1000, 0, 300}, 299, 0);
  Activate("fan", Vector3{1000, 0, 0}, 10, 0);
  EXPECT_TRUE(far->Model().IsEnabled()) << "too far, or another kind: nothing changes";
  Activate("Fan", Vector3{1000, 0, 300}, 300, 0);
  EXPECT_FALSE(far->Model().IsEnabled());
  EXPECT_TRUE(Fan(0)->Model().IsEnabled());
  // A hidden element is still found, otherwise it could not be shown again.
  Activate("Fan", Vector3{1000, 0, 0}, 1, 1);
  EXPECT_TRUE(far->Model().IsEnabled());
}

TEST_F(MapElementsTest, OnlySeenElementsAnimate) {
  ASSERT_TRUE(world().Elements().CreateElements());
  CEngModel& model = Fan(0)->Model();
  float before = -1, after = -1;
  // The time is taken before the first update, so that update is the one that must leave it
  // unchanged.
  model.GetAnimTime(0, &before);
  world().Update(0.1f);
  model.GetAnimTime(0, &after);
  EXPECT_FALSE(model.IsVisible());
  EXPECT_EQ(after, before) << "culled in the last frame: the loop stays where it was";

  // Split screen counts every model as seen.
  const int split = gvR_SplitScreen.value;
  // The setting is global and is restored straight after the one update that needs it.
  gvR_SplitScreen = 1;
  world().Update(0.1f);
  gvR_SplitScreen = split;
  model.GetAnimTime(0, &after);
  EXPECT_GT(after, before);
}

TEST_F(MapElementsTest, CallElementsPassesKindPositionAndAnglesInDegrees) {
  ASSERT_TRUE(world().Elements().CreateElements());
  recordedElements.clear();
  world().Elements().CallElements("!TestRecordElement");
  // The list starts with the newest, so the controller and the flare come first, then the second
  // fan at index 2 and the first fan at index 3.
  ASSERT_EQ(recordedElements.size(), 4u);
  EXPECT_EQ(recordedElements[3].kind, "Fan");
  EXPECT_FLOAT_EQ(recordedElements[3].values[0], 0);
  EXPECT_NEAR(recordedElements[3].values[4], 0.5f * 57.29578f, 1e-3f) << "yaw in degrees";
  EXPECT_EQ(recordedElements[2].kind, "Fan");
  EXPECT_FLOAT_EQ(recordedElements[2].values[0], 1000);
  recordedElements.clear();
}

} // namespace
