#pragma once

// The embedded interpreter lives for one level: started by the level start,
// finalised by the level unload.
void StartScripts();
void StopScripts();
// Runs one statement; 0 when it ran (or was empty or too long), -1 on error.
int RunScriptLine(const char* text);
bool IsPythonRunning();
// Frees the interpreter's block pools at program end.
void FreeScriptPools();
