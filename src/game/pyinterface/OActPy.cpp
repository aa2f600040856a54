// The OAct script module. Its functions join the table as the subsystems
// they forward to are built; until then the module is empty.
#include "game/pyinterface/ScriptModules.h"

namespace {

PyMethodDef OActMethods[] = {
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef OActModule = MakeModuleDef("OAct", OActMethods);

} // namespace

PyObject* InitOActModule() { return CreateScriptModule(OActModule); }
