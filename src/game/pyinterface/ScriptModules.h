#pragma once
#include "game/pyinterface/ScriptPython.h"

// The eleven built-in script modules. Each module's file holds its method
// table and its initialiser; a function joins its table when the subsystem it
// forwards to exists.
PyObject* InitOlvexModule();
PyObject* InitOInputModule();
PyObject* InitONetModule();
PyObject* InitOWeapModule();
PyObject* InitOScorerModule();
PyObject* InitOVecModule();
PyObject* InitOSoundModule();
PyObject* InitOAIModule();
PyObject* InitOActModule();
PyObject* InitOLogicModule();
PyObject* InitOFXModule();

// Further functions of the Olvex module, kept in files of their own and added
// to the module as it is created.
extern PyMethodDef OlvexMediaFunctions[];
extern PyMethodDef OlvexWorldFunctions[];
extern PyMethodDef OlvexNativeCallFunctions[];
extern PyMethodDef OlvexSaveFunctions[];
extern PyMethodDef OlvexToolsFunctions[];
extern PyMethodDef OlvexScreenFunctions[];
extern PyMethodDef OlvexDebrisFunctions[];
extern PyMethodDef OlvexLogicFunctions[];
// The OLogic module's table.
extern PyMethodDef OLogicFunctions[];
bool AddModuleFunctions(PyObject* module, PyMethodDef* functions);

// Adds the modules to the interpreter's built-in table, once, before its first
// start, in the order Olvex, OInput, ONet, OWeap, OScorer, OVec, OSound, OAI,
// OAct, OLogic, OFX.
void AppendScriptModules();
// Creates a module from its definition (made anew on every interpreter start).
PyObject* CreateScriptModule(PyModuleDef& definition);
// A definition with no documentation and no per-module state.
PyModuleDef MakeModuleDef(const char* name, PyMethodDef* methods);
// A module's definition and initialiser, made from its method table.
#define OLVEX_SCRIPT_MODULE(Name, Methods)                                                                             \
  namespace {                                                                                                          \
  PyModuleDef Name##Module = MakeModuleDef(#Name, Methods);                                                            \
  }                                                                                                                    \
  PyObject* Init##Name##Module() { return CreateScriptModule(Name##Module); }
// Drops what the modules keep of the interpreter that is about to end.
void ReleaseScriptModuleState();
