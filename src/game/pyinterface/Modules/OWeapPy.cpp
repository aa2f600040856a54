// The OWeap script module: the level's weapon and ammo tables, made once per
// level and read and written entry by entry, attribute by attribute; and the
// weapon priority chain.
#include "game/entities/Vehicle/Weaps/Inferno.h"
#include "game/entities/Vehicle/Weaps/Swarm.h"
#include "game/global/Log.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/world/World.h"

#include <cstring>

namespace {

// Lets scripts size, read and write the running world's weapon and ammo tables and create missiles
// by command. Most entry points are one-line wrappers that hand their name and a function or
// member pointer to a shared helper, so weapons and ammo follow one path: parse, find the tables,
// find the entry, then access the attribute by name. The function name travels along only for the
// log messages. Bad arguments raise an exception, while a missing world or a bad index is logged
// and gives None. Tables returns null without a world, so its callers must test the result.
WeaponTables* Tables(const char* function) {
  if (!g_World) LogError("ERROR OWeap.%s(): no level runs\n", function);
  return g_World ? &g_World->Weapons() : nullptr;
}

// The weapon or ammo entry of a script's index; null, with a logged error,
// outside the table.
template <class Desc>
Desc* Entry(const char* function, int index, Desc* (WeaponTables::*get)(int) const, int (WeaponTables::*count)() const) {
  WeaponTables* tables = Tables(function);
  if (!tables) return nullptr;
  // The getter does the range check by returning null for an index outside the table; the count is
  // fetched only for the error message.
  Desc* desc = (tables->*get)(index);
  if (!desc) LogError("ERROR OWeap.%s(%d): index outside the table of %d\n", function, index, (tables->*count)());
  return desc;
}

// Binds Entry to the weapon table. Its plain signature of name and index lets it be passed as the
// entry argument of GetNumber, SetNumber and GetString, which deduce the descriptor type from it;
// Ammo does the same for ammo.
WeaponDesc* Weapon(const char* function, int index) {
  return Entry(function, index, &WeaponTables::Weap, &WeaponTables::NumWeap);
}
AmmoDesc* Ammo(const char* function, int index) {
  return Entry(function, index, &WeaponTables::Ammo, &WeaponTables::NumAmmo);
}

// Shared by InitWeap and InitAmmo, which differ only in the member function passed. A script gets
// 1 only if the table was made.
PyObject* InitTable(PyObject* args, const char* function, bool (WeaponTables::*init)(int)) {
  int n;
  ScriptArgs a(args);
  if (!a.Parse("i", &n)) return nullptr;
  WeaponTables* tables = Tables(function);
  // The null test must come first, as the call goes through the pointer. A missing world and a
  // size the table refuses both end in None.
  if (!tables || !(tables->*init)(n)) return PyNone();
  return PyLong_FromLong(1);
}

PyObject* InitWeap(PyObject*, PyObject* args) { return InitTable(args, "InitWeap", &WeaponTables::InitWeap); }
PyObject* InitAmmo(PyObject*, PyObject* args) { return InitTable(args, "InitAmmo", &WeaponTables::InitAmmo); }

// Does not go through Tables, so a missing world is not logged but counts as 0, and a script's
// loop over the entries simply does not run.
PyObject* Count(PyObject* args, int (WeaponTables::*count)() const) {
  if (!NoArguments(args)) return nullptr;
  return PyLong_FromLong(g_World ? (g_World->Weapons().*count)() : 0);
}
PyObject* GetNWeap(PyObject*, PyObject* args) { return Count(args, &WeaponTables::NumWeap); }
PyObject* GetNAmmo(PyObject*, PyObject* args) { return Count(args, &WeaponTables::NumAmmo); }

// Reads a numeric attribute for either table; Desc follows from the entry function passed in.
template <class Desc>
PyObject* GetNumber(PyObject* args, const char* function, Desc* (*entry)(const char*, int)) {
  int index;
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("is", &index, &name)) return nullptr;
  Desc* desc = entry(function, index);
  float value = 0;
  // None stands for a missing entry or an attribute that GetNumber does not serve, which keeps it
  // distinct from a genuine 0.0.
  if (!desc || !desc->GetNumber(name, &value)) return PyNone();
  return PyFloat_FromDouble(value);
}

// Returns 1 when the descriptor accepted the value and None otherwise, so a script can test the
// result. The value is narrowed to float on the way in.
template <class Desc>
PyObject* SetNumber(PyObject* args, const char* function, Desc* (*entry)(const char*, int)) {
  int index;
  const char* name;
  double value;
  ScriptArgs a(args);
  if (!a.Parse("isd", &index, &name, &value)) return nullptr;
  Desc* desc = entry(function, index);
  if (!desc || !desc->SetNumber(name, ScriptFloat(value))) return PyNone();
  return PyLong_FromLong(1);
}

template <class Desc>
PyObject* GetString(PyObject* args, const char* function, Desc* (*entry)(const char*, int)) {
  int index;
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("is", &index, &name)) return nullptr;
  Desc* desc = entry(function, index);
  const char* text = "";
  // As with numbers, the attribute's own lookup decides: false gives None rather than an empty
  // text.
  if (!desc || !desc->GetString(name, &text)) return PyNone();
  return PyFromText(text);
}

