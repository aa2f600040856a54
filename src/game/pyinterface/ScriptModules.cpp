#include "game/pyinterface/ScriptModules.h"

#include "game/pyinterface/PyEntity.h"

void AppendScriptModules() {
  struct Entry {
    const char* name;
    PyObject* (*init)();
  };
  static const Entry modules[] = {
      {"Olvex", InitOlvexModule}, {"OInput", InitOInputModule}, {"ONet", InitONetModule},
      {"OWeap", InitOWeapModule}, {"OScorer", InitOScorerModule}, {"OVec", InitOVecModule},
      {"OSound", InitOSoundModule}, {"OAI", InitOAIModule},     {"OAct", InitOActModule},
      {"OLogic", InitOLogicModule}, {"OFX", InitOFXModule},
  };
  for (const Entry& m : modules) PyImport_AppendInittab(m.name, m.init);
}

PyModuleDef MakeModuleDef(const char* name, PyMethodDef* methods) {
  PyModuleDef def = {PyModuleDef_HEAD_INIT};
  def.m_name = name;
  def.m_size = -1;
  def.m_methods = methods;
  return def;
}

PyObject* CreateScriptModule(PyModuleDef& definition) { return PyModule_Create(&definition); }

bool AddModuleFunctions(PyObject* module, PyMethodDef* functions) {
  return module && PyModule_AddFunctions(module, functions) == 0;
}

void ReleaseScriptModuleState() { ReleasePyEntityType(); }
