// The interpreter is not embedded yet: no level script runs and every
// statement reports failure.
#include "game/pyinterface/ScriptHost.h"

#include "game/global/Log.h"

void StartScripts() {}
void StopScripts() {}
int RunScriptLine(const char* text) {
  if (!text || !*text) return 0;
  LogError("ERROR : no script interpreter to run: %s\n", text);
  return -1;
}
bool IsPythonRunning() { return false; }
void FreeScriptPools() {}
