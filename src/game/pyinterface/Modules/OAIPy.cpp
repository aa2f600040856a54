// The OAI script module: the level's path graph, its searcher and the AI
// groups. Functions of the graph or the groups called before `OAI.IniAI`
// log an error and answer None.
#include "game/ai/AIEntityGroup.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Vehicle/NodesTrafficInDoor.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/entities/Entity.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/entities/Char/WalkChar.h"
#include "game/entities/Entity.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/Modules/OAICharPy.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cstring>

namespace {

// Script calls work here on a handful of global AI objects: the path graph, the traffic, the
// searcher and the vehicle group. `OAIIniAI` builds them in that order and hands each to its
// global through `Replace`; the searcher is made from the new graph, so it comes after it.
// `OAIBuildGraph` later refills the same graph object and has the searcher rebuild. The other
// functions look the globals up afresh on each call, so they work on the current level's objects.
// A null return raises an exception in the script, while None lets it go on.
constexpr float kMaxRaceDistance = 100000000.0f;
// Room left in a path for "/AI/InfPathAI.pth" and its temporary name.
constexpr size_t kMaxLevelFolder = 200;

// `function` is the bare script name used in the log. Callers must test the result and answer
// None, since the log entry alone raises nothing in the script.
CNodesWorld* Graph(const char* function) {
  CNodesWorld* graph = TheNodesWorld();
  if (!graph) LogError("ERROR AI: OAI.%s needs OAI.IniAI first.\n", function);
  return graph;
}

// The global is held by its base type, and a dynamic_cast of null gives null, so the single test
// below covers both a group not yet made and an object of another class.
cAIVehicleGroup* Vehicles(const char* function) {
  auto* group = dynamic_cast<cAIVehicleGroup*>(VehicleGroup);
  if (!group) LogError("ERROR AI: OAI.%s needs OAI.IniAI first.\n", function);
  return group;
}

// The graph files are read from and written to "<level>/AI": the level must
// be a folder inside the game's.
bool ScriptLevelFolder(const char* function, const char* level) {
  // An empty name is refused first, then a path leading outside, then a long one: 199 characters
  // pass and 200 do not.
  if (*level && IsRelativeDataPath(level) && std::strlen(level) < kMaxLevelFolder) return true;
  LogError("ERROR AI: OAI.%s: '%s' is no level folder inside the game's folder; call refused\n", function, level);
  return false;
}

// The global owns its object, which lives until the next `Replace`. The argument is evaluated
// before the call, so the new object is already constructed when the old one is deleted. On the
// first call the global may be null, which delete accepts.
template <class T>
void Replace(AIOwnedObject*& global, T* object) {
  delete global;
  global = object;
}

PyObject* OAIIniAI(PyObject*, PyObject* args) {
  const char* levelPath;
  int outdoor;
  ScriptArgs a(args);
  if (!a.Parse("si", &levelPath, &outdoor)) return nullptr;
  // Both checks come before any global changes, so a refused call leaves the earlier level's AI as
  // it was.
  if (!AIGraphsFree("IniAI") || !ScriptLevelFolder("IniAI", levelPath)) return PyNone();
  // Kept beyond this call: `OAIGetNextRacePoint` reads it to decide whether its search may widen.
  gvIsMapOutDoor.value = outdoor;
  auto* graph = new CNodesWorld;
  Replace(NodesWorld, graph);
  Vector3 none{0, 0, 0};
  // Here the level folder is given and the radius is -1 with a zero size; `OAIBuildGraph` calls
  // the same method the other way round, with an empty folder and real numbers.
  graph->IniNodesWorld(-1, levelPath, none);
  if (!outdoor) IniIndoorAI(levelPath);
  cNodesTraffic* traffic = outdoor ? new cNodesTraffic : new cNodesTrafficInDoor;
  // The mode picks the global as well as the class: a nonzero `outdoor` stores a plain
  // cNodesTraffic in `NodesTraffic`, and zero stores the indoor one in `NodesTrafficInDoor`.
  Replace(outdoor ? NodesTraffic : NodesTrafficInDoor, traffic);
  traffic->InitTraffic();
  // Must follow the graph's initialisation above, because the searcher is constructed from that
  // graph.
  Replace(AStar, new cAStar(graph));
  Replace(VehicleGroup, new cAIVehicleGroup);
  return PyNone();
}

PyObject* OAIBuildGraph(PyObject*, PyObject* args) {
  int numNodesRadius;
  Vector3 size;
  ScriptArgs a(args);
  if (!a.Parse("ifff", &numNodesRadius, &size.x, &size.y, &size.z)) return nullptr;
  if (!AIGraphsFree("BuildGraph")) return PyNone();
  CNodesWorld* graph = Graph("BuildGraph");
  if (!graph) return PyNone();
  // The graph object stays the same and only its contents change, so pointers to it remain valid,
  // but anything sized from its nodes has to be refreshed.
  graph->IniNodesWorld(numNodesRadius, "", size);
  // The searcher's tables follow the graph's new size.
  if (auto* search = dynamic_cast<cAStar*>(AStar)) search->Rebuild();
  return PyNone();
}

PyObject* OAIGetRandomVisibilityPoint(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  CNodesWorld* graph = Graph("GetRandomVisibilityPoint");
  // The zero count has to be ruled out here, because the next step divides by it.
  if (!graph || !graph->IsCreated() || graph->GetNumPointVis() == 0) return PyNone();
  // The remainder keeps the index below the count: a draw of 17 with 5 points picks point 2.
  const Vector3& p = graph->GetPointVis(Random15() % graph->GetNumPointVis())->position;
  return Py_BuildValue("(ddd)", double(p.x), double(p.y), double(p.z));
}

PyObject* OAIGetNextRacePoint(PyObject*, PyObject* args) {
  Vector3 from;
  float distMin, distMax;
  ScriptArgs a(args);
  if (!a.Parse("(fff)ff", &from.x, &from.y, &from.z, &distMin, &distMax)) return nullptr;
  CNodesWorld* graph = Graph("GetNextRacePoint");
  if (!graph || !graph->IsCreated() || graph->GetNumPointVis() == 0) return PyNone();
  Vector3 out;
  // Indoors the window widens until a point is found; the widening ends
  // where every point would already have been in reach.
  const bool widen = gvIsMapOutDoor.value == 0;
  bool found = false;
  do {
    // The first try uses the script's own window, and outdoors it is the only one. Indoors, with a
    // `distMax` of 500 and a longest search distance of 1000, the tries use 500 and 1500; the next
    // value, 2500, is over twice 1000 and ends the loop. The fixed cap also ends it while a float
    // still resolves steps of 1000.
    found = graph->GetNextRacePoint(out, from, distMin, distMax);
    distMax += 1000.0f;
  } while (!found && widen && distMax <= kMaxRaceDistance && distMax <= 2 * graph->GetMaxSearchDist());
  if (!found) return PyNone();
  return Py_BuildValue("(ddd)", double(out.x), double(out.y), double(out.z));
}

// Scripts call this before a new round of `AddVehicleRace`, which only adds to the group's
// enemies.
PyObject* OAIInitVehicleRace(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (cAIVehicleGroup* group = Vehicles("InitVehicleRace")) group->ClearEnemies();
  return PyNone();
}

PyObject* OAIAddVehicleRace(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  cAIVehicleGroup* group = Vehicles("AddVehicleRace");
  Entity* ship = g_World ? g_World->FindEntity(name) : nullptr;
  // A name that is unknown, inactive or not a "Car" is passed over without a log entry, and the
  // script gets None either way.
  if (group && ship && ship->IsActive() && ship->IsType("Car")) group->AddEnemy(ship);
  return PyNone();
}

// The record the character AIs read their movement behaviour from.
int behavMove = 0;

PyObject* OAIEnableAIChar(PyObject*, PyObject* args) {
  const char* name;
  int on, pathfinding;
  ScriptArgs a(args);
  if (!a.Parse("sii", &name, &on, &pathfinding)) return nullptr;
  Entity* e = g_World ? g_World->FindEntity(name) : nullptr;
  // The cast is reached only after `IsType` has confirmed the class, since the whole && chain is
  // the condition of the ?: operator.
  WalkChar* character = e && e->IsActive() && e->IsType("WalkChar") ? static_cast<WalkChar*>(e) : nullptr;
  if (!character || character->GetUserIndex() != -1) {
    // Python requires an exception to be set whenever a function returns null, so one is raised
    // here explicitly.
    PyErr_SetString(PyExc_SystemError, "error return without exception set");
    return nullptr;
  }
  // Only the plain path finding exists: another one is refused.
  if (on && pathfinding != 0) {
    LogColor(kLogError, "ERROR PARAM.: %s\n", character->GetName());
    return PyNone();
  }
  behavMove = pathfinding;
  // Each character is handed the address of the same variable, so the value stored above is shared
  // by them and is not a copy per character. When switching off, any `pathfinding` value gets this
  // far.
  character->WalkCharCreateKindAI(on != 0, &behavMove);
  return PyNone();
}

// The strings are the names scripts call, so their spelling has to stay as it is. The null row
// marks the end of the table for the interpreter.
PyMethodDef OAIMethods[] = {
    {"EnableAIChar", OAIEnableAIChar, METH_VARARGS, nullptr},
    {"IniAI", OAIIniAI, METH_VARARGS, nullptr},
    {"BuildGraph", OAIBuildGraph, METH_VARARGS, nullptr},
    {"BuildGraph2D", OAIBuildGraph2D, METH_VARARGS, nullptr},
    {"AnalizeGraph2D", OAIAnalizeGraph2D, METH_VARARGS, nullptr},
    {"SetStateChar", OAISetStateChar, METH_VARARGS, nullptr},
    {"GetStateChar", OAIGetStateChar, METH_VARARGS, nullptr},
    {"GetReposCharPos", OAIGetReposCharPos, METH_VARARGS, nullptr},
    {"GetRandomVisibilityPoint", OAIGetRandomVisibilityPoint, METH_VARARGS, nullptr},
    {"GetNextRacePoint", OAIGetNextRacePoint, METH_VARARGS, nullptr},
    {"InitVehicleRace", OAIInitVehicleRace, METH_VARARGS, nullptr},
    {"AddVehicleRace", OAIAddVehicleRace, METH_VARARGS, nullptr},
    {"EnableAIVehicle", OAIEnableAIVehicle, METH_VARARGS, nullptr},
    {"SetStateVehicle", OAISetStateVehicle, METH_VARARGS, nullptr},
    {"GetStateVehicle", OAIGetStateVehicle, METH_VARARGS, nullptr},
    {"SetRotStaticObj", OAISetRotStaticObj, METH_VARARGS, nullptr},
    {"SetInertia", OAISetInertia, METH_VARARGS, nullptr},
    {"AnalizeTraffic", OAIAnalizeTraffic, METH_VARARGS, nullptr},
    {"AnalizeMap", OAIAnalizeMap, METH_VARARGS, nullptr},
    {"AnalizeGraph", OAIAnalizeGraph, METH_VARARGS, nullptr},
    {"GetNearestItemLife", OAIGetNearestItemLife, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

OLVEX_SCRIPT_MODULE(OAI, OAIMethods)
