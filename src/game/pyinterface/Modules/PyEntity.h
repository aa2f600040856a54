#pragma once
#include "game/pyinterface/ScriptPython.h"

// The script entity type "cPyEntity": a script's handle on a world entity by
// a weak link. When the entity dies the handle stays, and every use reports
// "Entity invalid" instead of touching the entity. Attribute reads and writes
// go to the entity's typed attribute operations by name.

// Creates the type for the running interpreter (from the Olvex module's
// initialiser); false when it cannot be made.
bool CreatePyEntityType();
void ReleasePyEntityType();
// A new handle on the entity of that name, or null (no error set) for an
// empty or unknown name.
PyObject* NewPyEntity(const char* name);
