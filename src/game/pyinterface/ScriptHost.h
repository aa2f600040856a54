#pragma once
#include "game/global/GVar.h"
#include "game/global/Hook.h"

#include <cstddef>

// The embedded interpreter lives for one level: StartScripts (from the level
// start) starts it and runs the level's init script; StopScripts (from the
// level unload) runs the scripts' Close, drops every script reference the game
// holds and finalises it.
void StartScripts();
void StopScripts();
// Heard as the interpreter stops: game objects give back the script objects
// they hold before it goes (the world drops its scheduled calls).
extern Hook<void()> ScriptsStopping;
bool isPython();
// Runs one statement in __main__; 0 when it ran (or was empty or too long),
// -1 on a syntax or run error (which is printed to the console).
int RunScriptLine(const char* text);
// Makes a compiled module importable under its name (loaded from the compiled
// file under the pack prefix when it is there, else imported by name).
void PreloadLibrary(const char* module, const char* file);
// What the interpreter may allocate in all while it reads the code of a
// compiled file of that size: far more than the objects of a whole file take.
size_t CompiledModuleBudget(int fileSize);
// Frees the interpreter's block pools at program end.
void FreeScriptPools();

extern GVarString gvPythonExecute; // "PythonExecute"
