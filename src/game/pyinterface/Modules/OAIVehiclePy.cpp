// The OAI functions of the ship agents and the traffic tracks.
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/ai/Vehicle/NodesTraffic.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/Modules/OAICharPy.h"
#include "game/world/World.h"


namespace {

// A ship the AI may drive: active, a "Car", no user at its controls.
Car* UsableShip(const char* name) {
  // A null or empty name, or a missing world, gives null without a lookup.
  Entity* e = name && name[0] && g_World ? g_World->FindEntity(name) : nullptr;
  if (!e || !e->IsActive() || !e->IsType("Car")) return nullptr;
  Car* ship = static_cast<Car*>(e);
  // -1 is the index of a ship without a user; any other value makes the ship unusable for the AI.
  return ship->GetUserIndex() == -1 ? ship : nullptr;
}

// Looser than `UsableShip`: a ship with a user at its controls still qualifies. The result is null
// for an unsuitable entity, so callers test it before use.
cAIVehicle* ActiveShipAI(const char* name) {
  Entity* e = g_World ? g_World->FindEntity(name) : nullptr;
  return e && e->IsActive() && e->IsType("Car") ? VehicleAI(e) : nullptr;
}

// Makes a refused call raise in the script, in contrast to the None that the state functions
// answer.
PyObject* NullResult() {
  PyErr_SetString(PyExc_SystemError, "error return without exception set");
  return nullptr;
}

} // namespace

PyObject* OAIEnableAIVehicle(PyObject*, PyObject* args) {
  const char* name = "";
  int enable = 0, extra = 0;
  VehicleBehaviour b;
  VehicleControlBehaviour c;
  VehicleShootBehaviour s;
  ScriptArgs a(args);
  // Letters and addresses pair up by position: 13 required values, then 14 optional ones after the
  // bar. An address of the wrong type or place would be written through wrongly, so both lists
  // must change together. Optional values left out keep what the variables already held.
  if (!a.Parse("sifiiiiifiiff|iiffiiiiiiiiii", &name, &enable, &b.FACTOR_DAMAGE_GET_AWAY, &c.CONTROL_STRAFE,
               &c.CONTROL_BRAKE, &b.CONTROL_BOOST_GET_AWAY, &c.STUPID_PATHFINDING, &c.MAX_TIME_STRAFE,
               &c.MAX_VEL_STRAFE, &c.CONTROL_AIM, &s.CADENCE_SHOOT, &s.ANG_ATTACK, &b.FACTOR_DAMAGE_ITEM_LIFE,
               &b.CONTROL_BOOST_ITEM_LIFE, &b.CONTROL_BOOST_ITEM_AMMO, &b.FACTOR_ITEM_AMMO, &s.COUNTERATTACK,
               &b.CONTROL_HOOK_RACE, &b.FACTOR_HOOK_MAP, &b.CONTROL_STRAFE_EVASION, &s.CADENCE_SHOOT_CM,
               &s.USE_PERC_SONIC, &s.USE_PERC_CLOUD, &s.USE_PERC_ELECTRO, &b.USE_PERC_HOOK,
               &b.USE_PERC_HOOK_GET_AWAY, &extra))
    return nullptr;
  Car* ship = UsableShip(name);
  if (!ship) return NullResult();
  // Values out of range refuse the call instead of ending the program.
  if (enable && !cAIVehicle::CheckBehaviours(ship->GetName(), b, c, s)) return NullResult();
  // A ship that already has an AI only gets its behaviours exchanged, and its AI object stays.
  // `EnableAI` handles the two other cases: giving an AI to a ship without one, and switching off,
  // where the behaviours were not checked.
  if (cAIVehicle* ai = VehicleAI(ship); ai && enable) ai->SetBehaviours(b, c, s);
  else ship->EnableAI(enable != 0, &b, &c, &s);
  return PyLong_FromLong(1);
}

