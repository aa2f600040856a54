/*
 * Exercises the weapon and ammo tables that scripts build through OWeap, and the network commands
 * that create missiles. Each table is made once with a fixed size, then its entries are read and
 * written by index and attribute name. FillPriority links the weapons into a ring from a global
 * text of names, and NetExec turns a command and a name into an entity in the world. Mistakes in
 * indices, orders or names are answered with None or a log line, not with a stop.
 */
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/sound/SoundSystem.h"
#include "game/world/WorldGVars.h"
#include "pyinterface/ScriptFixture.h"

#include <string>

namespace {

using OWeapModule = ScriptFixture;

TEST_F(OWeapModule, TablesAreMadeOnceAndIndicesOutsideThemAnswerNone) {
  // A size of 0 makes no table and does not use up the single chance to make one, so InitWeap(3)
  // still succeeds below.
  EXPECT_EQ(Eval("OWeap.InitWeap(0)"), "None");
  EXPECT_EQ(Eval("OWeap.GetNWeap()"), "0");
  EXPECT_EQ(Eval("OWeap.InitAmmo(0)"), "None");
  EXPECT_EQ(Eval("OWeap.GetNAmmo()"), "0");
  EXPECT_EQ(Eval("OWeap.InitWeap(3)"), "1");
  EXPECT_EQ(Eval("OWeap.InitAmmo(2)"), "1");
  EXPECT_EQ(Eval("OWeap.InitWeap(5)"), "None");
  EXPECT_EQ(Eval("OWeap.InitAmmo(5)"), "None");
  EXPECT_TRUE(log.Contains("the weapon table exists already"));
  EXPECT_TRUE(log.Contains("the ammo table exists already"));
  // The refused second calls asked for 5 entries each; the sizes from the first calls stand.
  EXPECT_EQ(Eval("(OWeap.GetNWeap(), OWeap.GetNAmmo())"), "(3, 2)");
  // Valid indices end at 2 for weapons and 1 for ammo, so 3 and 2 are the first ones outside.
  // Negative indices do not count from the end as they do in a Python list.
  struct Case {
    const char* call;
  } outside[] = {{"OWeap.GetFWeap(3, 'iNext')"},       {"OWeap.SetFWeap(-1, 'iNext', 1)"},
                 {"OWeap.GetSWeap(7, 'Name')"},        {"OWeap.SetSWeap(3, 'Name', 'X')"},
                 {"OWeap.GetFAmmo(2, 'Max')"},         {"OWeap.SetFAmmo(-5, 'Max', 1)"},
                 {"OWeap.GetSAmmo(2, 'Name')"},        {"OWeap.SetSAmmo(2, 'Name', 'X')"}};
  for (const Case& c : outside) EXPECT_EQ(Eval(c.call), "None") << c.call;
  EXPECT_TRUE(log.Contains("index outside the table of 3"));
}

TEST_F(OWeapModule, EntriesReadAndWriteByAttributeName) {
  Run("OWeap.InitWeap(2)");
  Run("OWeap.InitAmmo(1)");
  struct Case {
    const char* expression;
    const char* answer;
  } cases[] = {
      {"OWeap.SetFWeap(0, 'iNext', 2.9)", "1"},
      {"OWeap.GetFWeap(0, 'iNext')", "2.0"},
      {"OWeap.SetFWeap(0, 'upgrd05', 1)", "1"},
      {"OWeap.GetFWeap(0, 'Upgrd05')", "1.0"},
      {"OWeap.GetFWeap(0, 'Upgrd04')", "0.0"},
      {"OWeap.GetFWeap(0, 'Upgrd5')", "None"},
      {"OWeap.SetFWeap(0, 'Upgrd17', 1)", "1"},
      {"OWeap.GetFWeap(0, 'Upgrd17')", "0.0"},
      {"OWeap.SetFWeap(0, 'MinAmmo', 2.5)", "1"},
      {"OWeap.GetFWeap(0, 'minammo')", "2.5"},
      {"OWeap.GetFWeap(0, 'Speed')", "None"},
      {"OWeap.SetSWeap(1, 'Name', 'Laser')", "1"},
      {"OWeap.GetSWeap(1, 'name')", "'Laser'"},
      {"OWeap.SetSWeap(1, 'OnHit', 'Weap.Hit')", "1"},
      {"OWeap.GetSWeap(1, 'OnHit')", "'OnHit(Attacker,HitX,HitY,HitZ,Attacked)'"},
      {"OWeap.GetSWeap(0, 'OnPress')", "'OnPress(<EntityName>)'"},
      {"OWeap.GetSWeap(0, 'SetFx')", "'SetFx(<EntityName>)'"},
      {"OWeap.SetSWeap(0, 'Colour', 'x')", "None"},
      {"OWeap.SetFAmmo(0, 'Max', 100.1)", "1"},
      {"round(OWeap.GetFAmmo(0, 'Max'), 3)", "100.1"},
      {"OWeap.GetSAmmo(0, 'OnFire')", "'OnFire(<EntityName>)'"},
      {"OWeap.GetSAmmo(0, 'OnStart')", "None"},
      {"OWeap.SetSAmmo(0, 'Name', 'Cells')", "1"},
      {"OWeap.GetSAmmo(0, 'Name')", "'Cells'"},
      {"OWeap.SetSAmmo(0, 'Colour', 'x')", "<error>"},
  };
  // Attribute names ignore case, but the number in 'Upgrd05' needs both digits. GetFWeap answers a
  // float even for a whole-number attribute, so 2.9 is stored as 2 and read as 2.0. Callback
  // attributes read back as a description of their arguments, not as the function that was set. An
  // unknown text attribute gives None for a weapon but raises for ammo.
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
}

TEST_F(OWeapModule, FillPriorityChainsTheWeaponsAndFallsBackOnABadOrder) {
  // The order is a global variable shared with other tests, so its text is kept here and put back
  // at the end.
  const std::string saved = gvPriorityWeapon.Str();
  Run("OWeap.InitWeap(3)");
  Run("for i, n in enumerate(('Laser', 'Vulcan', 'Tesla')): OWeap.SetSWeap(i, 'Name', n)");
  // Blanks around the names and their case do not matter. With Laser, Vulcan and Tesla at 0, 1 and
  // 2, this order reads 2, 0, 1.
  gvPriorityWeapon.value.Assign(" tesla , LASER,Vulcan");
  Run("OWeap.FillPriority()");
  EXPECT_EQ(Eval("OWeap.GetFirstiWeap()"), "2");
  // The links form a ring 2, 0, 1 and back to 2. Listed by weapon index, the next ones are [1, 2,
  // 0] and the previous ones [2, 0, 1].
  EXPECT_EQ(Eval("[int(OWeap.GetFWeap(i, 'iNext')) for i in range(3)]"), "[1, 2, 0]");
  EXPECT_EQ(Eval("[int(OWeap.GetFWeap(i, 'iPrev')) for i in range(3)]"), "[2, 0, 1]");

  // Two names for one weapon leave another out: the default order is used.
  gvPriorityWeapon.value.Assign("Tesla, Tesla, Laser");
  Run("OWeap.FillPriority()");
  EXPECT_TRUE(log.Contains("INVALID WEAPON ORDER:\n PriorityWeapons = Tesla, Tesla, Laser\n using default"));
  // The fallback also overwrites the variable itself, so the bad text is gone afterwards.
  EXPECT_STREQ(gvPriorityWeapon.Str(), gvPriorityWeapon.def.Str());
  EXPECT_EQ(Eval("OWeap.GetFirstiWeap()"), "0");
  // The default names do not all exist here either: every weapon stays reachable.
  EXPECT_TRUE(log.Contains("INVALID DEFAULT WEAPON ORDER"));
  // Sorting leaves the order open: 0, 1 and 2 once each means that every weapon is the next one of
  // exactly one other link.
  EXPECT_EQ(Eval("sorted(int(OWeap.GetFWeap(i, 'iNext')) for i in range(3))"), "[0, 1, 2]");
  gvPriorityWeapon.value.Assign(saved.c_str());
}

TEST_F(OWeapModule, NetExecMakesMissilesByExactCommand) {
  StartSoundSystem();
  Run("OWeap.NetExec('CreateSwarm', 'net600')");
  Run("OWeap.NetExec('CreateInferno', 'net601')");
  Run("OWeap.NetExec('createswarm', 'net602')");
  Run("OWeap.NetExec('SetUpSwarm', 'net600')");
  Entity* swarm = g_World->FindEntity("net600");
  // Both checks have to pass before the cast below, which does not test the type itself.
  ASSERT_NE(swarm, nullptr);
  ASSERT_TRUE(swarm->IsType("Missile"));
  EXPECT_FLOAT_EQ(static_cast<Missile*>(swarm)->GetSpeed(), 20000) << "set up";
  EXPECT_NE(g_World->FindEntity("net601"), nullptr);
  EXPECT_EQ(g_World->FindEntity("net602"), nullptr) << "commands compare exactly";
  // Names that name no missile are logged, not fatal.
  Run("OWeap.NetExec('SetUpInferno', 'nothing')");
  Run("OWeap.NetExec('SetUpSwarm')");
  EXPECT_TRUE(log.Contains("no missile 'nothing'"));
  EXPECT_TRUE(log.Contains("OWeap.NetExec(SetUpSwarm): no missile name"));
  // The missiles are removed from the world while the sound system still exists.
  g_World->Clear();
  StopSoundSystem();
}

} // namespace
