#pragma once
#include "game/pyinterface/ScriptPython.h"

// The built-in script modules. Each module's file holds its method table and
// its initialiser and files the module with the interpreter host when the
// program starts (OLVEX_SCRIPT_MODULE, or a `ScriptModule` object of its own);
// a function joins its table when the subsystem it forwards to exists.
class ScriptModule {
public:
  using Init = PyObject* (*)();
  using Release = void (*)();
  // `release` drops what the module keeps of an interpreter that is about to end.
  ScriptModule(const char* name, Init init, Release release = nullptr);
};

bool AddModuleFunctions(PyObject* module, PyMethodDef* functions);

// Adds the modules to the interpreter's built-in table, once, before its first
// start, in the order Olvex, OInput, ONet, OWeap, OScorer, OVec, OSound, OAI,
// OAct, OLogic, OFX.
void AppendScriptModules();
// Creates a module from its definition (made anew on every interpreter start).
PyObject* CreateScriptModule(PyModuleDef& definition);
// A definition with no documentation and no per-module state.
PyModuleDef MakeModuleDef(const char* name, PyMethodDef* methods);
// A module's definition and initialiser, made from its method table, filed
// with the host.
#define OLVEX_SCRIPT_MODULE(Name, Methods)                                                                             \
  namespace {                                                                                                          \
  PyModuleDef Name##Module = MakeModuleDef(#Name, Methods);                                                            \
  PyObject* Init##Name##Module() { return CreateScriptModule(Name##Module); }                                         \
  const ScriptModule g_##Name##Registration(#Name, Init##Name##Module);                                                \
  }
// Drops what the modules keep of the interpreter that is about to end.
void ReleaseScriptModuleState();
