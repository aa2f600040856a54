#pragma once
#include "game/pyinterface/ScriptPython.h"

// The OAI functions of the walkers' graph and the character agents.
PyObject* OAIBuildGraph2D(PyObject*, PyObject* args);
PyObject* OAIAnalizeGraph2D(PyObject*, PyObject* args);
PyObject* OAISetStateChar(PyObject*, PyObject* args);
PyObject* OAIGetStateChar(PyObject*, PyObject* args);
PyObject* OAIGetReposCharPos(PyObject*, PyObject* args);
// The state an order's first argument names (0..last), or -1 for anything
// else, an integer of any size included.
int OrderedState(PyObject* args, int last);
// The report of a refused state order: `reason` is a format with one %s
// that takes `detail`.
void ReportStateRefused(const char* handler, const char* agent, const char* reason, const char* detail);
bool AllFinite(const float* values, int n);
class Entity;
// The objective an order names (active), or null after reporting why not.
Entity* OrderedObjective(const char* handler, const char* agent, const char* objectiveName);
// The agent an order names (of `type`), or null after reporting why not.
Entity* OrderedAgent(const char* handler, const char* agent, const char* type);
// The OAI functions of the ship agents.
PyObject* OAIEnableAIVehicle(PyObject*, PyObject* args);
PyObject* OAISetStateVehicle(PyObject*, PyObject* args);
PyObject* OAIGetStateVehicle(PyObject*, PyObject* args);
PyObject* OAISetRotStaticObj(PyObject*, PyObject* args);
PyObject* OAISetInertia(PyObject*, PyObject* args);
PyObject* OAIAnalizeTraffic(PyObject*, PyObject* args);
PyObject* OAIGetNearestItemLife(PyObject*, PyObject* args);
PyObject* OAIAnalizeMap(PyObject*, PyObject* args);
PyObject* OAIAnalizeGraph(PyObject*, PyObject* args);
// The indoor level's walkers' graph, its searcher and the character group.
void IniIndoorAI(const char* levelPath);
// Whether the graphs and searchers may be rebuilt or replaced now: not while
// an AI object's update runs the asking script (from one of its callbacks);
// a refusal is logged for the OAI function.
bool AIGraphsFree(const char* function);
