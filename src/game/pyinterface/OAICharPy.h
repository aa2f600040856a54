#pragma once
#include "game/pyinterface/ScriptPython.h"

// The OAI functions of the walkers' graph and the character agents.
PyObject* OAIBuildGraph2D(PyObject*, PyObject* args);
PyObject* OAIAnalizeGraph2D(PyObject*, PyObject* args);
PyObject* OAISetStateChar(PyObject*, PyObject* args);
PyObject* OAIGetStateChar(PyObject*, PyObject* args);
PyObject* OAIGetReposCharPos(PyObject*, PyObject* args);
// The indoor level's walkers' graph, its searcher and the character group.
void IniIndoorAI(const char* levelPath);
