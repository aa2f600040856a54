// The OLogic script module: orders into the game logic. A missing world or
// entity answers None, 0 or the empty text.
#include "game/entities/Char/Type/Flash.h"
#include "game/entities/Entity.h"
#include "game/global/Log.h"
#include "game/logic/BaseLogic.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/DominationZones.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <string>

#include <cfloat>
#include <cstring>

namespace {

// Looks up an entity by name. Without a world, or with an empty name, no lookup runs and the
// result is null. The pointer itself must not be null, because its first character is read once a
// world exists. Callers either test the result or pass the null on.
Entity* FindNamed(const char* name) { return g_World && *name ? g_World->FindEntity(name) : nullptr; }

// A name that finds no character logic is outside the contract: a null result.
PyObject* OLogicSetCharState(PyObject*, PyObject* args) {
  const char *name, *targetName;
  int state;
  ScriptArgs a(args);
  if (!a.Parse("sis", &name, &state, &targetName)) return nullptr;
  cBaseLogic* logic = GetCharLogic(FindNamed(name));
  if (!logic) return nullptr;
  // The target goes through the same lookup, so an empty target name reaches SetState as a null
  // entity and does not fail the call.
  logic->SetState(state, FindNamed(targetName));
  return PyNone();
}

PyObject* OLogicSendSentinelToWatch(PyObject*, PyObject* args) {
  Vector3 p;
  ScriptArgs a(args);
  if (!a.Parse("(fff)", &p.x, &p.y, &p.z)) return nullptr;
  // The world is tested after the parse, so wrong arguments raise an error even when no world is
  // loaded.
  if (g_World) g_World->Logic().IntPolice().SendSentinelToWatch(p);
  return PyNone();
}

// Flashes the computer characters around the point that face it; 0 none, 1
// only ones already flashed, 2 someone newly flashed.
PyObject* OLogicFlash(PyObject*, PyObject* args) {
  Vector3 p;
  float radius = 0;
  ScriptArgs a(args);
  if (!a.Parse("(fff)f", &p.x, &p.y, &p.z, &radius)) return nullptr;
  return PyLong_FromLong(FlashCharacters(p, radius, -1));
}

PyObject* OLogicGearAttack(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  // A name that finds nothing is not filtered out here: GearAttack is then called with a null
  // entity.
  if (g_World) g_World->Logic().IntPolice().GearAttack(FindNamed(name), false);
  return PyNone();
}

// A list of at least one zone name: a bad list is logged and fails the call;
// an element that is not a name or finds no entity with life is logged and
// left out.
PyObject* OLogicSetDominationZones(PyObject*, PyObject* args) {
  PyObject* list;
  ScriptArgs a(args);
  if (!a.Parse("O", &list)) return nullptr;
  if (!PyList_Check(list) || PyList_Size(list) < 1) {
    LogError("ERROR: OLogic.SetDominationZones needs a list of at least one "
             "zone name\n");
    PyErr_SetString(PyExc_TypeError, "SetDominationZones needs a list of at least one zone name");
    return nullptr;
  }
  // Elements are handled one at a time, so a bad one does not undo those before it: for ["a", 5,
  // "b"] zone 1 is logged, while "a" and "b" are both looked up.
  for (Py_ssize_t i = 0; i < PyList_Size(list); ++i) {
    std::string name;
    if (!TextFromPy(PyList_GetItem(list, i), name)) {
      // The call goes on and answers None, and CPython reports a SystemError when a result is
      // returned with an error still pending, so the failed conversion's error is dropped.
      PyErr_Clear();
      LogError("ERROR: OLogic.SetDominationZones: zone %d is not a name\n", static_cast<int>(i));
      continue;
    }
    Entity* zone = FindNamed(name.c_str());
    if (!zone) LogError("ERROR: OLogic.SetDominationZones: no entity '%.128s'\n", name.c_str());
    else AddDominationZone(zone);
  }
  return PyNone();
}

PyObject* OLogicChangeZoneState(PyObject*, PyObject* args) {
  int zone, state;
  ScriptArgs a(args);
  if (!a.Parse("ii", &zone, &state)) return nullptr;
  SetDominationZoneState(zone, state);
  return PyNone();
}

PyObject* OLogicChangeBatonState(PyObject*, PyObject* args) {
  Vector3 p;
  int state;
  ScriptArgs a(args);
  if (!a.Parse("(fff)i", &p.x, &p.y, &p.z, &state)) return nullptr;
  SetDominationBaton(p, state);
  return PyNone();
}

PyObject* OLogicIsEnemyActive(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (!g_World) return PyLong_FromLong(0);
  // The first non-empty list decides. Neither the type nor the life of its entities is looked at,
  // unlike in GetNearestShip.
  for (const char* name : {"EnemiesTraffic", "Enemies"}) {
    NamedEntityList* list = g_World->GetEntityList(name);
    if (list && list->GetFirst()) return PyLong_FromLong(1);
  }
  return PyLong_FromLong(0);
}

// Searches four traffic lists for the living "Car" entity closest to the point and answers its
// name, or the empty text when none qualifies. The optional name is skipped, which lets a ship ask
// for its nearest neighbour without finding itself.
PyObject* OLogicGetNearestShip(PyObject*, PyObject* args) {
  Vector3 from;
  const char* leaveOut = "";
  ScriptArgs a(args);
  if (!a.Parse("(fff)|s", &from.x, &from.y, &from.z, &leaveOut)) return nullptr;
  float best = FLT_MAX;
  const char* answer = "";
  for (const char* name : {"Traffic", "EnemiesTraffic", "FightingTraffic", "NormalTraffic"}) {
    NamedEntityList* list = g_World ? g_World->GetEntityList(name) : nullptr;
    // The first entity stands for the whole list: if it is not a "Car", the list is passed over
    // without looking further.
    if (!list || !list->GetFirst() || !list->GetFirst()->IsType("Car")) continue;
    for (Entity* e = list->GetFirst(); e; e = e->GetNextInList()) {
      int life = 0;
      if (!e->IsType("Car") || std::strcmp(e->GetName(), leaveOut) == 0) continue;
      // With false the call reads "Life" into the variable. An entity that cannot answer, or has
      // no life left, does not count.
      if (!e->GetSetInt("Life", &life, false) || life <= 0) continue;
      const Vector3& p = e->GetPosition();
      // Squared distances order the same way as real ones, so no root is needed: from the origin,
      // (3,4,0) gives 25 and beats (0,0,6) with 36.
      const float d =
          (p.x - from.x) * (p.x - from.x) + (p.y - from.y) * (p.y - from.y) + (p.z - from.z) * (p.z - from.z);
      // The strict comparison keeps the ship found first when two are equally far.
      if (d < best) {
        best = d;
        answer = e->GetName();
      }
    }
  }
  return PyFromText(answer);
}

PyObject* OLogicSetOnFloor(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  return PyLong_FromLong(PutOnFloor(FindNamed(name)) ? 1 : 0);
}

PyObject* OLogicSetShipToRegenerate(PyObject*, PyObject* args) {
  const char* name;
  float speed, endSpeed;
  ScriptArgs a(args);
  if (!a.Parse("sff", &name, &speed, &endSpeed)) return nullptr;
  Entity* ship = FindNamed(name);
  // A ship that was found proves that the world exists, so g_World needs no test of its own here.
  if (ship && ship->IsType("Car")) g_World->Logic().Regeneration().SetShipToRegenerate(ship, speed, endSpeed);
  return PyNone();
}

// The argument tuple is not examined, so extra arguments are accepted and ignored.
PyObject* OLogicUpdateTauntEndTime(PyObject*, PyObject*) {
  if (g_World) g_World->Logic().UpdateTauntEndTime();
  return PyNone();
}

} // namespace

