// The OFX script module: effects that no entity starts by itself. The
// explosion, character and money effects join the table as they are built.
#include "game/entities/Entity.h"
#include "game/global/Log.h"
#include "game/pyinterface/ScriptModules.h"
#include "game/world/World.h"

namespace {

// Sets an entity's embedded effect by name. An entity that does not exist
// fails the call (logged) rather than stopping the game.
PyObject* OFXEmbeddedSet(PyObject*, PyObject* args) {
  const char *name, *effect;
  ScriptArgs a(args);
  if (!a.Parse("ss", &name, &effect)) return nullptr;
  Entity* entity = g_World && *name ? g_World->FindEntity(name) : nullptr;
  if (!entity) {
    LogError("ERROR: OFX.EmbeddedSet: no entity '%s'\n", name);
    PyErr_Format(PyExc_NameError, "OFX.EmbeddedSet: no entity '%s'", name);
    return nullptr;
  }
  entity->SetFX(effect);
  return PyNone();
}

} // namespace

PyMethodDef OFXFunctions[] = {
    {"EmbeddedSet", OFXEmbeddedSet, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

OLVEX_SCRIPT_MODULE(OFX, OFXFunctions)
