/*
 * Checks the arrow that an entity can show: its list of options, what Use calls, which arrow a
 * user can reach, and how a mission arrow moves and fades. Many settings go in and out through the
 * entity's named attributes, whose return value tells whether the name and value were taken; the
 * helpers of ArrowTest wrap that. The motion test needs no world.
 */
#include "engine3d/M3DFixture.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/entities/More/ArrowIndicator.h"
#include "game/entities/WithLife.h"
#include "game/filesys/AbstractFile.h"
#include "world/WorldFixture.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> arrowUses;

// The four texts are user, owner, option label and option value, read in the order they were
// passed and joined with '|'; without an option the last two are empty.
NativeCallback recordUse("TestRecordArrowUse", [](cAbstractFile* params) {
  std::string line;
  for (int i = 0; i < 4; ++i) {
    char text[128] = "";
    params->ReadString(text, sizeof text);
    line += std::string(i ? "|" : "") + text;
  }
  arrowUses.push_back(line);
});

class ArrowTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    owner = new WithLife("Owner", 0, 0, 0);
  }
  // The last argument picks writing or reading, and the same pointer carries the value in or out.
  bool SetText(const char* name, const char* text) { return owner->GetSetString(name, &text, true); }
  std::string Text(const char* name) {
    const char* text = nullptr;
    return owner->GetSetString(name, &text, false) ? text : "<not handled>";
  }
  bool SetInt(WithLife* e, const char* name, int v) { return e->GetSetInt(name, &v, true); }
  int Int(const char* name) {
    int v = -1;
    owner->GetSetInt(name, &v, false);
    return v;
  }
  ArrowIndicator& arrow() { return owner->Arrow(); }

  WithLife* owner = nullptr;
};

TEST_F(ArrowTest, OptionsAreLabelValueTextsUpToEight) {
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(SetText("AddArrOpt", ("Label" + std::to_string(i) + ":v").c_str()));
  EXPECT_FALSE(SetText("AddArrOpt", "Ninth:v"));
  EXPECT_TRUE(log.Contains("'8' is the maximun number of options!"));
  EXPECT_EQ(Int("ArrnOpt"), 8);

  EXPECT_FALSE(SetInt(owner, "ArrnOpt", 3));
  EXPECT_TRUE(log.Contains("Owner.ArrnOpt only can be 0!"));
  EXPECT_EQ(Int("ArrnOpt"), 8) << "left as they were";
  EXPECT_TRUE(SetInt(owner, "ArrnOpt", 0));
  EXPECT_EQ(Int("ArrnOpt"), 0);

  EXPECT_FALSE(SetText("AddArrOpt", "NoSeparator"));
  EXPECT_TRUE(log.Contains("':' is not included as separator"));
  // With no options left, index 0 equals the count and appends. Further down index 2 is refused
  // with one option present, since it would leave a gap at 1.
  EXPECT_TRUE(SetText("ArrOpt0", "Go:north")) << "the next index adds";
  EXPECT_TRUE(SetText("ArrOpt0", "Go:south")) << "a present one is replaced";
  EXPECT_FALSE(SetText("ArrOpt0", "Stay")) << "a replacement needs ':' too";
  EXPECT_FALSE(SetText("ArrOpt2", "Far:away"));
  EXPECT_EQ(Text("ArrOpt0"), "Go:south");
  EXPECT_EQ(Text("ArrOpt5"), "");

  // Three options wrap both ways; one stays.
  SetText("AddArrOpt", "B:2");
  SetText("AddArrOpt", "C:3");
  EXPECT_TRUE(SetInt(owner, "ArriOpt", 2));
  arrow().NextOption();
  EXPECT_EQ(arrow().CurrentOption(), 0);
  arrow().PrevOption();
  EXPECT_EQ(arrow().CurrentOption(), 2);
  EXPECT_FALSE(SetInt(owner, "ArriOpt", 3));
  EXPECT_EQ(Int("ArriOpt"), 2);
  arrow().ClearOptions();
  arrow().AddOption("Only:1");
  arrow().NextOption();
  EXPECT_EQ(arrow().CurrentOption(), 0);
}

TEST_F(ArrowTest, UseCallsUseOrViewWithTheCurrentOptionSplit) {
  WithLife* user = new WithLife("User", 0, 0, 0);
  arrowUses.clear();
  SetText("UseFunc", "!TestRecordArrowUse");
  arrow().ArrowCanUse = true;
  arrow().Use(user);
  // The split is at the first ':' alone, so the value keeps its own and arrives as Laser:2.
  arrow().AddOption("Buy:Laser:2");
  arrow().Use(user);
  // With this off, Use turns to ViewFunc instead of UseFunc, so the third call records nothing and
  // two uses remain.
  arrow().ArrowCanUse = false;
  arrow().Use(user) /* ViewFunc is unbound */;
  ASSERT_EQ(arrowUses.size(), 2u);
  EXPECT_EQ(arrowUses[0], "User|Owner||");
  EXPECT_EQ(arrowUses[1], "User|Owner|Buy|Laser:2");
  arrowUses.clear();
}

