// The Olvex functions of the game logic: the police alarm, the money, the
// AI's item lists and the parking zones. Without a world they answer None.
#include "game/entities/Entity.h"
#include "game/global/Log.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/world/World.h"

#include <cstring>

namespace {

// Connects scripts to the running world's alarm, money, item lists and parking zones. Arguments
// are parsed before the world is looked at, so a wrong call raises an exception even when no level
// runs. Getters then return None without a world, and setters return None either way, so a script
// cannot see from the result whether a change took effect. All lasting state belongs to the world,
// and nothing is kept here between calls. Most functions forward one call; AddItem and the parking
// searches also choose between forms of their arguments.
PyObject* OlvexGetAlarm(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (!g_World) return PyNone();
  cAlarmStatus& alarm = g_World->Alarm();
  // The script gets (on, level, grow), with on as 1 or 0.
  return Py_BuildValue("(idi)", alarm.IsOn() ? 1 : 0, static_cast<double>(alarm.GetLevel()), alarm.GetGrow());
}

PyObject* OlvexSetAlarm(PyObject*, PyObject* args) {
  float level;
  ScriptArgs a(args);
  if (!a.Parse("f", &level)) return nullptr;
  if (g_World) g_World->Alarm().SetLevel(level);
  return PyNone();
}

PyObject* OlvexSetAlarmGrow(PyObject*, PyObject* args) {
  int code;
  ScriptArgs a(args);
  if (!a.Parse("i", &code)) return nullptr;
  if (g_World) g_World->Alarm().SetGrow(code);
  return PyNone();
}

PyObject* OlvexGetAlarmChars(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (!g_World) return PyNone();
  cAlarmStatus& alarm = g_World->Alarm();
  // The N codes hand the two new string objects over to the tuple; with O each would keep an extra
  // reference and leak.
  return Py_BuildValue("(NN)", PyFromText(alarm.GetCurrentChar()), PyFromText(alarm.GetWantedChar()));
}

PyObject* OlvexSetAlarmChar(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  if (g_World) g_World->Alarm().SetAlarmChar(name);
  return PyNone();
}

PyObject* OlvexGetLockAlarm(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (!g_World) return PyNone();
  return PyLong_FromLong(g_World->Alarm().IsLocked() ? 1 : 0);
}

PyObject* OlvexSetLockAlarm(PyObject*, PyObject* args) {
  int lock;
  ScriptArgs a(args);
  if (!a.Parse("i", &lock)) return nullptr;
  if (g_World) g_World->Alarm().SetLock(lock != 0);
  return PyNone();
}

PyObject* OlvexGetMoney(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (!g_World) return PyNone();
  return PyLong_FromLong(g_World->Money().money);
}

PyObject* OlvexSetMoney(PyObject*, PyObject* args) {
  int money;
  ScriptArgs a(args);
  if (!a.Parse("i", &money)) return nullptr;
  // Replaces the sum rather than adding to it, so a script that pays out a reward adds it to
  // GetMoney's result first.
  if (g_World) g_World->Money().money = money;
  return PyNone();
}

// Takes two shapes, ("Life", name, value) and ("Ammo", name, ammo kind, value). The first argument
// is therefore read by hand, and its text decides which format the whole tuple is parsed with.
PyObject* OlvexAddItem(PyObject*, PyObject* args) {
  PyObject* first = PyTuple_Check(args) && PyTuple_Size(args) > 0 ? PyTuple_GetItem(args, 0) : nullptr;
  std::string kind;
  if (!first || !TextFromPy(first, kind)) {
    // Drops any exception left by the text conversion, so the script sees the message set here
    // instead.
    PyErr_Clear();
    PyErr_SetString(PyExc_TypeError, "the first argument must be \"Life\" or \"Ammo\"");
    return nullptr;
  }
  // The parser walks the tuple from its start, so the kind already read needs a place to land
  // again.
  const char *ignored, *name, *ammo;
  int value;
  ScriptArgs a(args);
  InfItemRecord item;
  if (kind == "Life") {
    if (!a.Parse("ssi", &ignored, &name, &value)) return nullptr;
    item.name.Assign(name);
    item.value = value;
    if (g_World) g_World->Logic().Items().AddLife(item);
  } else if (kind == "Ammo") {
    if (!a.Parse("sssi", &ignored, &name, &ammo, &value)) return nullptr;
    // A negative result marks an unknown ammo kind, which is logged and adds nothing. This is
    // checked before the world, so the mistake is reported even when no level runs.
    const int ammoKind = cInfItem::AmmoKindOf(ammo);
    item.name.Assign(name);
    item.value = value;
    if (ammoKind < 0) LogError("ERROR : Olvex.AddItem: '%.64s' is no ammo kind (Part, Miss, Ener)\n", ammo);
    else if (g_World) g_World->Logic().Items().AddAmmo(ammoKind, item);
  }
  return PyNone();
}

PyObject* OlvexAddParkingZone(PyObject*, PyObject* args) {
  int occupied;
  Vector3 p;
  const char* name;
  ScriptArgs a(args);
  // The position is a nested tuple, as in AddParkingZone(1, (10,0,5), name).
  if (!a.Parse("i(fff)s", &occupied, &p.x, &p.y, &p.z, &name)) return nullptr;
  if (g_World) g_World->Logic().Parking().AddZone(occupied != 0, p, name);
  return PyNone();
}

// Where the current player's camera stands; the origin without one.
Vector3 CurrentCameraPosition() {
  // Uses g_World without a test, so callers must have checked it first, as FindParked does. The
  // camera is looked up by name for the current split-screen player.
  Entity* camera = g_World->FindEntity(g_World->GetCamName(g_World->GetSplitScreenPlayer()));
  return camera ? camera->GetPosition() : Vector3{0, 0, 0};
}

// Shared body of the nearest and farthest searches, which differ only in the flag passed on. Both
// script arguments are optional: without the first, occupied zones are searched.
PyObject* FindParked(PyObject* args, bool farthest) {
  int occupied = 1;
  Vector3 from{0, 0, 0};
  ScriptArgs a(args);
  if (!a.Parse("|i(fff)", &occupied, &from.x, &from.y, &from.z)) return nullptr;
  if (!g_World) return PyNone();
  // The argument count, not the value, tells whether a position was given, because the origin is a
  // valid one. A call with (1) searches from the camera, while (1, (0,0,0)) searches from the
  // origin.
  if (PyTuple_Size(args) < 2) from = CurrentCameraPosition();
  Vector3 zone{0, 0, 0};
  const char* name = g_World->Logic().Parking().FindParked(occupied != 0, from, zone, farthest);
  // The result has the same shape whether or not a zone was found: a name and a position tuple,
  // with an empty name when the search returned null. Scripts should test the name before using
  // the position.
  return Py_BuildValue("(N(ddd))", PyFromText(name ? name : ""), static_cast<double>(zone.x),
                       static_cast<double>(zone.y), static_cast<double>(zone.z));
}

PyObject* OlvexGetNearestParked(PyObject*, PyObject* args) { return FindParked(args, false); }
PyObject* OlvexGetFarestParked(PyObject*, PyObject* args) { return FindParked(args, true); }

} // namespace

