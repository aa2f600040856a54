// Callbacks keep their binding; with no interpreter embedded yet a bound
// callback cannot run and says so.
#include "game/pyinterface/PyFunction.h"

#include "game/global/Log.h"

void cPy_Function::SetFunc(const char* text) { binding_.Assign(text && *text ? text : nullptr); }
void cPy_Function::Clear() { binding_.Clear(); }

bool cPy_Function::Execute(bool unbindFirst) {
  if (!IsBound()) return false;
  HeapString name(binding_.Get());
  if (unbindFirst) Clear();
  LogError("ERROR : callback '%s' not run: no script interpreter\n", name.Str());
  return false;
}