// Reads the state first, parses the arguments in that state's own format, checks the numbers,
// finds the objective and the agent, then fills one request for `SetState`. Each failure leaves
// the agent's state unchanged and answers None, so a script recognises success by the 1.
PyObject* OAISetStateVehicle(PyObject*, PyObject* args) {
  // Indexed by the state number and used only in reports. The ten entries match the range 0 to 9
  // accepted below, and states 2, 8 and 9 share one name.
  static const char* const kHandlers[] = {"FREEZE",        "GO_TO", "FIGHTING", "IN_ROUTE", "TRAFFIC",
                                          "GET_AWAY_STOP", "RACE",  "CHASE",    "FIGHTING", "FIGHTING"};
  // The state has to be known before the real parse, since it selects the format.
  int state = OrderedState(args, 9);
  if (state < 0) return PyNone();
  const char* handler = kHandlers[state];
  const char* agentName = "";
  const char* objectiveName = "";
  float v[4] = {0, 0, 0, 0};
  float numbers[3] = {1.0f, 20.0f, 20.0f};
  // A race boosts unless the script says otherwise, while GO_TO boosts only on request.
  int flagA = state == RACE ? 1 : 0, flagB = 0;
  // Read from the game variables at each call, so a change to them reaches the next order that
  // leaves the distances out.
  float chase[2] = {gvMinDistChaseAI.value, gvMaxDistChaseAI.value};
  float stopDistance = 0;
  int repos = 1;
  float inRoute[2] = {5.0f, 2.0f};
  ScriptArgs a(args);
  bool parsed = false;
  // Each format starts again with the state and the agent, because it parses the whole argument
  // tuple from its beginning.
  switch (state) {
  case FREEZE:
  case TRAFFIC: parsed = a.Parse("is", &state, &agentName); break;
  case GO_TO:
    // Point and radius are required. `flagB` comes last, so a script that sets it must also give
    // `flagA` and the three numbers.
    parsed = a.Parse("isffff|ifffi", &state, &agentName, &v[0], &v[1], &v[2], &v[3], &flagA, &numbers[0],
                     &numbers[1], &numbers[2], &flagB);
    break;
  case IN_ROUTE: parsed = a.Parse("is|iff", &state, &agentName, &repos, &inRoute[0], &inRoute[1]); break;
  case GET_AWAY_STOP: parsed = a.Parse("issf", &state, &agentName, &objectiveName, &stopDistance); break;
  // Here `flagB` directly follows `flagA`, unlike in GO_TO.
  case RACE: parsed = a.Parse("isffff|ii", &state, &agentName, &v[0], &v[1], &v[2], &v[3], &flagA, &flagB); break;
  case CHASE: parsed = a.Parse("iss|ff", &state, &agentName, &objectiveName, &chase[0], &chase[1]); break;
  default: parsed = a.Parse("iss", &state, &agentName, &objectiveName); break;
  }
  if (!parsed) {
    // The failed parse leaves an exception set, and returning None with one pending is an error in
    // Python, so it is cleared and the refusal goes to the report. The names start as empty
    // strings, so the report can print them even if parsing stopped early.
    PyErr_Clear();
    ReportStateRefused(handler, agentName, "PARAMETROS INCORRECTOS\n%s", "");
    return PyNone();
  }
  // One array for every state: values the state does not use still hold their finite defaults or
  // the game variables, so the check needs no cases.
  const float all[] = {v[0], v[1], v[2], v[3], numbers[0], numbers[1], numbers[2], chase[0], chase[1], stopDistance,
                       inRoute[0], inRoute[1]};
  if (!AllFinite(all, int(sizeof all / sizeof all[0]))) {
    ReportStateRefused(handler, agentName, "PARAMETROS INCORRECTOS\n%s", "");
    return PyNone();
  }
  VehicleRequest r;
  const bool needsObjective =
      state == FIGHTING || state == FIGHTING_FREEZE || state == FIGHTING_HOOK || state == GET_AWAY_STOP || state == CHASE;
  // The objective is looked up before the agent, so when both names are bad only the objective is
  // reported. The assignment inside the condition stores it in the request.
  if (needsObjective && !(r.objective = OrderedObjective(handler, agentName, objectiveName))) return PyNone();
  Entity* e = OrderedAgent(handler, agentName, "Car");
  if (!e) return PyNone();
  cAIVehicle* ai = VehicleAI(e);
  if (!ai) {
    ReportStateRefused(handler, agentName, "ENTIDAD SIN IA\n%s", "");
    return PyNone();
  }
  r.point = Vector3{v[0], v[1], v[2]};
  r.radius = v[3];
  // Only exactly 1 switches a flag on; 2 counts as off.
  r.boost = flagA == 1;
  r.stopAtObjective = flagB == 1;
  // `gain` and `step` serve two states with different defaults: 20 and 20 for GO_TO, 5 and 2 for
  // IN_ROUTE. For other states these members keep what the request was built with.
  if (state == GO_TO) {
    r.cruise = numbers[0];
    r.gain = numbers[1];
    r.step = numbers[2];
  } else if (state == IN_ROUTE) {
    r.repos = repos == 1;
    r.gain = inRoute[0];
    r.step = inRoute[1];
  }
  r.chaseNear = chase[0];
  r.chaseFar = chase[1];
  r.stopDistance = stopDistance;
  // The AI itself can still turn the change down, even with well-formed arguments.
  if (!ai->SetState(state, r)) {
    ReportStateRefused(handler, agentName, "ERROR CAMBIO DE ESTADO\n%s", "");
    return PyNone();
  }
  return PyLong_FromLong(1);
}

