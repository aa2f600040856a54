/*
 * Gives scripts the functions that build the indoor graph, order characters into states and query
 * them. IniIndoorAI creates the graph, the path search over it and the character group as owned
 * globals; the graph functions and OAIGetReposCharPos return None until theirs exists.
 * OAISetStateChar passes an order through successive checks of the state number, parameters,
 * objective, agent and AI before the character sees it. Refusals after the state number are logged
 * through ReportStateRefused and also give the script None.
 */
#include "game/pyinterface/Modules/OAICharPy.h"

#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharGroup.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/NodesWorld2D.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

namespace {

CNodesWorld2D* Graph2D(const char* function) {
  CNodesWorld2D* graph = TheNodesWorld2D();
  if (!graph) LogError("ERROR AI: OAI.%s needs OAI.IniAI on an indoor level first.\n", function);
  return graph;
}

// The global owns its object, so any pointer to the old one is dead after this call. The
// replacement is already built when the old object is deleted, as it comes in as an argument.
void ReplaceOwned(AIOwnedObject*& global, AIOwnedObject* object) {
  delete global;
  global = object;
}

} // namespace

int OrderedState(PyObject* args, int last) {
  PyObject* first = PyTuple_Check(args) && PyTuple_Size(args) > 0 ? PyTuple_GetItem(args, 0) : nullptr;
  int overflow = 0;
  // Only a Python integer is taken, and one too large for a C long sets the overflow flag instead
  // of raising. With last at 7, 7 is accepted, while 8, -1 and 3.0 all give -1.
  const long asked = first && PyLong_Check(first) ? PyLong_AsLongAndOverflow(first, &overflow) : -1;
  // An integer beyond a C long names no state; no error is left pending.
  if (PyErr_Occurred()) PyErr_Clear();
  return !overflow && asked >= 0 && asked <= last ? static_cast<int>(asked) : -1;
}

// Changing the graph from a script that an AI update is running would pull it from under that
// update, so the graph functions ask here first.
bool AIGraphsFree(const char* function) {
  if (!IsAIUpdating()) return true;
  LogError("ERROR AI: OAI.%s refused: an AI update that uses the graphs runs it\n", function);
  return false;
}

// The report of a refused state order.
void ReportStateRefused(const char* handler, const char* agent, const char* reason, const char* detail) {
  const char* stars = "**************************************************************************************************";
  LogError("\n%s\n", stars);
  LogError("\nERROR: SetState(%s) - Entidad: %s\n", handler, agent);
  // The reason serves as the format string and must hold exactly one %s. Reasons without a detail
  // therefore end in %s and are given an empty string.
  LogError(reason, detail);
  LogError("%s\n\n", stars);
}

// Returns an objective only if it exists and is active, and reports the two failures differently.
// An empty name is not looked up and counts as missing.
Entity* OrderedObjective(const char* handler, const char* agent, const char* objectiveName) {
  Entity* objective = objectiveName[0] && g_World ? g_World->FindEntity(objectiveName) : nullptr;
  if (!objective) ReportStateRefused(handler, agent, "OBJETIVO: %s - NULL\n", objectiveName);
  else if (!objective->IsActive()) ReportStateRefused(handler, agent, "OBJETIVO: %s - INACTIVO\n", objectiveName);
  return objective && objective->IsActive() ? objective : nullptr;
}

// The type test here is what makes the caller's static_cast valid, so the type asked for must
// match the class cast to.
Entity* OrderedAgent(const char* handler, const char* agent, const char* type) {
  Entity* e = g_World ? g_World->FindEntity(agent) : nullptr;
  if (!e) ReportStateRefused(handler, agent, "ENTIDAD NULL\n%s", "");
  else if (!e->IsType(type)) ReportStateRefused(handler, agent, "ASIGNACION A ENTIDAD CON TIPO INCORRECTO\n%s", "");
  return e && e->IsType(type) ? e : nullptr;
}

