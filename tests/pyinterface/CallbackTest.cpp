/*
 * Checks callbacks bound by text, either to a Python function as "Module.Name" or to a native one
 * as "!Name". A run follows one path: SetFunc binds, the AddParam calls queue arguments in order,
 * and Execute hands them over and returns an integer. The native functions below leave their
 * traces in globals, which a test resets before it counts, while the Python module Cb records its
 * calls in a list. The later tests cover runs that re-enter or delete their own callback, and the
 * interpreter closing under bound ones.
 */
#include "game/filesys/AbstractFile.h"
#include "game/pyinterface/PyFunction.h"
#include "pyinterface/ScriptFixture.h"

#include <string>
#include <vector>

namespace {

struct NativeCall {
  int i;
  float f;
  std::string s;
  std::string empty;
};
std::vector<NativeCall> g_nativeCalls;

// The parameters are read back as raw bytes without types or names, so the reads must follow the
// order and sizes in which the test added them: int, float, string, string.
void RecordParams(cAbstractFile* params) {
  NativeCall call{};
  params->Read(&call.i, 4);
  params->Read(&call.f, 4);
  // Larger than the 512 bytes that parameters may take, so the text is not cut here.
  char text[600];
  params->ReadString(text, sizeof text);
  call.s = text;
  params->ReadString(text, sizeof text);
  call.empty = text;
  g_nativeCalls.push_back(call);
}
// Constructing this object is what makes the function reachable as "!TestRecordParams".
NativeCallback g_recordParams("TestRecordParams", RecordParams);

int g_countCalls = 0;
void CountCall(cAbstractFile*) { ++g_countCalls; }
NativeCallback g_countCall("TestCountCall", CountCall);

// A callback whose native runs it again, or deletes it, while it runs.
cPy_Function* g_running = nullptr;
int g_runs = 0;
void RunAgain(cAbstractFile*) {
  ++g_runs;
  // Parameters are added to the callback while its own run is still under way, then that run is
  // entered again.
  g_running->AddParamInt(g_runs);
  g_running->Execute();
}
NativeCallback g_runAgain("TestRunAgain", RunAgain);
void DeleteRunning(cAbstractFile*) {
  ++g_runs;
  // Execute of the deleted object is still on the call stack and has to return without using its
  // members.
  delete g_running;
  g_running = nullptr;
}
NativeCallback g_deleteRunning("TestDeleteRunning", DeleteRunning);

class Callbacks : public ScriptFixture {
protected:
  void SetUp() override {
    // The base must come first: the module below is imported by the running interpreter.
    ScriptFixture::SetUp();
    AddModule("Cb", "calls = []\n"
                    "def Add(a, b, c):\n  calls.append((a, b, c))\n  return a + 1\n"
                    "def Boom():\n  raise ValueError('boom')\n"
                    "def Truth():\n  return True\n"
                    "def Text():\n  return 'seven'\n"
                    "notCallable = 5\n");
  }
  void AddModule(const std::string& name, const std::string& source) {
    WriteScript(name + ".py", source);
    // Python caches directory listings, so an import could otherwise miss a file written a moment
    // ago.
    Run("import importlib; importlib.invalidate_caches()");
    Run("import " + name);
  }
};

TEST_F(Callbacks, BindingTextsAndTheirAnswers) {
  struct Case {
    const char* text;
    // The answer and the bound state are separate: an empty text is accepted, yet leaves nothing
    // bound.
    bool answer;
    bool set;
    const char* logged; // expected in the log, or null for nothing new
  } cases[] = {
      {"Cb.Add", true, true, nullptr},
      {"", true, false, nullptr},
      {"Cb", false, false, "Incorrect function format"},
      {"!NoSuchNative", false, false, "no native callback 'NoSuchNative'"},
      {"!TestCountCall", true, true, nullptr},
      {"Missing.Func", false, false, "Module does not exist."},
      {"Cb.Nothing", false, false, "No function in module."},
      {"Cb.notCallable", false, false, "found in module but isn\xB4t callable."},
  };
  for (const Case& c : cases) {
    cPy_Function f;
    // Emptied for each case, so that a message left by an earlier one can't satisfy the check.
    LogCapture::Lines().clear();
    EXPECT_EQ(f.SetFunc(c.text), c.answer) << c.text;
    EXPECT_EQ(f.IsSet(), c.set) << c.text;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.text << ": " << log.All();
      EXPECT_EQ(log.All().back(), '\n') << c.text << ": the next line starts on its own";
    }
    else EXPECT_EQ(log.All(), "") << c.text;
  }
}

