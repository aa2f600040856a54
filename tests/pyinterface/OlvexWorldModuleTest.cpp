/*
 * Drives entities, cameras, entity lists and native callbacks through the script interface and
 * compares the repr of each result. Run executes statements that build the scene, and Eval then
 * reads it back from the same __main__ namespace, so Python names such as o or got persist through
 * one test. Where a change has to pass through the world, the test steps g_World itself, as no
 * game loop is running.
 */
#include "game/entities/Entity.h"
#include "pyinterface/ScriptFixture.h"

#include <string>

namespace {

using OlvexWorldModule = ScriptFixture;

// The answer is read back from the made entity's Type instead of being compared with the request,
// so 'OBJ' must come back as 'Obj'. An unknown kind such as 'Ship' makes nothing and gives None.
TEST_F(OlvexWorldModule, EveryKindTheFactoryMakesInAnyCase) {
  struct Case {
    const char* type;
    const char* answer;
  } cases[] = {
      {"entity", "'Entity'"}, {"OBJ", "'Obj'"},   {"cam", "'Cam'"},      {"Ship", "None"},
      {"Car", "'Car'"},       {"WalkChar", "'WalkChar'"}, {"fcam", "'FCam'"},  {"CAMPATH", "'CamPath'"},
      {"Missile", "'Linear'"}, // a missile's own Type, its move kind, hides the entity's
      {"ITEM", "'item'"},     {"withlife", "'WithLife'"}, {"", "None"},
  };
  for (const Case& c : cases) {
    std::string made = Eval(std::string("Olvex.CreateEntity('K', 0, 0, 0, '") + c.type + "')");
    // The repr of a made entity is eight characters followed by its name; cutting them off leaves
    // the name to look up. None is handled first because it is shorter than the cut.
    std::string type = made == "None" ? "None" : Eval(std::string("Olvex.GetEntity('") + made.substr(8) + "').Type");
    EXPECT_EQ(type, c.answer) << c.type;
  }
  // The rows share the name 'K', so later entities get a number added. K0 is the Obj, which also
  // counts as an Entity; K1 is the Cam, which is no Obj.
  EXPECT_EQ(Eval("[Olvex.GetEntity(n).IsType(t) for n, t in (('K0', 'Obj'), ('K0', 'Entity'), ('K1', 'Obj'))]"),
            "[1, 1, 0]");
}

TEST_F(OlvexWorldModule, ObjAndCameraAttributesRoundTrip) {
  // Run asserts inside its own function, so a failing statement is reported but does not stop the
  // test; later lines then fail as well.
  Run("o = Olvex.CreateEntity('Crate', 1, 2, 3, 'Obj')");
  Run("o.Ang = (10, 20, 30)");
  Run("o.CamTgt = (4, 5, 6)");
  Run("o.RadarShow = 2");
  Run("o.UseRealTime = 1");
  Run("o.TimeSpeed = 0.5");
  Run("o.MovePos = (7, 8, 9)");
  Run("o.snd_n = 2");
  // Attributes not written above are read too: SndPos gives the position the crate was created at.
  // Angles are rounded because they need not come back exactly as written.
  struct Case {
    const char* expression;
    const char* answer;
  } cases[] = {
      {"[round(v, 3) for v in o.Ang]", "[10.0, 20.0, 30.0]"},
      {"o.CamTgt", "(4.0, 5.0, 6.0)"},
      {"o.RadarShow", "2"},
      {"o.UseRealTime", "1"},
      {"o.TimeSpeed", "0.5"},
      {"o.MovePos", "(7.0, 8.0, 9.0)"},
      {"o.SndPos", "(1.0, 2.0, 3.0)"},
      {"o.CamName", "''"},
      {"o.OnObjSlot", "'<OnObjSlot> function'"},
      {"o.snd_n", "2"},
      {"o.Pos", "(1.0, 2.0, 3.0)"},
      {"o.EntityList", "''"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;

  Run("c = Olvex.CreateEntity('View', 0, 0, 0, 'Cam')");
  Run("c.Fov = 90");
  Run("c.camPos = (1, 2, 3)");
  EXPECT_EQ(Eval("round(c.Fov, 3)"), "90.0");
  EXPECT_EQ(Eval("c.camPos"), "(1.0, 2.0, 3.0)");
  // No player uses this camera yet, hence -1; it becomes the player's number once SetCam binds it.
  EXPECT_EQ(Eval("c.UsrControl"), "-1");
  EXPECT_NE(RunScriptLine("c.UsrControl = 1"), 0) << "read only";
  // The assignment itself succeeds, since Run expects no error, but the link stays empty.
  Run("c.EntityLink = 'Crate'");
  EXPECT_EQ(Eval("c.EntityLink"), "''") << "the crate's model has no camera node";
}

// Scripts build paths and follow cameras attribute by attribute; a wrong
// kind or a name that is no way point is refused with a message.
TEST_F(OlvexWorldModule, PathAndFollowCameraAttributesFromScripts) {
  Run("o = Olvex.CreateEntity('Crate', 0, 0, 0, 'Obj')");
  Run("f = Olvex.CreateEntity('Follow', 0, 0, 0, 'FCam')");
  // Setting the target also works the other way round: the crate's CamName then reads 'Follow', as
  // the table checks.
  Run("f.Target = 'Crate'");
  Run("f.CamAng = -20");
  Run("p = Olvex.CreateEntity('Path', 0, 0, 0, 'CamPath')");
  Run("p.Pos01 = (1, 2, 3)");
  Run("p.Ang01 = (0, 90, 0)");
  Run("p.FadeIn01 = 0");
  Run("p.Time01 = 2.5");
  Run("p.TgtCam02 = 'Follow'");
  Run("p.nWayPoint = 3");
  // Values never assigned are checked as defaults, such as CamDist, Fov and FOV00. FadeIn01 was
  // set to 0 while FadeOut01 still reads 1, so the two flags are separate.
  struct Case {
    const char* expression;
    const char* answer;
  } cases[] = {
      {"f.Target", "'Crate'"},
      {"o.CamName", "'Follow'"},
      {"f.CamDist", "1000.0"},
      {"round(f.CamAng, 3)", "-20.0"},
      {"f.FreeCam", "0"},
      {"f.OnSwitch", "'<OnSwtich func>'"},
      {"round(f.Fov, 3)", "65.0"},
      {"p.Pos01", "(1.0, 2.0, 3.0)"},
      {"[round(v, 3) for v in p.Ang01]", "[0.0, 90.0, 0.0]"},
      {"(p.FadeIn01, p.FadeOut01)", "(0, 1)"},
      {"p.Time01", "2.5"},
      {"p.TgtCam02", "'Follow'"},
      {"p.nWayPoint", "3"},
      {"round(p.FOV00, 3)", "90.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.answer) << c.expression << "\n" << log.All();
  for (const char* wrong : {"f.Target = 5", "p.Pos01 = 'here'", "p.Pos32 = (1, 2, 3)", "p.OnEnd = 3"})
    EXPECT_NE(RunScriptLine(wrong), 0) << wrong;
  EXPECT_TRUE(log.Contains("'Path'->Pos32 : Member invalid.")) << log.All();
  // A refused assignment must leave the earlier value in place.
  EXPECT_EQ(Eval("f.Target"), "'Crate'");
  EXPECT_EQ(Eval("p.Pos01"), "(1.0, 2.0, 3.0)");
}

// Row order matters: before SetCam the nearest camera distance is a huge number, afterwards it is
// measured to Eye at (10, 0, 0), so (13, 4, 0) gives the root of 9 + 16, which is 5. SetCam
// answers 1 for player 4, 2 for an entity that is no camera and 0 on success.
TEST_F(OlvexWorldModule, CamerasAndListsFromScripts) {
  Run("Olvex.CreateEntity('Eye', 10, 0, 0, 'Cam')");
  Run("Olvex.CreateEntity('Box', 0, 0, 0, 'Obj')");
  // Eval takes expressions only, so an attribute is assigned through setattr, which returns None.
  // Adding 0 after rounding turns -0.0 into 0.0, which would otherwise print differently.
  struct Case {
    const char* expression;
    const char* answer;
  } cases[] = {
      {"Olvex.GetMinCamDist(0, 0, 0)", "1.8446742974197924e+19"},
      {"Olvex.SetCam(4, 'Eye')", "1"},
      {"Olvex.SetCam(0, 'Box')", "2"},
      {"Olvex.SetCam(0, 'Eye')", "0"},
      {"Olvex.GetCam(0)", "'Eye'"},
      {"Olvex.GetCam(9)", "''"},
      {"Olvex.GetEntity('Eye').UsrControl", "0"},
      {"Olvex.GetMinCamDist(13, 4, 0)", "5.0"},
      {"Olvex.UsrEntity(1)", "None"},
      {"Olvex.UsrEntity(4)", "<error>"},
      {"Olvex.CreateEntityList('Crew')", "None"},
      {"Olvex.EntityListGet('Crew', 'Num')", "0"},
      {"setattr(Olvex.GetEntity('Box'), 'EntityList', 'Crew')", "None"},
      {"Olvex.EntityListGet('Crew', 'First')", "'Box'"},
      {"Olvex.EntityListGet('Crew', 'NearEye')", "'Box'"},
      {"Olvex.EntityListGet('Crew', 'Size')", "<error>"},
      {"Olvex.EntityListGet('Ghosts', 'Num')", "<error>"},
      {"Olvex.EntityListSet('Crew', 'OnDeath', 'Deaths.Crew')", "1"},
      {"Olvex.EntityListSet('Crew', 'Num', '3')", "0"},
      {"Olvex.SetGrid(5000, 5000, 5000)", "1"},
      {"Olvex.SetGrid(0, 0, 0)", "1"},
      {"Olvex.GetFloor(123456)", "1"},
      {"Olvex.StartDummySearch('DM_*')", "None"},
      {"Olvex.NextDummySearch()", "None"},
      {"Olvex.TestLine((0, 0, 0), (1000, 0, 0), 'VWILR')", "None"},
      {"Olvex.TestSphere(0, 0, 0, 1000, 'L', 'Box')", "None"},
      {"Olvex.SphereCall(0, 0, 0, 1000, 'L', 'Olvex.Print')", "0"},
      {"Olvex.SphereCall((0, 0, 0), 1000, 'L', 'Olvex.Print', 0)", "0"},
      {"(lambda r: ([round(v, 3) + 0 for v in r[0]], r[1], r[2]))(Olvex.GetEntity('Box').DrawWeap(0, 90, 500))",
       "([-500.0, 0.0, 0.0], 500.0, '')"},
  };
  for (const Case& c : cases) {
    LogCapture::Lines().clear();
    EXPECT_EQ(Eval(c.expression), c.answer) << c.expression << "\n" << log.All();
  }
  // Kept out of the table because the log text has to be checked as well as the error.
  EXPECT_EQ(Eval("Olvex.EntityListSet('Ghosts', 'OnDeath', 'x')"), "<error>");
  EXPECT_TRUE(log.Contains("ERROR: EntityListSet 'Ghosts','OnDeath','x' list not found.")) << log.All();

  // The camera deleted by script leaves the player without one.
  Run("Olvex.GetEntity('Eye').Del()");
  // The checks after Del() follow a world update, so they see the state once the deletion has gone
  // through a step.
  g_World->Update(0.01f);
  EXPECT_EQ(Eval("Olvex.GetCam(0)"), "''");
  // Eye was never in Crew, so deleting it leaves the count at 1; deleting Box brings it to 0.
  EXPECT_EQ(Eval("Olvex.EntityListGet('Crew', 'Num')"), "1");
  Run("Olvex.GetEntity('Box').Del()");
  g_World->Update(0.01f);
  EXPECT_EQ(Eval("Olvex.EntityListGet('Crew', 'Num')"), "0");
}

TEST_F(OlvexWorldModule, NativeCallsWithParameters) {
  Run("got = []");
  // Take calls Execute from inside its own callback. The nested call must be refused, or it would
  // recurse; got holding just two entries shows that it was.
  Run("def Take(*a):\n  got.append(a)\n  Olvex.Execute()\n");
  // The callback is bound by module and function name, so a small importable module passes the
  // call on to the one in __main__.
  WriteScript("Taker.py", "import __main__\ndef Take(*a):\n  __main__.Take(*a)\n");
  Run("import importlib; importlib.invalidate_caches()");
  EXPECT_EQ(Eval("Olvex.SetCallFunc('!NoSuchNative')"), "0");
  // This parameter belongs to a failed binding. It must be dropped, or 4 would turn up in front of
  // 7 in the first recorded call.
  Run("Olvex.AddParami(4)");
  Run("Olvex.Execute()");
  EXPECT_EQ(Eval("Olvex.SetCallFunc('Taker.Take')"), "1");
  Run("Olvex.AddParami(7); Olvex.AddParamf(0.5); Olvex.AddParams('Ship')");
  Run("Olvex.Execute()");
  Run("Olvex.Execute()");
  EXPECT_EQ(Eval("got"), "[(7, 0.5, 'Ship'), ()]") << "parameters go with each run; the binding stays";
  EXPECT_TRUE(log.Contains("Olvex.Execute called while its callback runs"));
}

} // namespace
