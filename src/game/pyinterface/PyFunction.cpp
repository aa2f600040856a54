/*
 * Binds a text to a script function or a native routine, gathers parameters for it and runs it.
 * SetFunc fills either the module and function names or the native pointer; the AddParam methods
 * then append to a Python list or to a pooled 512-byte buffer, and Execute takes these out of the
 * object before calling. Binding comes first: it drops parameters gathered earlier, and an unbound
 * object ignores new ones. All objects share one list of bindings, one pool of buffers and one
 * name tree of native routines.
 */
#include "game/pyinterface/PyFunction.h"

#include "game/filesys/FileMem.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"
#include "game/pyinterface/ScriptHost.h"
#include "game/pyinterface/ScriptPython.h"

#include <cstdint>
#include <cstring>

namespace {

// Newest binding first; the links end in null at both ends rather than closing a circle.
cPy_Function* g_FunctionRing = nullptr;

// Free 512-byte parameter buffers, linked through their first word.
void* g_ParamBufferPool = nullptr;

// Pops the head of the pool, whose first bytes hold the pointer to the next free buffer, and goes
// to the heap only when the pool is empty.
unsigned char* TakeParamBuffer() {
  if (!g_ParamBufferPool) return static_cast<unsigned char*>(MemAlloc(cPy_Function::kParamBufferSize));
  void* buffer = g_ParamBufferPool;
  std::memcpy(&g_ParamBufferPool, buffer, sizeof(void*));
  return static_cast<unsigned char*>(buffer);
}

// The link overwrites the start of the buffer, so its parameters must have been read by now.
void GiveParamBuffer(unsigned char* buffer) {
  std::memcpy(buffer, &g_ParamBufferPool, sizeof(void*));
  g_ParamBufferPool = buffer;
}

// Frees pooled buffers only; one still held by a binding is not reached. The loop condition keeps
// TakeParamBuffer from allocating a new one.
int FreeParamBufferPool() {
  int n = 0;
  while (g_ParamBufferPool) {
    MemFree(TakeParamBuffer());
    ++n;
  }
  return n;
}

// Root of the name tree. It is null before any constructor runs, so static NativeCallback objects
// in other files can register in whatever order they are built.
NativeCallback* FunctionRegistry = nullptr;

// Drops a reference to an interpreter object; an object of an interpreter
// that is gone died with it.
void ReleaseObject(PyObject*& object) {
  if (object && Py_IsInitialized()) Py_DECREF(object);
  object = nullptr;
}

} // namespace

cPy_Function SharedCallback;

NativeCallback::NativeCallback(const char* callbackName, NativeRoutine callbackRoutine) {
  RegisterNativeCallback(this, callbackName, callbackRoutine);
}

// Files the record in an unbalanced binary tree with greater names on the left: below a root "B",
// "C" goes left and "A" right. The record and its name are linked, not copied, so both must
// outlive the lookups.
void RegisterNativeCallback(NativeCallback* record, const char* name, NativeRoutine routine) {
  record->name = name;
  record->routine = routine;
  record->left = record->right = nullptr;
  NativeCallback** link = &FunctionRegistry;
  while (*link) {
    int res = std::strcmp(name, (*link)->name);
    Check(res!=0);
    link = res > 0 ? &(*link)->left : &(*link)->right;
  }
  *link = record;
}

// The comparison has its operands the other way round from the registration, so a negative result
// means the wanted name is greater and lies to the left.
NativeRoutine FindNativeCallback(const char* name) {
  NativeCallback* node = FunctionRegistry;
  while (node) {
    int res = std::strcmp(node->name, name);
    if (res == 0) return node->routine;
    node = res < 0 ? node->left : node->right;
  }
  return nullptr;
}

namespace {

// Recurses to the left and loops to the right, which visits the names in descending order.
void VisitNatives(const NativeCallback* node, void (*visit)(const char*, void*), void* context) {
  for (; node; node = node->right) {
    VisitNatives(node->left, visit, context);
    visit(node->name, context);
  }
}

} // namespace

void ForEachNativeCallback(void (*visit)(const char* name, void* context), void* context) {
  VisitNatives(FunctionRegistry, visit, context);
}

// The list stores the object's own address, which is why a binding can be neither copied nor
// assigned.
cPy_Function::cPy_Function() {
  SafeListPrev = nullptr;
  SafeListNext = g_FunctionRing;
  if (g_FunctionRing) g_FunctionRing->SafeListPrev = this;
  g_FunctionRing = this;
}

// A run in progress is told first, so that Execute leaves the members alone afterwards. Clear must
// come before the delete, since it closes paramFile_ when a buffer is attached.
cPy_Function::~cPy_Function() {
  if (destroyedWhileRunning_) *destroyedWhileRunning_ = true;
  Clear();
  delete paramFile_;
  if (SafeListPrev) SafeListPrev->SafeListNext = SafeListNext;
  else g_FunctionRing = SafeListNext;
  if (SafeListNext) SafeListNext->SafeListPrev = SafeListPrev;
}