TEST_F(Callbacks, ParametersArriveUnchanged) {
  const std::string longText(300, 'x');
  cPy_Function script;
  ASSERT_TRUE(script.SetFunc("Cb.Add"));
  script.AddParamInt(-41);
  script.AddParamFloat(2.5f);
  script.AddParamString("caf\xE9");
  // Add returns its first argument plus one, so the result shows that the value went in and came
  // back.
  EXPECT_EQ(script.Execute(), -40);
  EXPECT_EQ(Eval("Cb.calls"), "[(-41, 2.5, 'caf\xE9')]");

  g_nativeCalls.clear();
  cPy_Function native;
  ASSERT_TRUE(native.SetFunc("!TestRecordParams"));
  native.AddParamInt(123456789);
  native.AddParamFloat(-0.125f);
  native.AddParamString(longText.c_str());
  // A null text must arrive as an empty string.
  native.AddParamString(nullptr);
  EXPECT_EQ(native.Execute(), 0);
  ASSERT_EQ(g_nativeCalls.size(), 1u);
  EXPECT_EQ(g_nativeCalls[0].i, 123456789);
  EXPECT_EQ(g_nativeCalls[0].f, -0.125f);
  EXPECT_EQ(g_nativeCalls[0].s, longText);
  EXPECT_EQ(g_nativeCalls[0].empty, "");
}

TEST_F(Callbacks, ResultsFailuresAndOneShotRuns) {
  struct Case {
    const char* binding;
    // A result that is no number and a raised exception both become 0; True counts as 1.
    int result;
  } cases[] = {{"Cb.Truth", 1}, {"Cb.Text", 0}, {"Cb.Boom", 0}};
  for (const Case& c : cases) {
    cPy_Function f;
    f.SetFunc(c.binding);
    EXPECT_EQ(f.Execute(), c.result) << c.binding;
  }
  EXPECT_TRUE(log.Contains("ValueError: boom")) << "a raising script prints its report";

  // Parameters of a failed run are gone before the next one.
  cPy_Function add;
  add.SetFunc("Cb.Add");
  add.AddParamInt(1);
  EXPECT_EQ(add.Execute(), 0) << "wrong count of arguments";
  add.AddParamInt(1);
  add.AddParamInt(2);
  add.AddParamInt(3);
  // Had the lone 1 of the failed run stayed queued, this run would pass four arguments and fail as
  // well. The argument true unbinds the callback after the run.
  EXPECT_EQ(add.Execute(true), 2);
  EXPECT_FALSE(add.IsSet());
  EXPECT_EQ(add.Execute(), 0);
  // One entry only: neither the run with too few arguments nor the one after unbinding reached the
  // function.
  EXPECT_EQ(Eval("Cb.calls"), "[(1, 2, 3)]");

  cPy_Function unbound;
  EXPECT_EQ(unbound.Execute(), 0);
  g_countCalls = 0;
  cPy_Function once;
  once.SetFunc("!TestCountCall");
  once.Execute(true);
  once.Execute(true);
  EXPECT_EQ(g_countCalls, 1);
}

