// Compiled script modules read from a pack: the input is the compiled file
// "Scripts/Fuzz.pyc" of a freshly built pack, loaded the way the level start
// loads its init script (Olvex.OpenPack, Olvex.PreloadLibrary, Olvex.ClosePack).
// Whatever the bytes (short, another interpreter's magic, a damaged stream,
// a value that is no code), the module runs or is refused with a logged line,
// and the interpreter goes on.
//
// Bytecode is code: the interpreter runs it unchecked, as it runs a script
// that may end the program on purpose. So the target lets a code object
// through only when it is the code of one of the seed modules in all but
// the values of its constants; another code object stops before the reader.
// The reader's paths for every other kind of file stay open to the fuzzer.

#include "FuzzTarget.h"

#include "game/filesys/PackBuild.h"
#include "game/filesys/PackPath.h"
#include "game/filesys/Packs.h"
#include "game/pyinterface/PyMemPool.h"
#include "game/pyinterface/ScriptHost.h"
#include "game/pyinterface/ScriptPython.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Shapes of code: everything that the interpreter trusts without checking
// (the instructions, the tables they index and the kinds of the constants),
// but not the constants' values.
const char* const kCodeGuard = R"(
import marshal, types

def _shape(value):
    if isinstance(value, types.CodeType):
        return ('code', value.co_code, value.co_exceptiontable, value.co_linetable, value.co_stacksize,
                value.co_flags, value.co_argcount, value.co_posonlyargcount, value.co_kwonlyargcount,
                value.co_nlocals, value.co_varnames, value.co_cellvars, value.co_freevars, value.co_names,
                tuple(_shape(c) for c in value.co_consts))
    if isinstance(value, tuple):
        return ('tuple', tuple(_shape(v) for v in value))
    if isinstance(value, frozenset):
        return ('frozenset', tuple(sorted(type(v).__name__ for v in value)))
    return type(value).__name__

def _known_shapes(path):
    seeds = {}
    with open(path) as f:
        exec(f.read(), seeds)
    return {_shape(compile(source, name, 'exec')) for name, source in seeds['MODULES'].items()}

def runnable(data):
    try:
        value = marshal.loads(data[16:])  # after the compiled file's header
    except Exception:
        return True
    return not isinstance(value, types.CodeType) or _shape(value) in known

known = _known_shapes(SEEDS)
)";

PyObject* g_Guard = nullptr;
PyObject* g_ModulesBefore = nullptr;

bool MayRun(const uint8_t* data, size_t size) {
  PyObject* runnable = PyDict_GetItemString(g_Guard, "runnable");
  PyObject* bytes = PyBytes_FromStringAndSize(reinterpret_cast<const char*>(data), static_cast<Py_ssize_t>(size));
  // The guard reads the file as the game does, within the game's budget.
  InterpreterAllocationBudget budget(CompiledModuleBudget(static_cast<int>(size)));
  PyObject* answer = PyObject_CallOneArg(runnable, bytes);
  Py_DECREF(bytes);
  if (!answer) {
    PyErr_Print();
    std::abort();
  }
  const bool yes = answer == Py_True;
  Py_DECREF(answer);
  return yes;
}

// Modules the input made go again, so that the next input loads its own.
void ForgetNewModules() {
  PyObject* modules = PyImport_GetModuleDict();
  PyObject* names = PyDict_Keys(modules);
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(names); ++i) {
    PyObject* name = PyList_GET_ITEM(names, i);
    if (!PySet_Contains(g_ModulesBefore, name)) PyDict_DelItem(modules, name);
  }
  Py_DECREF(names);
  PyErr_Clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseHeadlessEnvironment();
  FuzzWorkFolder folder;
  StartScripts();
  if (!isPython()) std::abort();
  g_Guard = PyDict_New();
  PyDict_SetItemString(g_Guard, "__builtins__", PyEval_GetBuiltins());
  PyObject* seeds = PyUnicode_FromString(FUZZ_COMPILED_SEEDS);
  PyDict_SetItemString(g_Guard, "SEEDS", seeds);
  Py_DECREF(seeds);
  PyObject* r = PyRun_String(kCodeGuard, Py_file_input, g_Guard, g_Guard);
  if (!r) {
    PyErr_Print();
    std::abort();
  }
  Py_DECREF(r);
  g_ModulesBefore = PySet_New(PyImport_GetModuleDict());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384 || !MayRun(data, size)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("Scripts/Fuzz.pyc", data, size);
  WriteFuzzFile("filelist.2Bpack", std::string("Scripts/Fuzz.pyc\n"));
  std::filesystem::remove("Scripts.packed");
  if (!WritePackFile(".", "Scripts", 1, nullptr)) std::abort();
  std::filesystem::remove_all("Scripts");
  if (!OpenPackFile("Scripts", "", 64)) std::abort();
  RunScriptLine("Olvex.OpenPack('Scripts')");
  RunScriptLine("Olvex.PreloadLibrary('FuzzModule','Fuzz.pyc')");
  RunScriptLine("Olvex.ClosePack()");
  gvPathInPackFile.value.Assign("");
  ClosePacks();
  ForgetNewModules();
  return 0;
}