// Python floats include nan and the infinities, so numbers from a script are tested before they
// reach the AI.
bool AllFinite(const float* values, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

void IniIndoorAI(const char* levelPath) {
  auto* graph = new CNodesWorld2D;
  ReplaceOwned(NodesWorld2D, graph);
  // The graph is initialised before cAStar is constructed from it. Here it gets a level path and a
  // zero size, while BuildGraph2D passes an empty path and a size from the script.
  graph->IniNodesWorld(-1, levelPath, Vector3{0, 0, 0});
  ReplaceOwned(AStar2D, new cAStar(graph));
  ReplaceOwned(CharGroup, new cAICharGroup);
}

PyObject* OAIBuildGraph2D(PyObject*, PyObject* args) {
  int mode;
  Vector3 size;
  ScriptArgs a(args);
  // Wrong arguments raise an exception in the script, whereas a refusal or a missing graph is
  // logged and returns None.
  if (!a.Parse("ifff", &mode, &size.x, &size.y, &size.z)) return nullptr;
  if (!AIGraphsFree("BuildGraph2D")) return PyNone();
  CNodesWorld2D* graph = Graph2D("BuildGraph2D");
  if (!graph) return PyNone();
  graph->IniNodesWorld(mode, "", size);
  // The search must follow the graph's new contents, so it is rebuilt after the graph and not
  // before. The cast gives null when no search exists, and the step is then skipped.
  if (auto* search = dynamic_cast<cAStar*>(AStar2D)) search->Rebuild();
  return PyNone();
}

PyObject* OAIAnalizeGraph2D(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (!AIGraphsFree("AnalizeGraph2D")) return PyNone();
  if (CNodesWorld2D* graph = Graph2D("AnalizeGraph2D")) graph->AnalizeGraph();
  return PyNone();
}

PyObject* OAISetStateChar(PyObject*, PyObject* args) {
  static const char* const kHandlers[] = {"STATIC_CHAR",   "IN_ROUTE_CHAR",    "CHASE_WITH_ACTION_CHAR",
                                          "CHASE_WITHOUT_ACTION_CHAR", "GO_TO_CHAR", "GET_AWAY_CHAR",
                                          "PATROL_ZONE_CHAR",          "CHASE_WITH_ACTION_BACK_CHAR"};
  // The state is read ahead of the full parse because it decides which parameters follow. The
  // limit 7 is the last index of kHandlers, so the two must change together. A number out of range
  // returns None without a report.
  int state = OrderedState(args, 7);
  if (state < 0) return PyNone();
  const char* handler = kHandlers[state];
  // Both names start as empty text because a failed parse may leave them unset, and the report
  // still prints the agent's.
  const char* agentName = "";
  const char* objectiveName = "";
  float v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int flag = 1;
  ScriptArgs a(args);
  bool parsed = false;
  switch (state) {
  case 0: parsed = a.Parse("is", &state, &agentName); break;
  case 1: parsed = a.Parse("isf|i", &state, &agentName, &v[0], &flag); break;
  case 4:
    parsed = a.Parse("isffffffff", &state, &agentName, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    break;
  case 6: parsed = a.Parse("isfffff|i", &state, &agentName, &v[0], &v[1], &v[2], &v[3], &v[4], &flag); break;
  // States 2, 3, 5 and 7 share this form: agent, objective and one number. They are the same
  // states that needsObjective lists below.
  default: parsed = a.Parse("issf", &state, &agentName, &objectiveName, &v[0]); break;
  }
  if (!parsed) {
    // The parse error must be cleared, since returning None with an exception pending makes Python
    // raise a SystemError.
    PyErr_Clear();
    ReportStateRefused(handler, agentName, "PARAMETROS INCORRECTOS\n%s", "");
    return PyNone();
  }
  // All eight values can be tested whatever the state, because those it does not use keep their
  // initial 0.
  if (!AllFinite(v, 8)) {
    ReportStateRefused(handler, agentName, "PARAMETROS INCORRECTOS\n%s", "");
    return PyNone();
  }
  Entity* objective = nullptr;
  const bool needsObjective = state == 2 || state == 3 || state == 5 || state == 7;
  // The objective is checked before the agent, so when both are wrong only the objective is
  // reported.
  if (needsObjective && !(objective = OrderedObjective(handler, agentName, objectiveName))) return PyNone();
  Entity* e = OrderedAgent(handler, agentName, "WalkChar");
  if (!e) return PyNone();
  cAIChar* ai = static_cast<WalkChar*>(e)->GetCharAI();
  if (!ai) {
    ReportStateRefused(handler, agentName, "ENTIDAD SIN IA\n%s", "");
    return PyNone();
  }
  bool ok = false;
  switch (state) {
  case 0: ok = ai->SetState(state); break;
  // The flag is passed as 1 only if the script gave exactly 1, or left it out; a 2 arrives as 0.
  case 1: ok = ai->SetState(state, double(v[0]), int(flag == 1)); break;
  case 4:
    ok = ai->SetState(state, double(v[0]), double(v[1]), double(v[2]), double(v[3]), double(v[4]), double(v[5]),
                      double(v[6]), double(v[7]));
    break;
  case 6:
    ok = ai->SetState(state, double(v[0]), double(v[1]), double(v[2]), double(v[3]), double(v[4]), int(flag == 1));
    break;
  default: ok = ai->SetState(state, objective, double(v[0])); break;
  }
  if (!ok) {
    ReportStateRefused(handler, agentName, "ERROR CAMBIO DE ESTADO\n%s", "");
    return PyNone();
  }
  return PyLong_FromLong(1);
}

PyObject* OAIGetStateChar(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  Entity* e = g_World ? g_World->FindEntity(name) : nullptr;
  // An unknown name, an entity of another type and a character without an AI all end as None, with
  // nothing logged.
  cAIChar* ai = e && e->IsType("WalkChar") ? static_cast<WalkChar*>(e)->GetCharAI() : nullptr;
  if (!ai) return PyNone();
  return PyLong_FromLong(ai->GetState());
}

PyObject* OAIGetReposCharPos(PyObject*, PyObject* args) {
  Vector3 position;
  const char* className;
  const char* characterName = "";
  ScriptArgs a(args);
  // Takes a tuple of three numbers, a class name and, if wanted, a character's name.
  if (!a.Parse("(fff)s|s", &position.x, &position.y, &position.z, &className, &characterName)) return nullptr;
  cAICharGroup* group = TheCharGroup();
  if (!group) return PyNone();
  Entity* e = characterName[0] && g_World ? g_World->FindEntity(characterName) : nullptr;
  // The character is optional: an empty or unknown name, or an entity of another type, passes null
  // to the group and the search still runs.
  WalkChar* character = e && e->IsType("WalkChar") ? static_cast<WalkChar*>(e) : nullptr;
  Vector3 out;
  // None tells the script that no point was found; otherwise it gets the point as a tuple of three
  // floats.
  if (!group->GetNearestReposPoint(className, out, character)) return PyNone();
  return Py_BuildValue("(ddd)", double(out.x), double(out.y), double(out.z));
}
