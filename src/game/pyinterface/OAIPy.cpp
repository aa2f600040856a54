// The OAI script module. Its functions join the table as the subsystems
// they forward to are built; until then the module is empty.
#include "game/pyinterface/ScriptModules.h"

namespace {

PyMethodDef OAIMethods[] = {
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

OLVEX_SCRIPT_MODULE(OAI, OAIMethods)
