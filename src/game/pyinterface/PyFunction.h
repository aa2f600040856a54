#pragma once
#include "game/global/GVar.h"
#include "game/global/HeapString.h"

// A script callback: "module.function", or "!" and the name of a native
// callback. Unbound when the text is empty.
class cPy_Function {
public:
  cPy_Function() = default;
  cPy_Function(const cPy_Function&) = delete;
  cPy_Function& operator=(const cPy_Function&) = delete;
  ~cPy_Function() { Clear(); }

  void SetFunc(const char* text);
  void Clear();
  bool IsBound() const { return !binding_.IsNull() && *binding_.Str(); }
  const char* GetBinding() const { return binding_.Str(); }
  // Runs the callback with no parameters; with `unbindFirst` it is cleared
  // before it runs, so that it runs once.
  bool Execute(bool unbindFirst);

private:
  HeapString binding_;
};

// A GVar whose value is a script callback.
class GVarCallback : public GVar {
public:
  GVarCallback(const char* n, unsigned char f, const char* binding, const char* d) : GVar(n, f, d, GVK_CALLBACK) {
    value.SetFunc(binding);
  }
  cPy_Function value;
};
