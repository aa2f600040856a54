/*
 * Checks what the world derives from the named dummies of a map: searches by pattern, debug
 * drawing, floors with their links, and the nearest members of named entity lists. The fixture
 * fills the global engine world with two spawn dummies, two floor switches and two links before
 * the game world starts, and deletes it after the game world has been torn down. The last test
 * stands outside the fixture and loads its dummies from an ini file beside the map.
 */
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/filesys/Packs.h"
#include "game/world/NamedEntityList.h"
#include "game/world/WorldGVars.h"
#include "support/TempDir.h"
#include "world/WorldFixture.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// Takes the yaw in degrees for readability; the dummy itself stores radians, so 90 becomes kPi /
// 2.
void AddDummy(const char* name, const Vector3& p, float yawDegrees = 0) {
  gMundo->AddDummy(WorldDummy::FromValues(name, p, Vector3{0, yawDegrees * kPi / 180, 0}));
}

// Dummies must be in the engine world before the world reads its floors.
class DummyWorldTest : public WorldTest {
protected:
  void SetUp() override {
    gMundo = new CMundo;
    AddDummy("DM_Spawn_01", Vector3{1, 2, 3}, 90);
    AddDummy("DM_2DMapSwitchA", Vector3{0, 1000, 0});
    AddDummy("DM_spawn_02", Vector3{4, 5, 6});
    AddDummy("DM_2DMapSwitchB", Vector3{0, 500, 0});
    AddDummy("DM_2DMapLinkUpB_1", Vector3{10, 520, 30}, 45);
    AddDummy("DM_2DMapLinkUpB_2", Vector3{900, 520, 0});
    WorldTest::SetUp();
  }
  void TearDown() override {
    // The game world goes first, while the engine world it was set up with still exists.
    WorldTest::TearDown();
    delete gMundo;
    gMundo = nullptr;
  }
  std::string Search(const char* pattern, bool wildcards) {
    // The search hands out no handle: its position is kept behind these two calls, so a new start
    // replaces the search before it.
    StartDummySearch(pattern, wildcards);
    std::string names;
    char name[64];
    Vector3 p;
    float angles[2];
    bool flag;
    while (NextDummySearch(name, sizeof name, &p, angles, &flag)) names += std::string(names.empty() ? "" : " ") + name;
    return names;
  }
};

TEST_F(DummyWorldTest, DummySearchInMapOrder) {
  EXPECT_EQ(Search("DM_Spawn*", true), "DM_Spawn_01 DM_spawn_02") << "wildcards ignore case, in map order";
  EXPECT_EQ(Search("dm_spawn_01", false), "DM_Spawn_01");
  // Without wildcards the whole name has to match, though not its case, so a mere prefix finds
  // nothing. An empty pattern matches from the first dummy on.
  EXPECT_EQ(Search("DM_Spawn", false), "");
  EXPECT_EQ(Search("", false).substr(0, 11), "DM_Spawn_01");
  // The question mark stands for one character and the brackets for one of a set; the two LinkUp
  // dummies do not fit.
  EXPECT_EQ(Search("DM_2DMap?witch[AB]", true), "DM_2DMapSwitchA DM_2DMapSwitchB");

  StartDummySearch("DM_Spawn_01", false);
  char name[64] = "untouched";
  Vector3 p{-1, -1, -1};
  float angles[2] = {0, 0};
  bool flag = false;
  ASSERT_TRUE(NextDummySearch(name, sizeof name, &p, angles, &flag));
  EXPECT_EQ(p.z, 3);
  EXPECT_NEAR(angles[1], kPi / 2, 1e-5);
  EXPECT_TRUE(flag);
  std::string before = name;
  EXPECT_FALSE(NextDummySearch(name, sizeof name, &p, angles, &flag));
  EXPECT_FALSE(NextDummySearch(name, sizeof name, &p, angles, &flag)) << "and again after the end";
  EXPECT_EQ(before, name) << "the outputs stay as they were";
  EXPECT_EQ(p.z, 3);

  // The iteration does not outlive the engine world.
  StartDummySearch("", false);
  // The search was started on the world deleted here, so the next call must end it instead of
  // following its dummies. TearDown deletes the replacement.
  delete gMundo;
  gMundo = new CMundo;
  EXPECT_FALSE(NextDummySearch(name, sizeof name, &p, angles, &flag));
}

