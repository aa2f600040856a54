#pragma once
#include "game/pyinterface/ScriptHost.h"
#include "game/pyinterface/ScriptPython.h"
#include "game/world/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

// A level's interpreter in a fresh working folder, with a world and the log
// captured. Scripts/ files written before Start() are importable.
class ScriptFixture : public ::testing::Test {
protected:
  void SetUp() override {
    g_World = new World();
    Start();
  }
  void TearDown() override {
    StopScripts();
    delete g_World;
    g_World = nullptr;
  }
  void Start() { StartScripts(); }
  void Restart() {
    StopScripts();
    StartScripts();
  }

  // Runs a statement and expects it to succeed.
  void Run(const std::string& statement) { ASSERT_EQ(RunScriptLine(statement.c_str()), 0) << statement << "\n" << log.All(); }
  // The repr() of an expression, or "<error>" when it raised.
  std::string Eval(const std::string& expression) {
    std::string statement = "_r = repr(" + expression + ")";
    if (RunScriptLine(statement.c_str()) != 0) return "<error>";
    PyObject* r = PyDict_GetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), "_r");
    std::string text;
    return r && TextFromPy(r, text) ? text : "<none>";
  }
  void WriteScript(const std::string& name, const std::string& source) { WriteWholeFile(dir.File("Scripts/" + name), source); }

  ScopedTempDir dir;
  LogCapture log;
};
