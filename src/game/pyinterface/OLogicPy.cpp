// The OLogic script module: orders into the game logic. A missing world or
// entity answers None, 0 or the empty text. The character states, the
// indoor police's orders, flashing and the domination game join the table
// with the logics they reach.
#include "game/entities/Entity.h"
#include "game/pyinterface/ScriptModules.h"
#include "game/world/NamedEntityList.h"
#include "game/logic/LogicManager.h"
#include "game/world/World.h"

#include <cfloat>
#include <cstring>

namespace {

// The name must not be null. An empty name or a missing world gives null, so a result that is not
// null also proves that g_World is set.
Entity* FindNamed(const char* name) { return g_World && *name ? g_World->FindEntity(name) : nullptr; }

// Having one member in either list is enough; the members' life is not looked at.
PyObject* OLogicIsEnemyActive(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (!g_World) return PyLong_FromLong(0);
  for (const char* name : {"EnemiesTraffic", "Enemies"}) {
    NamedEntityList* list = g_World->GetEntityList(name);
    if (list && list->GetFirst()) return PyLong_FromLong(1);
  }
  return PyLong_FromLong(0);
}

// Walks the four traffic lists and returns the name of the nearest living "Car", or the empty text
// when there is none. The name in leaveOut, usually of use for the asking ship, is passed over.
PyObject* OLogicGetNearestShip(PyObject*, PyObject* args) {
  Vector3 from;
  const char* leaveOut = "";
  ScriptArgs a(args);
  if (!a.Parse("(fff)|s", &from.x, &from.y, &from.z, &leaveOut)) return nullptr;
  // Distances are compared squared, which keeps their order without a root: an offset of (3, 4, 0)
  // counts as 25.
  float best = FLT_MAX;
  const char* answer = "";
  for (const char* name : {"Traffic", "EnemiesTraffic", "FightingTraffic", "NormalTraffic"}) {
    NamedEntityList* list = g_World ? g_World->GetEntityList(name) : nullptr;
    // The first member speaks for the whole list: when it is no "Car", the list is skipped, even
    // if cars follow it.
    if (!list || !list->GetFirst() || !list->GetFirst()->IsType("Car")) continue;
    for (Entity* e = list->GetFirst(); e; e = e->GetNextInList()) {
      int life = 0;
      if (!e->IsType("Car") || std::strcmp(e->GetName(), leaveOut) == 0) continue;
      // An entity without a "Life" attribute is passed over like one whose life is 0 or less.
      if (!e->GetSetInt("Life", &life, false) || life <= 0) continue;
      const Vector3& p = e->GetPosition();
      const float d = (p.x - from.x) * (p.x - from.x) + (p.y - from.y) * (p.y - from.y) + (p.z - from.z) * (p.z - from.z);
      // At equal distance the earlier ship stays, so the order of the lists decides a tie.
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
  // An unknown name reaches PutOnFloor as null.
  return PyLong_FromLong(PutOnFloor(FindNamed(name)) ? 1 : 0);
}

PyObject* OLogicSetShipToRegenerate(PyObject*, PyObject* args) {
  const char* name;
  float speed, endSpeed;
  ScriptArgs a(args);
  if (!a.Parse("sff", &name, &speed, &endSpeed)) return nullptr;
  Entity* ship = FindNamed(name);
  // g_World needs no test of its own here, because FindNamed finds no ship without a world. An
  // entity of another type is passed over in silence.
  if (ship && ship->IsType("Car")) g_World->Logic().Regeneration().SetShipToRegenerate(ship, speed, endSpeed);
  return PyNone();
}

// Arguments are ignored, and without a world nothing happens.
PyObject* OLogicUpdateTauntEndTime(PyObject*, PyObject*) {
  if (g_World) g_World->Logic().UpdateTauntEndTime();
  return PyNone();
}

} // namespace

PyMethodDef OLogicFunctions[] = {
    {"IsEnemyActive", OLogicIsEnemyActive, METH_VARARGS, nullptr},
    {"GetNearestShip", OLogicGetNearestShip, METH_VARARGS, nullptr},
    {"SetOnFloor", OLogicSetOnFloor, METH_VARARGS, nullptr},
    {"SetShipToRegenerate", OLogicSetShipToRegenerate, METH_VARARGS, nullptr},
    {"UpdateTauntEndTime", OLogicUpdateTauntEndTime, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Ties the table above to the module's name, so a function becomes callable from scripts through
// its row there.
OLVEX_SCRIPT_MODULE(OLogic, OLogicFunctions)