PyObject* OAIGetStateVehicle(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  cAIVehicle* ai = VehicleAI(g_World ? g_World->FindEntity(name) : nullptr);
  if (!ai) return PyNone();
  return PyLong_FromLong(ai->GetState());
}

PyObject* OAISetRotStaticObj(PyObject*, PyObject* args) {
  const char* name;
  float maxVelRot, limIncVelRot;
  ScriptArgs a(args);
  if (!a.Parse("sff", &name, &maxVelRot, &limIncVelRot)) return nullptr;
  // A name without an active ship AI is ignored silently, and the answer is None in both cases.
  if (cAIVehicle* ai = ActiveShipAI(name)) ai->SetTurnParams(maxVelRot, limIncVelRot);
  return PyNone();
}

PyObject* OAISetInertia(PyObject*, PyObject* args) {
  const char* name;
  int inertia;
  ScriptArgs a(args);
  if (!a.Parse("si", &name, &inertia)) return nullptr;
  // Only 1 allows drift; any other number forbids it.
  if (cAIVehicle* ai = ActiveShipAI(name)) ai->SetDriftAllowed(inertia == 1);
  return PyNone();
}

PyObject* OAIAnalizeTraffic(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  cNodesTraffic* traffic = TheLevelTraffic();
  if (!traffic) {
    LogError("ERROR AI: OAI.AnalizeTraffic needs OAI.IniAI first.\n");
    return PyNone();
  }
  CNodesWorld* graph = TheNodesWorld();
  // Without a graph there is no level folder to ask for, so the current directory is used.
  traffic->AnalizeTraffic(graph ? graph->GetLevelFolder().c_str() : ".");
  // This setting outlasts the call.
  gvShowTrafficAI.value = 3;
  return PyNone();
}

PyObject* OAIGetNearestItemLife(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  Entity* ship = g_World ? g_World->FindEntity(name) : nullptr;
  // The type is tested before the AI is asked for, but an inactive ship is not ruled out, unlike
  // in `ActiveShipAI`.
  cAIVehicle* ai = ship && ship->IsType("Car") ? VehicleAI(ship) : nullptr;
  Entity* item = ai ? ai->GetNearestItemLife() : nullptr;
  if (!item) return PyNone();
  // The script gets the item's name and not an object, to use in later calls by name. None covers
  // an unknown ship, one without AI and no item found.
  return PyFromText(item->GetName());
}

PyObject* OAIAnalizeMap(PyObject*, PyObject* args) {
  float size;
  ScriptArgs a(args);
  if (!a.Parse("f", &size)) return nullptr;
  CNodesWorld* graph = TheNodesWorld();
  if (!graph) {
    LogError("ERROR AI: OAI.AnalizeMap needs OAI.IniAI first.\n");
    return PyNone();
  }
  // The single number serves all three axes: 50 gives a size of (50, 50, 50).
  graph->RunAnalizeMap(Vector3{size, size, size});
  // The searcher's tables follow the reloaded graph.
  if (auto* search = dynamic_cast<cAStar*>(AStar)) search->Rebuild();
  return PyNone();
}

PyObject* OAIAnalizeGraph(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  CNodesWorld* graph = TheNodesWorld();
  if (graph) graph->AnalizeGraph();
  else LogError("ERROR AI: OAI.AnalizeGraph needs OAI.IniAI first.\n");
  return PyNone();
}
