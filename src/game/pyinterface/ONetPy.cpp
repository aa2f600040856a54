// The ONet script module. Its functions join the table as the subsystems
// they forward to are built; until then the module is empty.
#include "game/pyinterface/ScriptModules.h"

namespace {

PyMethodDef ONetMethods[] = {
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef ONetModule = MakeModuleDef("ONet", ONetMethods);

} // namespace

PyObject* InitONetModule() { return CreateScriptModule(ONetModule); }