// The old binding goes first and stays gone even when the new text is refused. The text is split
// at its first dot, so "a.b.c" means function "b.c" of module "a". Without an interpreter the
// names are kept unresolved and the answer is true; Execute won't run them until SetFunc is called
// again with the interpreter open.
bool cPy_Function::SetFunc(const char* text) {
  Clear();
  if (!text || !*text) return true;
  if (text[0] == '!') {
    NativeRoutine routine = FindNativeCallback(text + 1);
    if (!routine) LogError("ERROR: cPy_Function::SetFunc: no native callback '%s'\n", text + 1);
    return routine ? SetNative(routine) : false;
  }
  const char* dot = std::strchr(text, '.');
  if (!dot) {
    LogWarning("cPy_Function::SetFunc: Incorrect function format\n '%s'\n", text);
    return false;
  }
  if (dot - text > kMaxModuleName) {
    LogWarning("cPy_Function::SetFunc: Module name too long\n '%s'", text);
    return false;
  }
  std::string module(text, static_cast<size_t>(dot - text));
  module_.Assign(module.c_str());
  function_.Assign(dot + 1);
  if (isPython()) return Resolve();
  return true;
}

bool cPy_Function::Resolve() {
  ReleaseObject(resolved_);
  ReleaseObject(PyParams);
  const char* failure = nullptr;
  PyObject* module = PyImport_ImportModule(module_.Str());
  if (!module) {
    failure = "cPy_Function::SetFunc: Module does not exist.\n '%s'.'%s'\n";
  } else {
    // The lookup lends its reference, so a strong one is taken before the module is let go.
    PyObject* found = PyDict_GetItemString(PyModule_GetDict(module), function_.Str());
    if (!found) failure = "cPy_Function::SetFunc: No function in module.\n '%s'.'%s'\n";
    else if (!PyCallable_Check(found)) failure = "cPy_Function::SetFunc: Element found in module but isn\xB4t callable.\n '%s'.'%s' \n";
    else resolved_ = Py_NewRef(found);
    Py_DECREF(module);
  }
  // Failures are reported through the log, so no exception may stay pending for the next
  // interpreter call.
  PyErr_Clear();
  if (!failure) return true;
  // Logged before Clear, which empties both names.
  LogWarning(failure, module_.Str(), function_.Str());
  Clear();
  return false;
}

bool cPy_Function::SetNative(NativeRoutine routine) {
  Clear();
  native_ = routine;
  return true;
}

// Leaves Blocked and destroyedWhileRunning_ alone, so a callback that unbinds itself during its
// run is still guarded against re-entry.
void cPy_Function::Clear() {
  ClearParams();
  native_ = nullptr;
  module_.Clear();
  function_.Clear();
  ReleaseObject(resolved_);
}

bool cPy_Function::IsSet() const {
  return native_ || (module_.Get() && *module_.Get() && function_.Get() && *function_.Get());
}

// The first call after a run takes a buffer and opens the file over it. At position 508 four more
// bytes just fit; at 509 they would end at 513, and the overflow mark then refuses further
// parameters until ClearParams.
cFileMem* cPy_Function::NativeParams(int bytes) {
  if (paramsOverflow_) return nullptr;
  if (!paramBuffer_) {
    paramBuffer_ = TakeParamBuffer();
    paramBuffer_[0] = 0;
    if (!paramFile_) paramFile_ = new cFileMem(nullptr, 0, false);
    paramFile_->SetBuffer(paramBuffer_, kParamBufferSize, false, 0);
    paramFile_->Open(nullptr, FILE_MODE_READ | FILE_MODE_WRITE | FILE_MODE_CREATE);
  }
  if (bytes < 0 || paramFile_->GetPos() + static_cast<long long>(bytes) > kParamBufferSize) {
    paramsOverflow_ = true;
    return nullptr;
  }
  return paramFile_;
}

void cPy_Function::AddParamInt(int value) {
  if (native_) {
    if (cFileMem* f = NativeParams(4)) {
      int32_t v = value;
      f->Write(&v, 4);
    }
  } else if (IsSet() && isPython()) {
    // The list is created inside the Check, which therefore has to evaluate its argument in every
    // build.
    if (!PyParams) Check(PyParams = PyList_New(0));
    PyObject* item = PyLong_FromLong(value);
    // The list takes a reference of its own, so ours is released right after.
    PyList_Append(PyParams, item);
    Py_XDECREF(item);
  }
}

void cPy_Function::AddParamFloat(float value) {
  if (native_) {
    if (cFileMem* f = NativeParams(4)) f->Write(&value, 4);
  } else if (IsSet() && isPython()) {
    if (!PyParams) Check(PyParams = PyList_New(0));
    PyObject* item = PyFloat_FromDouble(value);
    PyList_Append(PyParams, item);
    Py_XDECREF(item);
  }
}

