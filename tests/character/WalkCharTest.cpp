/*
 * Checks the values a walking character shows to scripts: what it answers with and without a
 * class, and what it refuses. The GetSet calls return whether the name is known, not whether the
 * value was taken, so a refused value shows only in the log and in the unchanged value read back.
 * Tests of the bare character create it through the world, while MakeWalker also gives it the
 * class that WalkerClass must have made before.
 */
#include "character/WalkFixture.h"

#include "game/world/WorldGVars.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using WalkCharTest = WalkTest;

TEST_F(WalkCharTest, NewCharacterUsersAndTypeNames) {
  WalkChar* w = static_cast<WalkChar*>(g_World->CreateEntity("W", 0, 0, 0, "WalkChar"));
  EXPECT_EQ(Int(w, "UsrControl"), -1);
  EXPECT_FLOAT_EQ(Float(w, "FloorDist"), 128);
  EXPECT_FLOAT_EQ(w->Mass, 5000);
  EXPECT_FLOAT_EQ(w->GetStepPeriod(), 0.05f);
  EXPECT_TRUE(w->GetCMask() & CMASK_WALKER);
  EXPECT_TRUE(SetInt(w, "UsrControl", 0));
  // Giving the character to user 0 shortens its step from 1/20 s to 1/60 s, and -1 gives it back
  // to nobody. Tests that count steps depend on this difference.
  EXPECT_FLOAT_EQ(w->GetStepPeriod(), 1.0f / 60.0f);
  EXPECT_TRUE(SetInt(w, "UsrControl", -1));
  EXPECT_FLOAT_EQ(w->GetStepPeriod(), 0.05f);
  for (const char* type : {"WalkChar", "WithLife", "Obj", "Entity"}) EXPECT_TRUE(w->IsType(type)) << type;
  for (const char* type : {"walkchar", "WALKCHAR", "Car"}) EXPECT_FALSE(w->IsType(type)) << type;
  // Without a class it has no radius of its own, no AI and no class values.
  EXPECT_FLOAT_EQ(w->GetRadius(), 150);
  int v = 0;
  // False means that nobody answered to the name: CanFly needs a class and AIState needs an AI,
  // and this character has neither.
  EXPECT_FALSE(w->GetSetInt("CanFly", &v, false));
  EXPECT_FALSE(w->GetSetInt("AIState", &v, false));
  EXPECT_FALSE(w->GetSetInt("NoSuchAttribute", &v, false));
}

// Scripts ask with texts of their own: the whole name decides, not where
// the text lies nor its first letters.
TEST_F(WalkCharTest, TypeNamesFromScriptsCompareWhole) {
  WalkChar* w = static_cast<WalkChar*>(g_World->CreateEntity("W", 0, 0, 0, "WalkChar"));
  const struct {
    const char* name;
    bool is;
  } cases[] = {{"WalkChar", true}, {"WithLife", true}, {"Obj", true},       {"Entity", true},
               {"Walk", false},    {"WalkChars", false}, {"WithLif", false}, {"O", false},
               {"Objx", false},    {"Entit", false},    {"W", false},       {"", false}};
  for (const auto& c : cases) {
    // The copy lies at another address than the literal, so comparing pointers instead of texts
    // would fail here.
    const std::string fromScript = c.name;
    EXPECT_EQ(w->IsType(fromScript.c_str()), c.is) << c.name;
  }
  EXPECT_FALSE(w->IsType(nullptr));
}

TEST_F(WalkCharTest, BatteriesAndTheirRecharge) {
  WalkerClass();
  WalkChar* w = MakeWalker("W");
  EXPECT_TRUE(SetFloat(w, "Energy", 2.5));
  // The whole part of Energy counts the full batteries and the rest is the partly used one: 2.5
  // reads as 2 and about 0.5. After the recharge it reads 2 and 0.9999, because a full 1 would
  // already count as a third battery.
  EXPECT_EQ(Int(w, "nBatteries"), 2);
  EXPECT_NEAR(Float(w, "Battery"), 0.4999, 1e-4);
  Run(40, 0.05f);
  // The partly used battery fills up to its own top, never to a third one.
  EXPECT_NEAR(Float(w, "EnergyToRecharge"), -2.0, 1e-5);
  EXPECT_EQ(Int(w, "nBatteries"), 2);
  EXPECT_NEAR(Float(w, "Battery"), 0.9999, 1e-4);

  // Values above 1 are stored as 1; a negative Energy empties the bar.
  EXPECT_TRUE(SetFloat(w, "EnergyToRecharge", 3));
  EXPECT_FLOAT_EQ(Float(w, "EnergyToRecharge"), 1);
  EXPECT_TRUE(SetFloat(w, "Energy", -1));
  EXPECT_FLOAT_EQ(Float(w, "Energy"), 0);
  {
    // With the energy bar switched off the recharge stands still, so four frames leave the value
    // at 1.
    ScopedGVar<GVarInt, int> off(gvEnergyBarActive, 0);
    Run(0.2f, 0.05f);
    EXPECT_FLOAT_EQ(Float(w, "EnergyToRecharge"), 1);
  }
}