PyObject* GetFWeap(PyObject*, PyObject* args) { return GetNumber(args, "GetFWeap", Weapon); }
PyObject* SetFWeap(PyObject*, PyObject* args) { return SetNumber(args, "SetFWeap", Weapon); }
PyObject* GetSWeap(PyObject*, PyObject* args) { return GetString(args, "GetSWeap", Weapon); }
PyObject* GetFAmmo(PyObject*, PyObject* args) { return GetNumber(args, "GetFAmmo", Ammo); }
PyObject* SetFAmmo(PyObject*, PyObject* args) { return SetNumber(args, "SetFAmmo", Ammo); }
PyObject* GetSAmmo(PyObject*, PyObject* args) { return GetString(args, "GetSAmmo", Ammo); }

PyObject* SetSWeap(PyObject*, PyObject* args) {
  int index;
  const char *name, *text;
  ScriptArgs a(args);
  if (!a.Parse("iss", &index, &name, &text)) return nullptr;
  WeaponDesc* desc = Weapon("SetSWeap", index);
  // A refused attribute gives None with no exception, so a script must check for 1 to know the
  // text was stored.
  if (!desc || !desc->SetString(name, text)) return PyNone();
  return PyLong_FromLong(1);
}

// Unlike the weapon's, an unknown ammo attribute fails the call.
PyObject* SetSAmmo(PyObject*, PyObject* args) {
  int index;
  const char *name, *text;
  ScriptArgs a(args);
  if (!a.Parse("iss", &index, &name, &text)) return nullptr;
  AmmoDesc* desc = Ammo("SetSAmmo", index);
  // A bad index is still only logged and answered with None; the exception below is for the
  // attribute name alone.
  if (!desc) return PyNone();
  if (!desc->SetString(name, text)) {
    PyErr_Format(PyExc_AttributeError, "OWeap.SetSAmmo: no ammo attribute '%s'", name);
    return nullptr;
  }
  return PyLong_FromLong(1);
}

PyObject* FillPriority(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (WeaponTables* tables = Tables("FillPriority")) tables->FillWeaponPriority();
  return PyNone();
}

PyObject* GetFirstiWeap(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  // Answers 0 without a world and logs nothing, so a script cannot tell that case from a real
  // result of 0.
  return PyLong_FromLong(g_World ? g_World->Weapons().FirstWeapon() : 0);
}

// The missile commands a network client runs to make its copy of a
// server's missile; the network state places it. Commands compare exactly.
PyObject* NetExec(PyObject*, PyObject* args) {
  const char* command;
  const char* name = nullptr;
  ScriptArgs a(args);
  if (!a.Parse("s|s", &command, &name)) return nullptr;
  // One row per command. The create flag decides which of the two pointers is called, so a row
  // must fill the one that matches its flag: make for true, setUp for false.
  struct Command {
    const char* text;
    bool create;
    Missile* (*make)(const char*, const Vector3&, const Vector3&);
    void (*setUp)(const char*);
  };
  const Command commands[] = {
      {"CreateSwarm", true, CreateSwarmMissile, nullptr},
      {"SetUpSwarm", false, nullptr, SetUpSwarmMissile},
      {"CreateInferno", true, CreateInfernoMissile, nullptr},
      {"SetUpInferno", false, nullptr, SetUpInfernoMissile},
  };
  for (const Command& c : commands) {
    if (std::strcmp(c.text, command) != 0) continue;
    // The name is optional to the parser but required by every command in the table. The test
    // comes after the match, so an unknown command is reported as such even when it has no name.
    if (!name || !*name || !g_World) {
      LogError("ERROR OWeap.NetExec(%s): no missile name or no level\n", command);
      return PyNone();
    }
    // The missile is made under the name given, or not at all: the world
    // would give a taken name's missile another name nobody knows.
    if (c.create && g_World->FindEntity(name)) {
      LogError("ERROR OWeap.NetExec(%s): '%s' names an entity already; no missile made\n", command, name);
      return PyNone();
    }
    // The returned pointer is not kept; the matching set-up command refers to the missile by the
    // same name.
    if (c.create) c.make(name, Vector3{0, 0, 0}, Vector3{0, 0, 0});
    else c.setUp(name);
    return PyNone();
  }
  // Reached only when no row matched, since a match returns from inside the loop.
  LogError("ERROR OWeap.NetExec(%s): no such command\n", command);
  return PyNone();
}

PyMethodDef OWeapMethods[] = {
    {"InitWeap", InitWeap, METH_VARARGS, nullptr},
    {"InitAmmo", InitAmmo, METH_VARARGS, nullptr},
    {"GetNWeap", GetNWeap, METH_VARARGS, nullptr},
    {"GetNAmmo", GetNAmmo, METH_VARARGS, nullptr},
    {"GetFWeap", GetFWeap, METH_VARARGS, nullptr},
    {"SetFWeap", SetFWeap, METH_VARARGS, nullptr},
    {"GetSWeap", GetSWeap, METH_VARARGS, nullptr},
    {"SetSWeap", SetSWeap, METH_VARARGS, nullptr},
    {"GetFAmmo", GetFAmmo, METH_VARARGS, nullptr},
    {"SetFAmmo", SetFAmmo, METH_VARARGS, nullptr},
    {"GetSAmmo", GetSAmmo, METH_VARARGS, nullptr},
    {"SetSAmmo", SetSAmmo, METH_VARARGS, nullptr},
    {"FillPriority", FillPriority, METH_VARARGS, nullptr},
    {"GetFirstiWeap", GetFirstiWeap, METH_VARARGS, nullptr},
    {"NetExec", NetExec, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

OLVEX_SCRIPT_MODULE(OWeap, OWeapMethods)
