// The OAct script module: the level's action classes and their actions, built
// one class and one action at a time through the module's current class
// (AuxActClass) and current action, whose properties are read and written by
// name.
#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/actions/ActVar.h"
#include "game/global/Log.h"
#include "game/global/TruncateToInt.h"
#include "game/pyinterface/Modules/ModuleTables.h"


namespace {

// The registry exists while a level's scripts run; a call without one is
// refused with an error.
cActClassList* Registry(const char* function) {
  if (!ActClassList) LogError("ERROR OAct.%s(): no action class list\n", function);
  return ActClassList;
}

// The module's current class for a call that works in it; null, with a
// caution, when there is none.
cActClass* CurrentClass(const char* function) {
  if (!AuxActClass) LogDetail("Caution: OAct.%s(): AuxActClass not defined.\n", function);
  return AuxActClass;
}

// The (property, value) of a property write: the value as a text, or else as
// a number offered with its integer truncation.
class PropertyWrite {
public:
  explicit PropertyWrite(PyObject* args) : asText_(args), asNumber_(args) {}
  // False, with the argument error set, when the value is neither.
  bool Parse() {
    if (asText_.Parse("ss", &name, &text)) return true;
    PyErr_Clear();
    text = nullptr;
    if (!asNumber_.Parse("sd", &name, &number)) return false;
    integer = TruncateToInt(number);
    return true;
  }

  const char* name = nullptr;
  const char* text = nullptr;
  double number = 0;
  int integer = 0;

private:
  ScriptArgs asText_;
  ScriptArgs asNumber_;
};

// A property read of the module's current class or action: its value by the
// kind answered; None, with a caution, without a current one or for a name
// it does not have.
template <class Target>
PyObject* ReadProperty(PyObject* args, Target* current, const char* function) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  if (!current) {
    LogDetail("Caution: OAct.%s('%s'): AuxActClass not defined.\n", function, name);
    return PyNone();
  }
  const char* text = "";
  double number = 0;
  int integer = 0;
  switch (current->GetSetVar(name, false, &text, &number, &integer)) {
  case kActVarText: return PyFromText(text);
  case kActVarFloat: return PyFloat_FromDouble(number);
  case kActVarInt: return PyLong_FromLong(integer);
  default: LogDetail("Caution: OAct.%s('%s'): element not found.\n", function, name); return PyNone();
  }
}

PyObject* OActCreateClass(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  cActClassList* registry = Registry("CreateClass");
  if (!registry) return PyNone();
  // A name in use keeps its first class and leaves no current class.
  AuxActClass = registry->AddClass(name);
  return AuxActClass ? PyLong_FromLong(1) : PyNone();
}

PyObject* OActDelClass(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  cActClassList* registry = Registry("DelClass");
  return PyLong_FromLong(registry && registry->DeleteClass(name) ? 1 : 0);
}

PyObject* OActGetClass(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  cActClassList* registry = Registry("GetClass");
  AuxActClass = registry ? registry->GetClass(name) : nullptr;
  return PyLong_FromLong(AuxActClass ? 1 : 0);
}

PyObject* OActSetCls(PyObject*, PyObject* args) {
  PropertyWrite w(args);
  if (!w.Parse()) return nullptr;
  if (!AuxActClass) {
    LogText(kLogFault, "ERROR OAct.SetCls(): AuxActClass not defined.\n");
    return nullptr;
  }
  return PyLong_FromLong(AuxActClass->GetSetVar(w.name, true, &w.text, &w.number, &w.integer));
}

PyObject* OActGetCls(PyObject*, PyObject* args) { return ReadProperty(args, AuxActClass, "GetCls"); }

PyObject* OActCreateAction(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  cActClass* cls = CurrentClass("CreateAction");
  if (!cls) return PyNone();
  // A name in use keeps its first action and leaves no current action.
  AuxAction = cls->AddAction(name);
  return AuxAction ? PyLong_FromLong(1) : PyNone();
}

PyObject* OActGetAction(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  cActClass* cls = CurrentClass("GetAction");
  if (!cls) return PyNone();
  AuxAction = cls->GetAction(name);
  return PyLong_FromLong(AuxAction ? 1 : 0);
}

PyObject* OActSetAct(PyObject*, PyObject* args) {
  PropertyWrite w(args);
  if (!AuxAction || !w.Parse()) {
    PyErr_Clear();
    LogDetail("Caution: OAct.SetAct(): AuxActClass not defined.\n");
    return PyNone();
  }
  return PyLong_FromLong(AuxAction->GetSetVar(w.name, true, &w.text, &w.number, &w.integer));
}

PyObject* OActGetAct(PyObject*, PyObject* args) { return ReadProperty(args, AuxAction, "GetAct"); }

PyMethodDef OActMethods[] = {
    {"CreateClass", OActCreateClass, METH_VARARGS, "CreateClass(name): a new action class, made current; 1."},
    {"DelClass", OActDelClass, METH_VARARGS, "DelClass(name): 1 deleted, 0 unknown or in use."},
    {"GetClass", OActGetClass, METH_VARARGS, "GetClass(name): makes the class current; 1 found, 0 not."},
    {"SetCls", OActSetCls, METH_VARARGS, "SetCls(property,value): sets a property of the current class."},
    {"GetCls", OActGetCls, METH_VARARGS, "GetCls(property): a property of the current class, or None."},
    {"CreateAction", OActCreateAction, METH_VARARGS, "CreateAction(name): a new action of the current class; 1."},
    {"GetAction", OActGetAction, METH_VARARGS, "GetAction(name): makes the action current; 1 found, 0 not."},
    {"SetAct", OActSetAct, METH_VARARGS, "SetAct(property,value): sets a property of the current action."},
    {"GetAct", OActGetAct, METH_VARARGS, "GetAct(property): a property of the current action, or None."},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

OLVEX_SCRIPT_MODULE(OAct, OActMethods)