TEST_F(WalkCharTest, ScriptValuesThatWouldBreakTheCharacterAreRefused) {
  WalkerClass();
  WalkChar* w = MakeWalker("W");
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double value;
  } floats[] = {{"EnergyBarDecr", 1.5}, {"EnergyBarDecr", -0.1}, {"EnergyBarDecr", nan},
                {"InCtrl_Walk", nan},   {"InCtrl_HRot", inf},     {"FloorDist", nan}};
  for (const Case& c : floats) {
    SCOPED_TRACE(c.name);
    // Without clearing, the ERROR of an earlier case would satisfy the check of this one.
    log.Lines().clear();
    EXPECT_TRUE(SetFloat(w, c.name, c.value));
    EXPECT_TRUE(log.Contains("ERROR")) << log.All();
  }
  EXPECT_FLOAT_EQ(Float(w, "EnergyBarDecr"), 0.2f);
  EXPECT_FLOAT_EQ(Float(w, "InCtrl_Walk"), 0);
  EXPECT_FLOAT_EQ(Float(w, "FloorDist"), kHip);
  double x = 10, y = nan, z = 0;
  log.Lines().clear();
  // One bad component refuses the whole vector: the 10 in x is not stored either, and x reads back
  // as 0 below.
  EXPECT_TRUE(w->GetSetVector("ViewAng", &x, &y, &z, true));
  EXPECT_TRUE(w->GetSetVector("ViewPos", &x, &y, &z, true));
  EXPECT_TRUE(log.Contains("ERROR"));
  ASSERT_TRUE(w->GetSetVector("ViewAng", &x, &y, &z, false));
  EXPECT_EQ(x, 0);
  // Names the character does not know fall through; a NaN for them is not its to refuse.
  EXPECT_FALSE(SetFloat(w, "NoSuchFloat", nan));

  // The touched entity can only be let go by script.
  const char* name = "W";
  EXPECT_FALSE(w->GetSetString("CollideEntity", &name, true));
  name = "";
  EXPECT_TRUE(w->GetSetString("CollideEntity", &name, true));
}

TEST_F(WalkCharTest, FloorDistanceComesFromTheModel) {
  WalkChar* w = static_cast<WalkChar*>(g_World->CreateEntity("W", 0, 0, 0, "WalkChar"));
  w->SetModel("Models/Walker.M3D", 1, 1, 1, 0);
  EXPECT_FLOAT_EQ(w->FloorDist, kHip);
  // Lowering the model raises the floor distance by as much.
  EXPECT_TRUE(SetFloat(w, "YModelDisp", -10));
  EXPECT_FLOAT_EQ(w->FloorDist, kHip + 10);

  WalkChar* crate = static_cast<WalkChar*>(g_World->CreateEntity("Crate", 0, 0, 0, "WalkChar"));
  log.Lines().clear();
  crate->SetModel("Models/Crate.M3D", 1, 1, 1, 0);
  // Setting the same model twice shows that the missing DC_Floor is reported once and not at every
  // SetModel. The floor distance keeps its default of 128.
  crate->SetModel("Models/Crate.M3D", 1, 1, 1, 0);
  EXPECT_FLOAT_EQ(crate->FloorDist, 128);
  int warnings = 0;
  for (const LogCapture::Line& l : log.Lines()) warnings += l.text.find("DC_Floor") != std::string::npos;
  EXPECT_EQ(warnings, 1) << log.All();
}

TEST_F(WalkCharTest, ContactWithAnEntityWithoutLifeIsLoggedAndIgnored) {
  WalkerClass();
  WalkChar* w = MakeWalker("W");
  Entity* plain = g_World->CreateEntity("Plain", 0, 0, 0, "Obj");
  // The entity carries the walkers' collision mask, so it is its missing life that makes the
  // contact ignored, not a mask that differs.
  plain->SetCMask(CMASK_WALKER);
  w->OnCollide(plain, Vector3{0, 0, 0}, Vector3{1, 0, 0});
  EXPECT_TRUE(log.Contains("has no life"));
  Vector3 v;
  w->GetVel(v);
  EXPECT_EQ(v.LengthSq(), 0);
}

TEST_F(WalkCharTest, KindAIFollowsTheScriptSwitchOnlyWithAClass) {
  WalkChar* bare = static_cast<WalkChar*>(g_World->CreateEntity("Bare", 0, 0, 0, "WalkChar"));
  int parameter = 0;
  bare->WalkCharCreateKindAI(true, &parameter);
  EXPECT_EQ(bare->GetAI(), nullptr);
  WalkerClass();
  WalkChar* w = MakeWalker("W");
  w->WalkCharCreateKindAI(true, &parameter);
  ASSERT_NE(w->GetCharAI(), nullptr);
  // AIState can be read now because the AI exists; without one the same name is refused.
  EXPECT_EQ(Int(w, "AIState"), 0);
  w->WalkCharCreateKindAI(false, nullptr);
  EXPECT_EQ(w->GetAI(), nullptr);
}

} // namespace