TEST_F(Callbacks, HoldsTheFunctionWhenTheScriptRebindsItsName) {
  cPy_Function f;
  ASSERT_TRUE(f.SetFunc("Cb.Add"));
  // The module no longer refers to the function, so only the callback's reference can keep it
  // alive through the collection.
  Run("del Cb.Add; import gc; gc.collect()");
  f.AddParamInt(6);
  f.AddParamInt(0);
  f.AddParamInt(0);
  EXPECT_EQ(f.Execute(), 7) << "the callback keeps its own reference to the function";
}

TEST_F(Callbacks, NativeParametersBeyondTheBufferDropTheRun) {
  g_nativeCalls.clear();
  cPy_Function f;
  f.SetFunc("!TestRecordParams");
  f.AddParamInt(1);
  f.AddParamFloat(1);
  // Together with the int and the float this makes more than 608 bytes. The whole run is dropped
  // instead of passing a cut text, and the binding stays.
  f.AddParamString(std::string(600, 'y').c_str());
  EXPECT_EQ(f.Execute(), 0);
  EXPECT_TRUE(g_nativeCalls.empty());
  EXPECT_TRUE(log.Contains("exceed 512 bytes"));
  EXPECT_TRUE(f.IsSet());
}

TEST_F(Callbacks, ARunFromInsideItselfIsRefusedAndADeletionUnderItsRunIsSurvived) {
  cPy_Function again;
  again.SetFunc("!TestRunAgain");
  g_running = &again;
  g_runs = 0;
  EXPECT_EQ(again.Execute(), 0);
  EXPECT_EQ(g_runs, 1) << "the inner run is refused, not nested";
  EXPECT_TRUE(log.Contains("a native callback runs already; the call from inside it is refused")) << log.All();
  // The running mark must be cleared after a refusal too, or the next Execute would be refused as
  // well.
  EXPECT_FALSE(again.IsRunning());
  g_runs = 0;
  EXPECT_EQ(again.Execute(), 0) << "the refusal leaves the callback usable";
  EXPECT_EQ(g_runs, 1);

  // The script deletes its own binding through the native.
  AddModule("Dropper", "import Olvex\n"
                       "def Drop(*a):\n"
                       "  Olvex.SetCallFunc('!TestDeleteRunning')\n"
                       "  Olvex.Execute()\n");
  // The first binding deletes the callback directly from its native. In the second, a Python
  // function runs the native through Olvex, so the deletion happens beneath a script call.
  for (const char* binding : {"!TestDeleteRunning", "Dropper.Drop"}) {
    g_running = new cPy_Function;
    g_running->SetFunc(binding);
    g_runs = 0;
    g_running->AddParamInt(1);
    g_running->Execute();
    EXPECT_EQ(g_runs, 1) << binding;
    // The native has already deleted the object, so the test must neither touch nor delete it
    // here.
    EXPECT_EQ(g_running, nullptr) << binding;
  }
}

TEST_F(Callbacks, InterpreterShutDownUnbindsEveryCallback) {
  cPy_Function script, native, byName;
  script.SetFunc("Cb.Add");
  native.SetFunc("!TestCountCall");
  // The native callback is closed with a parameter still queued.
  native.AddParamInt(3);
  StopScripts();
  EXPECT_FALSE(script.IsSet());
  EXPECT_FALSE(native.IsSet());
  // Two callbacks were bound and both are unbound, yet the count logged is 1.
  EXPECT_TRUE(log.Contains(" Functions 1 cleared")) << log.All();

  // Bound by name while closed: kept, reported when run.
  EXPECT_TRUE(byName.SetFunc("Cb.Add"));
  EXPECT_TRUE(byName.IsSet());
  // With the interpreter closed the name could not be looked up, so the failure shows only when it
  // is run.
  EXPECT_EQ(byName.Execute(), 0);
  EXPECT_TRUE(log.Contains("Python closed!"));
  StartScripts();
  // Starting the interpreter again does not look up names bound while it was closed; the run still
  // fails, with another message.
  EXPECT_EQ(byName.Execute(), 0);
  EXPECT_TRUE(log.Contains("No pyton function preloaded"));
}

} // namespace
