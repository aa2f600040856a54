// The Olvex functions that call any registered native callback (or script
// function) with parameters: bind, add parameters, execute.
#include "game/global/Log.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/PyFunction.h"

namespace {

// The one native-call object of the program; the interpreter's shut-down
// unbinds it with every other callback.
cPy_Function g_nativeCall;
bool g_nativeCallRunning = false;

PyObject* OlvexSetCallFunc(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  g_nativeCall.SetFunc(name);
  return PyLong_FromLong(g_nativeCall.IsSet() ? 1 : 0);
}

PyObject* OlvexAddParamf(PyObject*, PyObject* args) {
  double value;
  ScriptArgs a(args);
  if (!a.Parse("d", &value)) return nullptr;
  g_nativeCall.AddParamFloat(ScriptFloat(value));
  return PyNone();
}

PyObject* OlvexAddParami(PyObject*, PyObject* args) {
  int value;
  ScriptArgs a(args);
  if (!a.Parse("i", &value)) return nullptr;
  g_nativeCall.AddParamInt(value);
  return PyNone();
}

PyObject* OlvexAddParams(PyObject*, PyObject* args) {
  const char* value;
  ScriptArgs a(args);
  if (!a.Parse("s", &value)) return nullptr;
  g_nativeCall.AddParamString(value);
  return PyNone();
}

PyObject* OlvexExecute(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (g_nativeCallRunning) {
    // A callback may not run itself again from inside.
    LogFault("ERROR : Olvex.Execute called while its callback runs\n");
    return PyNone();
  }
  g_nativeCallRunning = true;
  g_nativeCall.Execute(false);
  g_nativeCallRunning = false;
  return PyNone();
}

} // namespace

PyMethodDef OlvexNativeCallFunctions[] = {
    {"SetCallFunc", OlvexSetCallFunc, METH_VARARGS, "SetCallFunc(name): binds the call; 1 when bound."},
    {"AddParamf", OlvexAddParamf, METH_VARARGS, "AddParamf(x): a float parameter for the call."},
    {"AddParami", OlvexAddParami, METH_VARARGS, "AddParami(i): an int parameter for the call."},
    {"AddParams", OlvexAddParams, METH_VARARGS, "AddParams(text): a text parameter for the call."},
    {"Execute", OlvexExecute, METH_VARARGS, "Execute(): runs the call with the parameters added since the last."},
    {nullptr, nullptr, 0, nullptr},
};