// ShowDummy names the dummies to show: a red wire sphere each (wider
// outdoors) and a red line up to the top of the floor's box (a map without a
// floor: the wide box around the origin, 10000 high).
TEST_F(DummyWorldTest, ShowDummyDrawsTheMatchingDummies) {
  DebugLines lines;
  DrawDummies();
  EXPECT_TRUE(DebugLines::All().empty()) << "nothing while the pattern is empty";
  gvShowDummy.value.Assign("dm_spawn*");
  for (int outdoor : {1, 0}) {
    // The outdoor setting is global, so it is put back right after drawing, before any check.
    const int saved = gvIsMapOutDoor.value;
    gvIsMapOutDoor.value = outdoor;
    DebugLines::All().clear();
    DrawDummies();
    gvIsMapOutDoor.value = saved;
    int up = 0;
    float farthest = 0;
    int red = 0;
    for (const auto& l : DebugLines::All()) {
      // The mask drops the top byte, so only the colour itself is compared.
      red += (l.color & 0xFFFFFF) == 0xFF0000u;
      // The upward lines are picked out by their vertical course and their end at exactly 10000;
      // everything else counts as part of the spheres.
      if (l.to.y == 10000 && l.from.x == l.to.x && l.from.z == l.to.z) {
        ++up;
        EXPECT_EQ(l.color & 0xFFFFFF, 0xFF0000u);
      }
      const float dx = l.to.x - 4, dy = l.to.y - 5, dz = l.to.z - 6;
      if (l.to.y != 10000) farthest = std::fmax(farthest, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    EXPECT_EQ(up, 2) << "one line for each of the two spawn dummies";
    EXPECT_GT(red, 40) << "red wire spheres (their axes in the axis colours)";
    // The distance is measured from the second dummy at (4, 5, 6). The first lies at (1, 2, 3),
    // about 5.2 away, so its sphere reaches up to the radius plus 5.2: about 755 outdoors and 135
    // indoors.
    EXPECT_NEAR(farthest, outdoor ? 750 + 6 : 130 + 6, 8) << outdoor;
  }
  // The pattern is global too; left set, it would make later tests draw dummies.
  gvShowDummy.value.Assign("");
}

TEST_F(DummyWorldTest, FloorsFromTheMapsSwitchDummies) {
  const MapFloors& floors = world().Floors();
  // Two switch dummies at heights 500 and 1000 give three floors: one below B, B itself and A on
  // top. GetFloor counts from 1 while Level counts from 0, so height 700 is floor 2 and Level(1).
  ASSERT_EQ(floors.Count(), 3);
  EXPECT_STREQ(floors.Level(1).name, "B") << "sorted by height";
  EXPECT_EQ(floors.GetFloor(400), 1);
  EXPECT_EQ(floors.GetFloor(700), 2);
  EXPECT_EQ(floors.GetFloor(5000), 3);
  // The points lie on floors 2 and 3. One floor of difference adds 200000 to the straight distance
  // of about 707, so a point on the same floor is preferred to a closer one above or below.
  EXPECT_FLOAT_EQ(floors.Distance(Vector3{0, 600, 0}, Vector3{300, 1100, 400}), 200000 + std::sqrt(300 * 300 + 500 * 500 + 400 * 400.0f));
  const MapLevel& b = floors.Level(1);
  ASSERT_EQ(b.NUp, 2);
  // The link dummy lies at 520, but its height is replaced by that of the floor, 500, plus one.
  EXPECT_EQ(b.upPos[0].y, 501) << "links lie one unit off the floor";
  EXPECT_NEAR(b.upYaw[0], kPi / 4, 1e-5);
  EXPECT_EQ(b.NearestUpLink(Vector3{800, 500, 0}), 1);
  // Floor A has no up links, as the warning below says, yet the answer is 0. An index of 0 does
  // not prove that a link exists; NUp has to be looked at.
  EXPECT_EQ(floors.Level(2).NearestUpLink(Vector3{0, 0, 0}), 0);
  EXPECT_TRUE(log.Contains("WARNING : Dummy DM_2DMapLinkUpA* not found in Map"));
  EXPECT_TRUE(log.Contains("WARNING : Dummy DM_2DMapLinkDownB* not found in Map"));
}

TEST_F(DummyWorldTest, NamedListsAnswerFirstNearAndNum) {
  NamedEntityList* list = world().CreateEntityList("Police");
  EXPECT_EQ(list->Count(), 0);
  auto* a = new Entity("A", 0, 600, 0);   // floor 2
  auto* b = new Entity("B", 0, 1200, 0);  // floor 3
  auto* c = new Entity("C", 0, 200, 0);   // floor 1
  // Added in the order A, B, C, while First answers C: the latest member leads the list.
  for (Entity* e : {a, b, c}) e->SetEntityList("Police");
  struct Case {
    const char* var;
    int kind;
    const char* text;
    int number;
  } cases[] = {
      {"Num", NamedEntityList::kInt, nullptr, 3}, {"num", NamedEntityList::kInt, nullptr, 3},
      {"First", NamedEntityList::kText, "C", 0},  {"NearA", NamedEntityList::kText, "C", 0},
      {"nearB", NamedEntityList::kText, "A", 0},  {"NearNobody", NamedEntityList::kText, "", 0},
      {"Near", NamedEntityList::kText, "", 0},    {"OnDeath", NamedEntityList::kNotHandled, nullptr, 0},
  };
  for (const Case& k : cases) {
    const char* text = nullptr;
    double number = 0;
    int integer = -1;
    EXPECT_EQ(list->GetSetVar(k.var, false, &text, &number, &integer), k.kind) << k.var;
    if (k.text) {
      EXPECT_STREQ(text, k.text) << k.var;
    }
    if (k.kind == NamedEntityList::kInt) {
      EXPECT_EQ(integer, k.number) << k.var;
    }
  }
  const char* text = nullptr;
  // The type asked for is told by which pointers are given; a number is not turned into text.
  EXPECT_EQ(list->GetSetVar("Num", false, &text, nullptr, nullptr), NamedEntityList::kNotHandled)
      << "Num asked as text";
  float distance = 0;
  EXPECT_EQ(list->GetNearest(Vector3{0, 200, 0}, c, &distance), a);
  // Here a floor of difference counts as 20000 squared inside the root, unlike the 200000 added by
  // the floors' own Distance.
  EXPECT_FLOAT_EQ(distance, std::sqrt(400.0f * 400 + 400000000.0f));
  EXPECT_EQ(list->GetNearest(Vector3{0, 1200, 0}, a, &distance), b);
  const char* handler = "!NoSuchCallback";
  EXPECT_EQ(list->GetSetVar("ondeath", true, &handler, nullptr, nullptr), NamedEntityList::kText);

  // A second list of a used name is warned about and not found by name.
  NamedEntityList* twin = world().CreateEntityList("Police");
  EXPECT_NE(twin, list);
  EXPECT_EQ(world().GetEntityList("Police"), list);
  EXPECT_TRUE(log.Contains("CHashTable3: Symbol already defined: 'Police'"));
  a->Delete();
  // The count is read only after a world update has followed the deletion.
  world().Update(0.01f);
  EXPECT_EQ(list->Count(), 2);
}

TEST(WorldDummies, AdditionalDummiesFileBesideTheMap) {
  LogCapture log;
  ScopedTempDir dir;
  std::filesystem::create_directory(dir.File("Map"));
  // As in the game without Data.packed: files come from the disk.
  OpenPackFile("Data", "", 0);
  WriteWholeFile(dir.File("Map/MoreDummies.ini"),
                 "[DM_Extra_01]\nPos = 1 2 3\nRot = 0 90 0\n[Extra]\n[DM_Extra_01]\nPos = 7 8 9\n");
  CMundo mundo;
  // No model file is written, and the dummies beside it are read all the same.
  mundo.LoadFloor("Map/Map3D.m3d", Vector3{1, 1, 1});
  ASSERT_NE(mundo.GetFirstDummy(), nullptr);
  // Neither a duplicate nor an unexpected name is dropped; both are only warned about, so three
  // sections give three dummies in file order.
  ASSERT_EQ(mundo.GetFirstDummy()->CountChain(), 3);
  WorldDummy* first = mundo.GetFirstDummy();
  EXPECT_STREQ(first->Name.Str(), "DM_Extra_01");
  EXPECT_EQ(first->Position.z, 3);
  EXPECT_NEAR(first->Rotation.y, kPi / 2, 1e-5);
  EXPECT_TRUE(log.Contains("WARN: Additional World Dummy: Extra"));
  EXPECT_TRUE(log.Contains("WARN: duplicated World Dummy: DM_Extra_01"));
  EXPECT_TRUE(log.Contains("Additional World Dummies: 3"));
  // The dummy the search is called on has the same name but is not the answer; the later duplicate
  // is.
  EXPECT_EQ(first->Find("dm_extra_01", false, false), first->Next->Next);
  EXPECT_EQ(first->Find("dm_extra_01", true, true), nullptr);
  ClosePacks();
}

} // namespace