// Also outside the unnamed namespace, for use by other source files; the closing row of nulls
// marks the end of the table.
PyMethodDef OlvexLogicFunctions[] = {
    {"GetAlarm", OlvexGetAlarm, METH_VARARGS, nullptr},
    {"SetAlarm", OlvexSetAlarm, METH_VARARGS, nullptr},
    {"SetAlarmGrow", OlvexSetAlarmGrow, METH_VARARGS, nullptr},
    {"GetAlarmChars", OlvexGetAlarmChars, METH_VARARGS, nullptr},
    {"SetAlarmChar", OlvexSetAlarmChar, METH_VARARGS, nullptr},
    {"GetLockAlarm", OlvexGetLockAlarm, METH_VARARGS, nullptr},
    {"SetLockAlarm", OlvexSetLockAlarm, METH_VARARGS, nullptr},
    {"GetMoney", OlvexGetMoney, METH_VARARGS, nullptr},
    {"SetMoney", OlvexSetMoney, METH_VARARGS, nullptr},
    {"AddItem", OlvexAddItem, METH_VARARGS, nullptr},
    {"AddParkingZone", OlvexAddParkingZone, METH_VARARGS, nullptr},
    {"GetNearestParked", OlvexGetNearestParked, METH_VARARGS, nullptr},
    {"GetFarestParked", OlvexGetFarestParked, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