// CPython reads the table up to the entry with the null name, so new functions go before it.
// Unlike the handlers, the table lies outside the unnamed namespace, so its name must be unique in
// the program.
PyMethodDef OLogicFunctions[] = {
    {"SetCharState", OLogicSetCharState, METH_VARARGS, nullptr},
    {"SendSentinelToWatch", OLogicSendSentinelToWatch, METH_VARARGS, nullptr},
    {"GearAttack", OLogicGearAttack, METH_VARARGS, nullptr},
    {"Flash", OLogicFlash, METH_VARARGS, nullptr},
    {"IsEnemyActive", OLogicIsEnemyActive, METH_VARARGS, nullptr},
    {"GetNearestShip", OLogicGetNearestShip, METH_VARARGS, nullptr},
    {"SetOnFloor", OLogicSetOnFloor, METH_VARARGS, nullptr},
    {"SetShipToRegenerate", OLogicSetShipToRegenerate, METH_VARARGS, nullptr},
    {"SetDominationZones", OLogicSetDominationZones, METH_VARARGS, nullptr},
    {"ChangeZoneState", OLogicChangeZoneState, METH_VARARGS, nullptr},
    {"ChangeBatonState", OLogicChangeBatonState, METH_VARARGS, nullptr},
    {"UpdateTauntEndTime", OLogicUpdateTauntEndTime, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

OLVEX_SCRIPT_MODULE(OLogic, OLogicFunctions)