TEST_F(ArrowTest, TeamsAndConesByName) {
  struct Case {
    const char* attribute;
    const char* written;
    bool taken;
    const char* read;
  } cases[] = {
      {"TgType", "KILLER", true, "killer"}, {"TgType", "Blue", true, "blue"},   {"TgType", "purple", false, "blue"},
      {"ConeStatus", "ALERT", true, "alert"}, {"ConeStatus", "calm", false, "alert"},
  };
  // The rows build on each other: a refused write must leave the value of the row before. Case is
  // ignored on writing, and the name reads back in lower case.
  for (const Case& c : cases) {
    EXPECT_EQ(SetText(c.attribute, c.written), c.taken) << c.written;
    EXPECT_EQ(Text(c.attribute), c.read) << c.written;
  }
  EXPECT_TRUE(log.Contains("ERROR : 'purple' invalid value for Owner.TgType"));
  arrow().TgType = 4;
  EXPECT_EQ(arrow().GetTgTypeColour(), 0xFFA4A4u);
  arrow().TgType = 9;
  EXPECT_EQ(Text("TgType"), "<unknow>");
  EXPECT_EQ(arrow().GetTgTypeColour(), 0xFFFFFFu);
  double fov = 90;
  EXPECT_TRUE(owner->GetSetFloat("ConeFOV", &fov, true));
  EXPECT_NEAR(arrow().ConeFOV, 1.5707963f, 1e-6f);
}

TEST_F(ArrowTest, TheNearestReachableArrowInFrontIsChosen) {
  auto* user = new WithLife("User", 0, 0, 0);
  auto* farther = new WithLife("Farther", 170, 0, 0);
  auto* nearer = new WithLife("Nearer", 140, 0, 0);
  // With radii of 10 the gap is the distance less 20: 120 to Nearer and 150 to Farther. A reach of
  // 120 is then just too short for Nearer.
  for (WithLife* e : {user, farther, nearer}) e->Sphere().SetRadius(10);
  for (WithLife* e : {farther, nearer}) SetInt(e, "ArrowCanUse", 1);
  const float facingX = -kPi / 2;  // looking along +x
  EXPECT_EQ(FindArrowTarget(user, facingX), nearer);
  EXPECT_TRUE(nearer->Arrow().selected);
  EXPECT_FALSE(farther->Arrow().selected);
  float gap = 0;
  EXPECT_TRUE(CanUseArrow(user, nearer, facingX, 200, &gap, false, true));
  EXPECT_FLOAT_EQ(gap, 120);
  EXPECT_FALSE(CanUseArrow(user, nearer, facingX, 120, &gap, false, true)) << "the reach is exclusive";
  EXPECT_EQ(FindArrowTarget(user, kPi / 2), nullptr) << "both lie behind";
  EXPECT_TRUE(nearer->Arrow().IsRequested()) << "within the view radius the arrow shows";
  EXPECT_FALSE(CanUseArrow(user, user, facingX, 200, nullptr, false, false));
}

TEST(ArrowMotion, AMissionArrowDropsInAndFlashesEveryTwoThirdsOfASecond) {
  EXPECT_FLOAT_EQ(ArrowDropHeight(0), 300);
  EXPECT_FLOAT_EQ(ArrowDropHeight(1), 0);
  EXPECT_GT(ArrowDropHeight(0.5f), ArrowDropHeight(0.75f));

  LogCapture log;
  ArrowFlash flash;
  flash.Attach(nullptr, "Models/Misc/BMMission/BMMission");
  EXPECT_TRUE(log.Contains("no node DOB_BMMission_Glow")) << "no glow: logged, not fatal";
  CEngModel model;
  int flashes = 0;
  // Twenty steps of 0.1 cover 2.0 s. The first step past two thirds of a second ends at 0.7, and
  // counting afresh from there gives 1.4; a third flash would come at 2.1.
  for (int i = 0; i < 20; ++i) flashes += flash.Emit(model, 0.1f) ? 1 : 0;
  EXPECT_EQ(flashes, 2) << "at 0.7 s and 1.4 s";
}

TEST_F(ArrowTest, AMissionArrowFadesInOverAQuarterSecond) {
  SampleModelsFolder folder;
  SetInt(owner, "ArrowCanMission", 1);
  world().Update(0.05f);
  ASSERT_TRUE(arrow().HasMissionModel()) << log.All();
  const float dropY = arrow().GetShownPos().y;
  EXPECT_GT(dropY, 150);
  // The first update left the arrow more than halfway up its 300 drop; five more of 0.05 s cover
  // the quarter second.
  for (int i = 0; i < 5; ++i) world().Update(0.05f);
  EXPECT_FLOAT_EQ(arrow().GetFade(), 1);
  EXPECT_NEAR(arrow().GetShownPos().y, owner->GetViewOffset().y, 5.01f) << "down, bobbing by 5";
  SetInt(owner, "ArrowCanMission", 0);
  for (int i = 0; i < 6; ++i) world().Update(0.05f);
  EXPECT_FALSE(arrow().HasMissionModel()) << "faded out, the model goes";
  // The sample folder is local and goes before TearDown runs, so the world and then the loaded
  // models are released here first. The null keeps later code from reaching the deleted world.
  delete g_World;
  g_World = nullptr;
  models_delete_all();
}

} // namespace
