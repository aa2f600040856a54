#pragma once
#include "game/global/GVar.h"
#include "game/global/HeapString.h"


typedef struct _object PyObject;

class cAbstractFile;
class cFileMem;

// A native callback reads its parameters back from a memory file, in the
// order they were added: an int as 4 bytes (little-endian, signed), a float as
// 4 bytes (IEEE single), a string as a signed 32-bit length and that many
// bytes without terminator (cAbstractFile::WriteString).
using NativeRoutine = void (*)(cAbstractFile* params);

// A routine of the program that callbacks can name as "!Name". Declared as a
// static object beside the routine; the constructor files it by name.
struct NativeCallback {
  NativeCallback(const char* callbackName, NativeRoutine callbackRoutine);
  const char* name;
  NativeRoutine routine;
  NativeCallback* left;
  NativeCallback* right;
};
void RegisterNativeCallback(NativeCallback* record, const char* name, NativeRoutine routine);
NativeRoutine FindNativeCallback(const char* name);
// Calls `visit` with the name of every registered native callback.
void ForEachNativeCallback(void (*visit)(const char* name, void* context), void* context);

// A bound callback: "module.function" names a function of a script module,
// resolved in the running interpreter; "!Name" names a native callback. The
// caller adds int, float and string parameters and executes it. Every
// callback is on one ring so that the interpreter's shut-down unbinds all.
class cPy_Function {
public:
  static constexpr int kMaxModuleName = 255;
  static constexpr int kParamBufferSize = 512;

  cPy_Function();
  ~cPy_Function();
  cPy_Function(const cPy_Function&) = delete;
  cPy_Function& operator=(const cPy_Function&) = delete;

  // Binds from a text; an empty text unbinds and answers true.
  bool SetFunc(const char* text);
  bool SetNative(NativeRoutine routine);
  void Clear();
  bool IsSet() const;
  bool IsNative() const { return native_ != nullptr; }
  bool IsBoundTo(NativeRoutine routine) const { return native_ && native_ == routine; }
  NativeRoutine GetNative() const { return native_; }
  // While it runs it cannot be run again (a callback that leads back to
  // its own caller): such a call is refused with a logged error and answers 0.
  bool IsRunning() const { return Blocked; }
  const char* GetModuleName() const { return module_.Str(); }
  const char* GetFunctionName() const { return function_.Str(); }

  void AddParamInt(int value);
  void AddParamFloat(float value);
  void AddParamString(const char* text);
  // Runs the binding with the parameters added since the last run; the
  // script's int result, or 0. With `unbindFirst` it is unbound before it runs.
  int Execute(bool unbindFirst = false);
  void ClearParams();

  // Ring of every callback.
  cPy_Function* SafeListNext;
  cPy_Function* SafeListPrev;

private:
  bool Resolve();
  // The parameter file, opened over a pooled buffer, when `bytes` more fit;
  // null (and the run dropped) when they do not.
  cFileMem* NativeParams(int bytes);

  HeapString module_;
  HeapString function_;
  unsigned char* paramBuffer_ = nullptr;
  PyObject* resolved_ = nullptr; // a strong reference while bound
  PyObject* PyParams = nullptr;
  NativeRoutine native_ = nullptr;
  cFileMem* paramFile_ = nullptr;
  // Set while it runs: told when the binding is destroyed under its own run.
  bool* destroyedWhileRunning_ = nullptr;
  bool paramsOverflow_ = false;
  bool Blocked = false;
};

// Unbinds every callback of the ring and empties the parameter-buffer pool.
void ClearAllFunctions();
// Callbacks on the ring, for the statistics line and tests.
int CountFunctions();

// One callback that game code binds to a native routine for one query.
extern cPy_Function SharedCallback;

// A GVar whose value is a callback.
class GVarCallback : public GVar {
public:
  GVarCallback(const char* n, unsigned char f, const char* binding, const char* d) : GVar(n, f, d, GVK_CALLBACK) {
    value.SetFunc(binding);
  }
  cPy_Function value;
};
