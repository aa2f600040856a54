/*
 * Tests the general Olvex functions that level scripts use: number conversion, global variables,
 * console lines, entities, the world clock and scheduled calls. Python text goes in through Run,
 * Eval or the console translator, and the checks look at the printed answer, the captured log and
 * the engine's own objects. Entity handles and scheduled calls link interpreter and world, so
 * several tests look at what happens when one side goes away first. The global variables keep
 * their values between tests, which therefore set them before reading.
 */
#include "game/entities/Entity.h"
#include "game/global/GVar.h"
#include "game/pyinterface/ConsoleLines.h"
#include "game/pyinterface/PyFunction.h"
#include "pyinterface/ScriptFixture.h"

#include <string>

namespace {

// These variables sit at file scope so that they exist before InitGVars() runs in SetUp.
GVarInt gvTestInt("TestScriptInt", 0, 5, "An int for the script tests");
GVarFloat gvTestFloat("TestScriptFloat", 0, 1.5f, "A float for the script tests");
GVarString gvTestString("TestScriptString", 0, "def", "A string for the script tests");
GVarFloat gvTestLocked("TestScriptLocked", GVF_READONLY, 2.0f, "A read-only float");
GVarCallback gvTestCallback("TestScriptCallback", 0, "", "A callback for the script tests");

class OlvexModule : public ScriptFixture {
protected:
  void SetUp() override {
    // The static local makes InitGVars() run once per process, however many tests use the fixture.
    static bool indexed = (InitGVars(), true);
    (void)indexed;
    ScriptFixture::SetUp();
  }
};

TEST_F(OlvexModule, ArgumentConventions) {
  // Round adds a half and then cuts towards zero: 2.5 gives 3, -0.7 gives 0 and -1.7 gives -1.
  // Setting an int variable cuts without the half, so 7.9 becomes 7 and -7.9 becomes -7, while
  // 1e12 does not fit and raises. A zero character inside a name is refused.
  struct Case {
    const char* expression;
    const char* answer;
  } cases[] = {
      {"Olvex.Round(2.5)", "3"},
      {"Olvex.Round(-0.7)", "0"},
      {"Olvex.Round(-1.7)", "-1"},
      {"Olvex.Round(7)", "7"},
      {"Olvex.Round()", "<error>"},
      {"Olvex.Round(1, 2)", "<error>"},
      {"Olvex.Round('1')", "<error>"},
      {"Olvex.Round(float('nan'))", "<error>"},
      {"Olvex.Set('TestScriptInt', 7.9)", "1"},
      {"Olvex.Get('TestScriptInt')", "7"},
      {"Olvex.Set('TestScriptInt', -7.9)", "1"},
      {"Olvex.Get('TestScriptInt')", "-7"},
      {"Olvex.Set('TestScriptInt', 1e12)", "<error>"},
      {"Olvex.GetEntity(5)", "<error>"},
      {"Olvex.GetEntity('a\\x00b')", "<error>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
  // None of the failed calls above may have brought the interpreter down.
  EXPECT_TRUE(isPython());
}

TEST_F(OlvexModule, GVarFunctions) {
  // Names of variables compare without case. A whole number is accepted for a float variable, but
  // text and numbers are not turned into each other. Setting a callback answers 1 even when the
  // module is missing; only the log tells. Print writes its text as it is, so percent signs are
  // not taken as a format.
  struct Case {
    const char* expression;
    const char* answer;
    const char* logged;
  } cases[] = {
      {"Olvex.Set('TestScriptString', 'new')", "1", nullptr},
      {"Olvex.Get('testscriptstring')", "'new'", nullptr},
      {"Olvex.Def('TestScriptString')", "'def'", nullptr},
      {"Olvex.Des('TestScriptFloat')", "'A float for the script tests'", nullptr},
      {"Olvex.Set('TestScriptFloat', 3)", "1", nullptr},
      {"Olvex.Get('TestScriptFloat')", "3.0", nullptr},
      {"Olvex.Set('TestScriptString', 2.0)", "<error>", "ERROR: 'TestScriptString' global variable must be integer or float"},
      {"Olvex.Set('TestScriptInt', '12')", "<error>", "ERROR: 'TestScriptInt' global variable must be string"},
      {"Olvex.Set('TestScriptLocked', 2.0)", "0", "ERROR: 'TestScriptLocked' write only"},
      {"Olvex.Get('NoSuchVariable')", "<error>", "ERROR: 'NoSuchVariable' global variable not defined"},
      {"Olvex.Set('TestScriptCallback', 'Olvex.Print')", "1", nullptr},
      {"Olvex.Set('TestScriptCallback', 'NoModule.Func')", "1", "Module does not exist."},
      {"Olvex.Get('TestScriptCallback')", "'<Script function>'", nullptr},
      {"Olvex.Print('100%s %d %n')", "None", "100%s %d %n"},
  };
  for (const Case& c : cases) {
    LogCapture::Lines().clear();
    EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.expression << ": " << log.All();
    }
  }
  EXPECT_EQ(gvTestLocked.value, 2.0f);
  // The row before had bound Olvex.Print, so the failed binding also removed the earlier one.
  EXPECT_FALSE(gvTestCallback.value.IsSet()) << "a binding that failed leaves the callback unbound";
}

TEST_F(OlvexModule, ConsoleLinesBecomeStatements) {
  // A console line that starts with '/' calls a function of this module, with the rest of the line
  // as its arguments.
  WriteScript("QuickConsole.py", "def Say(*a):\n  print('said', a)\ndef Hello():\n  print('hello there')\n");
  Run("import importlib; importlib.invalidate_caches()");
  // A colon sets a variable, or shows it when no value follows, and the word needs no quotes.
  // "/Say 1, 'two'" runs as Say(1, 'two'), a question mark lists the variables that match, and
  // other lines run as plain Python. The third row shows the 2 set by the first.
  struct Case {
    const char* line;
    const char* logged;
  } cases[] = {
      {":TestScriptInt 2", "TestScriptInt = 2"},
      {":TestScriptString word", "TestScriptString = word"},
      {":TestScriptInt", "TestScriptInt = 2 (default = 5) ### An int for the script tests"},
      {"/Say 1, 'two'", "said (1, 'two')"},
      {"/Hello", "hello there"},
      {"Olvex.Print('plain line')", "plain line"},
      {"?TestScript", "TestScriptLocked"},
  };
  for (const Case& c : cases) {
    LogCapture::Lines().clear();
    EXPECT_EQ(TranslateConsoleLine(c.line), 0) << c.line << ": " << log.All();
    EXPECT_TRUE(log.Contains(c.logged)) << c.line << ": " << log.All();
  }
  EXPECT_EQ(gvTestInt.value, 2);
  EXPECT_STREQ(gvTestString.Str(), "word");
  // A line that cannot be run answers -1, where the good ones above answer 0.
  EXPECT_EQ(TranslateConsoleLine("this is not python"), -1);
}

TEST_F(OlvexModule, EntitiesByNameAndType) {
  EXPECT_EQ(Eval("Olvex.GetFirst()"), "None");
  // The type name is found without regard to case here, unlike in IsType.
  EXPECT_EQ(Eval("Olvex.CreateEntity('Box', 1, 2.5, -3, 'entity')"), "Entity: Box");
  EXPECT_EQ(Eval("Olvex.CreateEntity('Ship1', 0, 0, 0, 'Ship')"), "None");
  EXPECT_EQ(Eval("Olvex.CreateEntity('', 0, 0, 0, 'Entity')"), "None");
  // The longest name allowed has 123 characters: 124 are refused and 123 are kept whole.
  EXPECT_EQ(Eval("Olvex.CreateEntity('n' * 124, 0, 0, 0, 'Entity')"), "None");
  EXPECT_TRUE(log.Contains("invalid entity name"));
  EXPECT_EQ(Eval("Olvex.CreateEntity('n' * 123, 0, 0, 0, 'Entity').Name"), "'" + std::string(123, 'n') + "'");
  // A name already in use is not refused but gets a number added, so scripts have to read back the
  // name they were given.
  EXPECT_EQ(Eval("Olvex.CreateEntity('Box', 0, 0, 0, 'Entity').Name"), "'Box0'");
  EXPECT_EQ(Eval("Olvex.GetEntity('box')"), "None");
  EXPECT_EQ(Eval("Olvex.GetEntity('')"), "None");
  // The newest entity comes first. Three exist by now: 'Box', the one with the long name and
  // 'Box0'.
  EXPECT_EQ(Eval("Olvex.GetFirst().Name"), "'Box0'");
  EXPECT_EQ(g_World->CountEntities(), 3);
}

TEST_F(OlvexModule, EntityAttributesAndMethods) {
  Run("e = Olvex.CreateEntity('Crate', 1, 2, 3, 'Entity')");
  struct Case {
    const char* expression;
    const char* answer;
  } reads[] = {
      {"e.Pos", "(1.0, 2.0, 3.0)"},
      {"e.Name", "'Crate'"},
      {"e.Type", "'Entity'"},
      {"e.Active", "1"},
      {"e.IsType('Entity')", "1"},
      {"e.IsType('entity')", "0"},
      {"e.SetModel('Models/crate.m3d')", "1"},
      {"[round(v, 4) for v in e.GetTgAng(90, 45, 10)[:2]] + [e.GetTgAng(0, 0, 1)[2]]", "[90.0, 45.0, '']"},
  };
  // SetModel answers 1 on a plain entity although it only logs a warning there.
  for (const Case& c : reads) EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
  EXPECT_TRUE(log.Contains("WARNING Entity::SetModel() not implemented!"));

  // A list is accepted for a position, but reading it back always gives a tuple of floats.
  Run("e.Pos = [4, 5, 6]");
  EXPECT_EQ(Eval("e.Pos"), "(4.0, 5.0, 6.0)");
  Run("e.Active = 0.7");
  EXPECT_EQ(Eval("e.Active"), "0") << "a number is truncated for an int attribute";

  LogCapture::Lines().clear();
  EXPECT_NE(RunScriptLine("e.Nothing = 3"), 0);
  EXPECT_TRUE(log.Contains("'Crate'->Nothing : Member invalid.")) << log.All();
  // With a value of an unsuitable type the message is about the type, even though the name is
  // unknown as well.
  EXPECT_NE(RunScriptLine("e.Nothing = [1]"), 0);
  EXPECT_TRUE(log.Contains("'Crate'->Nothing : Invalid type."));
  EXPECT_NE(RunScriptLine("e.Nothing"), 0);
  EXPECT_NE(RunScriptLine("e.Name = 5"), 0) << "read-only text attribute refuses a number";

  // The interpreter's own names are answered by its look-up, without a fault.
  LogCapture::Lines().clear();
  EXPECT_EQ(Eval("(hasattr(e, '__notes__'), hasattr(e, '__class__'))"), "(False, True)");
  EXPECT_FALSE(log.Contains("Member invalid")) << log.All();

  // The game deletes the entity: the handle stays and reports it.
  EXPECT_EQ(Eval("e.Del()"), "1");
  EXPECT_EQ(Eval("e.Del()"), "0");
  g_World->Update(0.01f);
  LogCapture::Lines().clear();
  EXPECT_EQ(Eval("e.Pos"), "<error>");
  EXPECT_TRUE(log.Contains("'Crate'->Pos : Entity invalid."));
  EXPECT_EQ(Eval("e.Del()"), "0");
  EXPECT_EQ(Eval("e.IsType('Entity')"), "None");
  EXPECT_EQ(Eval("e"), " : The Entity called 'Crate' is invalid.");
  // A new entity under the old name makes the handle print as if it were valid, since printing
  // looks the name up. Access to attributes does not, so the handle never passes to the new
  // entity.
  Run("Olvex.CreateEntity('Crate', 0, 0, 0, 'Entity')");
  EXPECT_EQ(Eval("e"), "Entity: Crate") << "printing goes by name";
  EXPECT_EQ(Eval("e.Pos"), "<error>") << "the handle still refers to the deleted entity";
  LogCapture::Lines().clear();
  // Python's own probing of a handle must not raise or log, not even when its entity is gone.
  EXPECT_EQ(Eval("hasattr(e, '__notes__')"), "False");
  EXPECT_FALSE(log.Contains("Entity invalid")) << log.All();
}

TEST_F(OlvexModule, WorldClockAndScheduledCalls) {
  Run("order = []");
  Run("def Note(*a):\n  order.append(a)\n");
  Run("def Fail():\n  raise RuntimeError('scheduled failure')\n");
  // The calls are added out of time order on purpose, and two share the time 0.5. The failing one
  // at 0.3 must not stop those after it, and the one at 0.4 is removed by its name before it is
  // due.
  Run("Olvex.AddScheduledFunc(0.5, Note, ('b',))");
  Run("Olvex.AddScheduledFunc(0.2, Note, ('a', 1))");
  Run("Olvex.AddScheduledFunc(0.5, Note, ['c'], 'named')");
  Run("Olvex.AddScheduledFunc(0.3, Fail, ())");
  Run("Olvex.AddScheduledFunc(0.4, Note, ('gone',), 'drop')");
  Run("Olvex.DeleteScheduledFuncs('drop')");
  // The arguments have to come as a tuple or a list, and they cannot be left out.
  EXPECT_EQ(Eval("Olvex.AddScheduledFunc(0.1, Note, 5)"), "<error>");
  EXPECT_EQ(Eval("Olvex.AddScheduledFunc(0.1, Note)"), "<error>");
  // The clock stands at 0.1 after this, before the earliest call at 0.2; the next update takes it
  // to 0.6, past all of them.
  g_World->Update(0.1f);
  EXPECT_EQ(Eval("order"), "[]");
  g_World->Update(0.5f);
  EXPECT_EQ(Eval("order"), "[('a', 1), ('b',), ('c',)]") << "time order, equal times as added";
  EXPECT_TRUE(log.Contains("RuntimeError: scheduled failure"));
  EXPECT_EQ(g_World->Scheduled().Count(), 0);

  // A call for a time already past runs at the next update.
  Run("Olvex.AddScheduledFunc(0.0, Note, ('late',))");
  // Adding a call never runs it on the spot, even when it is already due, so the count is still 3.
  EXPECT_EQ(Eval("len(order)"), "3");
  g_World->Update(0.01f);
  EXPECT_EQ(Eval("order[-1]"), "('late',)");

  // A call that schedules itself again runs once per update, not in a loop.
  Run("def Tick():\n  order.append('tick')\n  Olvex.AddScheduledFunc(0, Tick, ())\n");
  Run("Olvex.AddScheduledFunc(0, Tick, ())");
  g_World->Update(0.01f);
  g_World->Update(0.01f);
  EXPECT_EQ(Eval("order.count('tick')"), "2");
  // Tick has left one more call waiting; the empty name removes the calls that were added without
  // a name.
  Run("Olvex.DeleteScheduledFuncs('')");
  EXPECT_EQ(g_World->Scheduled().Count(), 0);

  Run("Olvex.SetTimeSpeed(0.5)");
  Run("Olvex.SetTime(10)");
  // One second at half speed moves the clock from 10 to 10.5.
  g_World->Update(1.0f);
  EXPECT_EQ(Eval("Olvex.GetTime()"), "10.5");
  EXPECT_EQ(Eval("Olvex.GetTimeSpeed()"), "0.5");
  // A negative speed is ignored and the old one stays.
  EXPECT_EQ(Eval("Olvex.SetTimeSpeed(-1)"), "None");
  EXPECT_EQ(Eval("Olvex.GetTimeSpeed()"), "0.5");
  // Both ends are excluded from the range, and 200 draws give a wrong limit a chance to show.
  for (int i = 0; i < 200; ++i) {
    std::string r = Eval("Olvex.Rand(0, 10)");
    double v = std::stod(r);
    ASSERT_TRUE(v > 0 && v < 10) << r;
  }
}

TEST_F(OlvexModule, PendingScheduledCallsAreReleasedBeforeTheInterpreterEnds) {
  Run("class Held:\n  def __del__(self):\n    import Olvex\n    Olvex.Print('held object released\\n')\n");
  // The waiting call holds the only reference to this object, so its __del__ runs exactly when the
  // call is released. That method imports Olvex and prints, which works only while the interpreter
  // is alive.
  Run("Olvex.AddScheduledFunc(100, print, (Held(),))");
  StopScripts();
  EXPECT_TRUE(log.Contains("held object released")) << log.All();
  EXPECT_EQ(g_World->Scheduled().Count(), 0);
  // The world goes on updating with nothing left to run.
  g_World->Update(200.0f);
}

TEST_F(OlvexModule, NoArgumentsCanBreakTheInterpreterOrTheGame) {
  Run("e = Olvex.CreateEntity('Target', 0, 0, 0, 'Entity')");
  // The tuples cover no arguments, None, a very long text, numbers at the edge of a double, lists
  // in place of numbers, a zero character, the name of a real entity and an integer beyond 64
  // bits.
  Run("bad = [(), (None,), ('x' * 100000,), (1e308, -1e308, float('nan')), ([1, 2, 3],) * 5, ('a\\x00b', 1),"
      " ('Target', 'Target', 'Target', 'Target', 'Target'), (2**80, 'x')]");
  Run("calls = 0");
  // A language without a file falls back to the installation's; without that
  // the installation is damaged and the program ends by design.
  WriteWholeFile("Language/English.txt", "Key\tValue\n");
  // Exit and ExtractPack end the program by design.
  Run("for f in [getattr(Olvex, n) for n in dir(Olvex) if not n.startswith('_') and n not in ('Exit', 'ExtractPack')]"
      " + [e.Del, e.SetModel, e.SetFX, e.GetTgAng, e.DrawWeap, e.IsType]:\n"
      "  for a in bad:\n"
      "    try:\n"
      "      f(*a)\n"
      "    except Exception:\n"
      "      pass\n"
      "    calls += 1\n");
  // With 8 argument tuples, more than 200 calls need at least 26 functions. This catches a listing
  // that came back nearly empty and would let the test pass without trying much.
  EXPECT_EQ(Eval("calls > 200"), "True");
  EXPECT_TRUE(isPython());
  // The calls above may have left anything in the world or its schedule, so one update has to get
  // through it as well.
  g_World->Update(1.0f);
  EXPECT_EQ(Eval("1 + 1"), "2");
}

TEST_F(OlvexModule, LevelFunctionsWithoutAnApplication) {
  EXPECT_EQ(Eval("Olvex.GetLevelPath()"), "None");
  EXPECT_EQ(Eval("Olvex.GetNetFlags()"), "(0, 0, 0)");
  // A level name of 300 characters is turned down with 0.
  EXPECT_EQ(Eval("Olvex.LoadLevel('L' * 300)"), "0");
  // These three are only checked to exist and to be callable; they are not run here.
  EXPECT_EQ(Eval("all(callable(getattr(Olvex, f)) for f in ('CreateElements', 'CallElements', 'SwitchMissionArrows'))"),
            "True");
}

} // namespace