// Null counts as the empty text. For a native routine "abc" takes 4 + 3 = 7 bytes, so the longest
// text that fits an empty buffer has 508.
void cPy_Function::AddParamString(const char* text) {
  if (!text) text = "";
  if (native_) {
    size_t n = std::strlen(text);
    // A length beyond the buffer is passed as -1, which marks the overflow without squeezing a
    // huge size into an int.
    if (cFileMem* f = NativeParams(n > kParamBufferSize ? -1 : 4 + static_cast<int>(n))) {
      const int32_t length = static_cast<int32_t>(n);
      f->Write(&length, 4);
      f->Write(text, length);
    }
  } else if (IsSet() && isPython()) {
    if (!PyParams) Check(PyParams = PyList_New(0));
    PyObject* item = PyFromText(text);
    PyList_Append(PyParams, item);
    Py_XDECREF(item);
  }
}

// The file is closed before its buffer returns to the pool, where another binding may take it.
void cPy_Function::ClearParams() {
  if (paramBuffer_) {
    paramFile_->Close();
    GiveParamBuffer(paramBuffer_);
    paramBuffer_ = nullptr;
  }
  paramsOverflow_ = false;
  ReleaseObject(PyParams);
}

// Names and native pointer are never both set, as each way of binding clears first. The callback
// may unbind or delete this object, so function and parameters are moved into locals before the
// call, and members are touched afterwards only if the object still exists.
int cPy_Function::Execute(bool unbindFirst) {
  if (Blocked) {
    // A callback that leads back to itself: the inner run is refused, so
    // the outer one finishes with the parameters it took.
    if (native_) LogError("ERROR : a native callback runs already; the call from inside it is refused\n");
    else LogError("ERROR : callback %s.%s runs already; the call from inside it is refused\n", module_.Str(), function_.Str());
    ClearParams();
    return 0;
  }
  Blocked = true;
  // The callback may delete the object that holds this binding.
  bool destroyed = false;
  destroyedWhileRunning_ = &destroyed;
  int result = 0;
  if (module_.Get() && *module_.Get() && function_.Get() && *function_.Get()) {
    if (!isPython()) {
      LogWarning("WARNING : Impossible to execute : \n    %s.%s\n  Python closed!.\n", module_.Str(), function_.Str());
    } else if (!resolved_) {
      LogWarning("WARNING : No pyton function preloaded : \n    %s.%s\n", module_.Str(), function_.Str());
    } else {
      // Function and parameters stay in hand even when the binding goes first.
      PyObject* function = Py_NewRef(resolved_);
      PyObject* args = PyParams;
      PyParams = nullptr;
      if (unbindFirst) Clear();
      // The argument array is the list's own storage; holding args until after the call keeps it
      // valid.
      PyObject* answer = PyObject_Vectorcall(function, args ? PySequence_Fast_ITEMS(args) : nullptr,
                                             args ? static_cast<size_t>(PyList_GET_SIZE(args)) : 0, nullptr);
      if (!answer) {
        PrintScriptError();
      } else if (PyLong_Check(answer)) {
        // True counts as 1, since bool is an integer type in Python. None, texts, floats and
        // integers too large for a long leave 0.
        int overflow = 0;
        long v = PyLong_AsLongAndOverflow(answer, &overflow);
        result = overflow ? 0 : static_cast<int>(v);
        PyErr_Clear();
      }
      Py_XDECREF(answer);
      Py_XDECREF(args);
      Py_DECREF(function);
      if (destroyed) return result;
    }
  } else if (native_) {
    NativeRoutine routine = native_;
    bool overflow = paramsOverflow_;
    // The parameters stay in hand while the binding may be dropped first.
    if (!paramBuffer_) NativeParams(0);
    unsigned char* buffer = paramBuffer_;
    cFileMem* params = paramFile_;
    paramBuffer_ = nullptr;
    paramFile_ = nullptr;
    paramsOverflow_ = false;
    if (unbindFirst) Clear();
    // Writing left the position at the end; the routine reads from the first parameter.
    params->Seek(0);
    if (overflow)
      LogError("ERROR : parameters of a native callback exceed %d bytes; the call is dropped.\n", kParamBufferSize);
    else
      routine(params);
    params->Close();
    GiveParamBuffer(buffer);
    // The destructor saw null or a newer file in paramFile_, so this one has to be deleted here.
    if (destroyed) {
      delete params;
      return result;
    }
    // Parameters added during the run may have made a second file; it goes, and the binding owns
    // one again.
    delete paramFile_;
    paramFile_ = params;
  }
  // The pointer leads to a local of this call and must not outlast it.
  destroyedWhileRunning_ = nullptr;
  // Also drops what the callback added to its own binding while it ran.
  ClearParams();
  Blocked = false;
  return result;
}

// Clearing comes first because it hands the attached buffers back to the pool that is then freed.
// The bindings stay on the list and can be bound again. StopScripts calls this while the
// interpreter is still open, so the script references are properly released.
void ClearAllFunctions() {
  int cleared = 0;
  for (cPy_Function* f = g_FunctionRing; f; f = f->SafeListNext) {
    f->Clear();
    ++cleared;
  }
  int freed = FreeParamBufferPool();
  LogPrint("%d Functions %d cleared\n", cleared, freed);
}

int CountFunctions() {
  int n = 0;
  for (cPy_Function* f = g_FunctionRing; f; f = f->SafeListNext) ++n;
  return n;
}
