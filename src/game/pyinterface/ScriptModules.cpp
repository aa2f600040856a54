/*
 * Collects the built-in script modules and hands them to the interpreter. Each ScriptModule
 * constructor pushes an entry into one shared table; AppendScriptModules later copies the entries
 * into the interpreter's inittab, and ReleaseScriptModuleState walks the same table before the
 * interpreter ends.
 */
#include "game/pyinterface/ScriptModules.h"


#include <cstring>
#include <vector>

namespace {

struct ModuleEntry {
  const char* name;
  ScriptModule::Init init;
  ScriptModule::Release release;
};

// A function-local static is built on first use, so a registration object in another file can push
// into it whatever the order of static initialisation.
std::vector<ModuleEntry>& ScriptModuleTable() {
  static std::vector<ModuleEntry> modules;
  return modules;
}

// The order the interpreter's built-in table lists them in.
constexpr const char* kModuleOrder[] = {"Olvex", "OInput", "ONet",  "OWeap",  "OScorer", "OVec",
                                        "OSound", "OAI",    "OAct", "OLogic", "OFX"};

} // namespace

ScriptModule::ScriptModule(const char* name, Init init, Release release) {
  ScriptModuleTable().push_back({name, init, release});
}

// Listed names without an entry are skipped.
void AppendScriptModules() {
  for (const char* name : kModuleOrder)
    for (const ModuleEntry& m : ScriptModuleTable())
      if (std::strcmp(m.name, name) == 0) PyImport_AppendInittab(m.name, m.init);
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

void ReleaseScriptModuleState() {
  for (const ModuleEntry& m : ScriptModuleTable())
    if (m.release) m.release();
}
