// One script callback run from the game (bound once, run many times with three
// parameters) against a bare interpreter call of the same function.
#include "game/pyinterface/PyFunction.h"
#include "game/pyinterface/ScriptHost.h"
#include "game/pyinterface/ScriptPython.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>

namespace {

// The interpreter of one level, with a module that has the called function.
struct Interpreter {
  Interpreter() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "olvex-bench-callback";
    std::filesystem::create_directories(dir / "Scripts");
    std::filesystem::current_path(dir);
    if (FILE* f = std::fopen("Scripts/Bench.py", "w")) {
      std::fputs("def Hit(a, b, c):\n  return a\n", f);
      std::fclose(f);
    }
    // The level script the host closes at the end.
    if (FILE* f = std::fopen("Scripts/Init.py", "w")) {
      std::fputs("def Close():\n  pass\n", f);
      std::fclose(f);
    }
    StartScripts();
    RunScriptLine("import Bench");
  }
  ~Interpreter() { StopScripts(); }
};

Interpreter& Level() {
  static Interpreter level;
  return level;
}

void ScriptCallback(benchmark::State& state) {
  Level();
  cPy_Function callback;
  callback.SetFunc("Bench.Hit");
  int sum = 0;
  for (auto _ : state) {
    callback.AddParamInt(1);
    callback.AddParamFloat(2.5f);
    callback.AddParamString("Ship1");
    sum += callback.Execute();
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(ScriptCallback);

void BareInterpreterCall(benchmark::State& state) {
  Level();
  PyObject* module = PyImport_ImportModule("Bench");
  PyObject* function = PyObject_GetAttrString(module, "Hit");
  long sum = 0;
  for (auto _ : state) {
    PyObject* args = Py_BuildValue("(ids)", 1, 2.5, "Ship1");
    PyObject* r = PyObject_Call(function, args, nullptr);
    sum += PyLong_AsLong(r);
    Py_DECREF(r);
    Py_DECREF(args);
  }
  benchmark::DoNotOptimize(sum);
  Py_DECREF(function);
  Py_DECREF(module);
}
BENCHMARK(BareInterpreterCall);

} // namespace
