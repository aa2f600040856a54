// The Olvex script module: world, entities, level change, the world clock and
// scheduled calls; the log and console; GVars; the pack prefix and preloading
// of compiled scripts. The world's lists, cameras and queries, the native
// calls, and the save, language and engine-tool functions live in files of
// their own.
#include "game/engine3d/util/ArchFile.h"
#include "game/entities/Entity.h"
#include "game/filesys/PackPath.h"
#include "game/filesys/Packs.h"
#include "game/global/AppState.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/pyinterface/ConsoleLines.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/Modules/PyEntity.h"
#include "game/pyinterface/PyFunction.h"
#include "game/pyinterface/ScriptHost.h"
#include "game/pyinterface/ScriptFileNames.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

namespace {

// Script calls arrive here as argument tuples, are parsed, act on g_World, MainApp or a GVar, and
// go back as Python objects. A null return is Python's sign of failure; many refused values and a
// missing world give None, 0 or a neutral number instead, so the script goes on. The world and
// application pointers are tested before use because either may be null. InitOlvexModule puts it
// all together: the entity type first, then the module with this table, then the function tables
// defined elsewhere.
constexpr unsigned kScriptOutColor = 0xFF0000;

// Entities reach scripts as wrappers made from the name, not from the Entity pointer. A name for
// which no wrapper is made becomes None, which scripts can test for.
PyObject* EntityOrNone(const char* name) {
  PyObject* e = NewPyEntity(name);
  return e ? e : PyNone();
}

PyObject* TextOrNone(const char* text) { return text ? PyFromText(text) : PyNone(); }

// ---- world and entities

PyObject* OlvexCreateEntity(PyObject*, PyObject* args) {
  ScriptArgs a(args);
  const char *name, *type;
  double x, y, z;
  if (!a.Parse("sddds", &name, &x, &y, &z, &type)) return nullptr;
  if (!g_World) return PyNone();
  // The name is checked before the world is touched, so a refused name leaves no half-made entity
  // behind.
  if (!IsValidEntityName(name)) {
    // The precision of 128 cuts the name in the log, so an overlong name cannot flood the line.
    LogFault("ERROR : CreateEntity: invalid entity name '%.*s' (1 to %d characters)\n", 128, name,
             Entity::kMaxNameLength);
    return PyNone();
  }
  // The wrapper is looked up by the name the new entity itself reports, not by the script's
  // argument.
  Entity* e = g_World->CreateEntity(name, ScriptFloat(x), ScriptFloat(y), ScriptFloat(z), type);
  return e ? EntityOrNone(e->GetName()) : PyNone();
}

PyObject* OlvexGetEntity(PyObject*, PyObject* args) {
  ScriptArgs a(args);
  const char* name;
  if (!a.Parse("s", &name)) return nullptr;
  return EntityOrNone(name);
}

PyObject* OlvexGetFirst(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  Entity* e = g_World ? g_World->GetFirstEntity() : nullptr;
  return e ? EntityOrNone(e->GetName()) : PyNone();
}

// ---- the application: levels and exit

PyObject* OlvexLoadLevel(PyObject*, PyObject* args) {
  ScriptArgs a(args);
  const char* path;
  if (!a.Parse("s", &path)) return nullptr;
  // The limit counts the closing zero: a path of kMaxPath - 1 characters is the longest accepted,
  // which is also the number the message prints.
  if (std::strlen(path) >= kMaxPath) {
    LogFault("ERROR : LoadLevel: level path too long (%d characters at most)\n", kMaxPath - 1);
    return PyLong_FromLong(0);
  }
  if (MainApp && !MainApp->RequestLevel(path)) return PyLong_FromLong(0);
  return PyLong_FromLong(1);
}

PyObject* OlvexGetLevelPath(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  return TextOrNone(MainApp ? MainApp->GetCurrentLevel() : nullptr);
}

PyObject* OlvexGetNewLevelPath(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  return TextOrNone(MainApp ? MainApp->GetRequestedLevel() : nullptr);
}

PyObject* OlvexExit(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  if (MainApp) MainApp->Exit();
  return PyNone();
}

PyObject* OlvexGetNetFlags(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  int flags = MainApp ? MainApp->GetNetFlags() : 0;
  // Each bit is turned into a plain 1 or 0, whatever its place in the flags. With the server and
  // dedicated bits set and the client bit clear, the script gets (0, 1, 1).
  return Py_BuildValue("(iii)", (flags & kNetClient) ? 1 : 0, (flags & kNetServer) ? 1 : 0,
                       (flags & kNetDedicated) ? 1 : 0);
}

// ---- the world clock and scheduled calls

PyObject* OlvexGetTime(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  // With no world the time reads 0.0, and GetTimeSpeed reads 1.0, so scripts can calculate with
  // both without a test for None.
  return PyFloat_FromDouble(g_World ? g_World->Clock().GetTime() : 0.0);
}

PyObject* OlvexSetTime(PyObject*, PyObject* args) {
  double t;
  ScriptArgs a(args);
  if (!a.Parse("d", &t)) return nullptr;
  if (g_World) g_World->Clock().SetTime(ScriptFloat(t));
  return PyNone();
}

PyObject* OlvexGetTimeSpeed(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  return PyFloat_FromDouble(g_World ? g_World->Clock().GetSpeed() : 1.0);
}

PyObject* OlvexSetTimeSpeed(PyObject*, PyObject* args) {
  double speed;
  ScriptArgs a(args);
  if (!a.Parse("d", &speed)) return nullptr;
  // Written as a negated test so that NaN is refused too: any comparison with NaN is false, and a
  // plain test for speed < 0 would let it through. Zero is accepted.
  if (!(speed >= 0.0)) {
    LogFault("ERROR : SetTimeSpeed: the speed must not be negative (%g)\n", speed);
    return PyNone();
  }
  if (g_World) g_World->Clock().SetSpeed(ScriptFloat(speed));
  return PyNone();
}

// A scheduled call: the callable and its argument tuple, held until it has run.
class ScriptScheduledCall : public ScheduledCall {
public:
  // The two references are taken differently: the callable gets a new one of its own, while the
  // tuple's is taken over from the caller. Code that makes this object must not release the tuple
  // afterwards.
  ScriptScheduledCall(PyObject* callable, PyObject* args) : callable_(Py_NewRef(callable)), args_(args) {}
  ~ScriptScheduledCall() override {
    // The world's list may outlive the interpreter. Once Python is finalized its objects may not
    // be touched, so the references are then simply dropped without a release.
    if (Py_IsInitialized()) {
      Py_XDECREF(callable_);
      Py_XDECREF(args_);
    }
  }
  void Run() override {
    if (!isPython()) return;
    // The call is made long after the script that scheduled it returned, so no caller is left to
    // receive an exception. It is printed here, which also clears the way for the next call; the
    // result is released unread.
    PyObject* r = PyObject_Call(callable_, args_, nullptr);
    if (!r) PrintScriptError();
    Py_XDECREF(r);
  }

private:
  PyObject* callable_;
  PyObject* args_;
};

PyObject* OlvexAddScheduledFunc(PyObject*, PyObject* args) {
  ScriptArgs a(args);
  double time;
  PyObject *callable, *arguments;
  const char* name = "";
  if (!a.Parse("dOO|s", &time, &callable, &arguments, &name)) return nullptr;
  // Any iterable serves as the argument list and becomes the tuple that PyObject_Call needs: [1,
  // 2] turns into (1, 2). Something that cannot be iterated raises a Python error here, at
  // scheduling time. The callable is not tested until it runs.
  PyObject* tuple = PySequence_Tuple(arguments);
  if (!tuple) return nullptr;
  if (!g_World) {
    // Nothing has taken over the tuple yet on this path, so its reference must be released here.
    Py_DECREF(tuple);
    return PyNone();
  }
  // From here the scheduled object holds the tuple, and the world's list receives the object. The
  // name is the handle for DeleteScheduledFuncs, and it is empty when the script gave none.
  g_World->Scheduled().Add(ScriptFloat(time), new ScriptScheduledCall(callable, tuple), name);
  return PyNone();
}

PyObject* OlvexDeleteScheduledFuncs(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  if (g_World) g_World->Scheduled().DeleteByName(name);
  return PyNone();
}

// ---- numbers

PyObject* OlvexRand(PyObject*, PyObject* args) {
  double lo, hi;
  ScriptArgs a(args);
  if (!a.Parse("dd", &lo, &hi)) return nullptr;
  float flo = ScriptFloat(lo), fhi = ScriptFloat(hi);
  // The factor is 1/32767, so a draw of 0 gives the lower end and a draw of 32767 the upper one.
  // For Rand(0, 10), a draw of 16384 gives about 5.00015.
  float v = flo + static_cast<float>(Random15()) * 3.051850947599719e-05f * (fhi - flo);
  // A result that falls exactly on either end is replaced by the middle: Rand(0, 1) with a draw of
  // 0 answers 0.5, not 0. With equal ends such as Rand(2, 2) the middle is that same number.
  if (static_cast<double>(v) == hi || static_cast<double>(v) == lo) return PyFloat_FromDouble((lo + hi) * 0.5);
  return PyFloat_FromDouble(v);
}

PyObject* OlvexRound(PyObject*, PyObject* args) {
  double x;
  ScriptArgs a(args);
  if (!a.Parse("d", &x)) return nullptr;
  // For numbers from 0 up, halves go upwards: 2.5 gives the larger of 2 and 3, so 3, while 2.4
  // gives 2 both ways. Infinity and NaN have no integer, and PyLong_FromDouble raises a Python
  // error for them.
  return PyLong_FromDouble(std::fmax(std::trunc(x), std::trunc(x + 0.5)));
}

// ---- log and console

PyObject* WriteText(PyObject* args, unsigned color) {
  const char* text;
  ScriptArgs a(args);
  if (!a.Parse("s", &text)) return nullptr;
  LogText(color, text);
  return PyNone();
}

// These four share WriteText and differ only in the colour they pass, so a change to the parsing
// there reaches all of them.
PyObject* OlvexPrint(PyObject*, PyObject* args) { return WriteText(args, kLogPlain); }
PyObject* OlvexConsoleOut(PyObject*, PyObject* args) { return WriteText(args, kScriptOutColor); }
PyObject* OlvexConsoleError(PyObject*, PyObject* args) { return WriteText(args, kLogFault); }
PyObject* OlvexVerbose(PyObject*, PyObject* args) { return WriteText(args, kLogDetail); }

// ---- GVars

GVar* FindNamedGVar(const char* name) {
  GVar* var = FindGVar(name);
  if (!var) LogFault("ERROR: '%s' global variable not defined\n", name);
  return var;
}

// Get and Def run the same code; this tells GVarAnswer which half of the variable to read.
enum class GVarPart { Value, Default };

// The kind decides which derived struct the variable is cast to, so each case must match the
// struct made for that kind. Python's type follows it: text, int or float.
PyObject* GVarAnswer(GVar* var, GVarPart part) {
  switch (var->kind) {
  case GVK_STRING: {
    auto* s = static_cast<GVarString*>(var);
    return PyFromText(part == GVarPart::Value ? s->value.Str() : s->def.Str());
  }
  case GVK_INT: {
    auto* i = static_cast<GVarInt*>(var);
    return PyLong_FromLong(part == GVarPart::Value ? i->value : i->def);
  }
  case GVK_FLOAT: {
    auto* f = static_cast<GVarFloat*>(var);
    return PyFloat_FromDouble(part == GVarPart::Value ? f->value : f->def);
  }
  // Lists and callbacks have no plain value to hand out, so both Get and Def answer with a fixed
  // marker text.
  case GVK_LIST: return PyFromText("<function>");
  case GVK_CALLBACK: return PyFromText("<Script function>");
  // A kind without a case raises TypeError, set before the null return so that Python has an
  // exception to report.
  default: PyErr_Format(PyExc_TypeError, "global variable '%s' has no value", var->name); return nullptr;
  }
}

PyObject* GVarGet(PyObject* args, GVarPart part) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  GVar* var = FindNamedGVar(name);
  return var ? GVarAnswer(var, part) : nullptr;
}

PyObject* OlvexGet(PyObject*, PyObject* args) { return GVarGet(args, GVarPart::Value); }
PyObject* OlvexDef(PyObject*, PyObject* args) { return GVarGet(args, GVarPart::Default); }

PyObject* OlvexDes(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  GVar* var = FindNamedGVar(name);
  return var ? PyFromText(var->description ? var->description : "") : nullptr;
}

// A refused write answers 0 and leaves a line in the log; it raises nothing, so the script goes on
// and can test the result.
PyObject* RefuseReadOnly(const char* name) {
  LogFault("ERROR: '%s' write only\n", name);
  return PyLong_FromLong(0);
}

// Set tries its arguments twice, first as name and text, then as name and number. The form that
// parses decides which kinds are allowed: text goes to string and callback variables, numbers to
// int and float ones. The read-only test comes before each write.
PyObject* OlvexSet(PyObject*, PyObject* args) {
  const char* name;
  const char* text;
  ScriptArgs asText(args);
  if (asText.Parse("ss", &name, &text)) {
    GVar* var = FindNamedGVar(name);
    if (!var) return nullptr;
    if (var->kind == GVK_STRING) {
      if (var->IsReadOnly()) return RefuseReadOnly(name);
      SetGVarFromText(var, text);
      return PyLong_FromLong(1);
    }
    if (var->kind == GVK_CALLBACK) {
      if (var->IsReadOnly()) return RefuseReadOnly(name);
      // For a callback variable the text is the name of the function to bind, not a value to keep
      // as text.
      static_cast<GVarCallback*>(var)->value.SetFunc(text);
      return PyLong_FromLong(1);
    }
    LogFault("ERROR: '%s' global variable must be string\n", name);
    return nullptr;
  }
  // The failed text parse left a Python exception pending. It must be cleared before the second
  // try, or a successful return would still carry an error.
  PyErr_Clear();
  double number;
  ScriptArgs asNumber(args);
  if (!asNumber.Parse("sd", &name, &number)) return nullptr;
  GVar* var = FindNamedGVar(name);
  if (!var) return nullptr;
  if (var->kind == GVK_INT) {
    if (var->IsReadOnly()) return RefuseReadOnly(name);
    // The cast to int is undefined outside the int range, so the test must come first. The bounds
    // are open because the cast cuts off the fraction: 2147483647.9 passes and becomes 2147483647,
    // while 2147483648 is refused. NaN fails the comparison and is refused as well.
    if (!(number > -2147483649.0 && number < 2147483648.0)) {
      PyErr_SetString(PyExc_OverflowError, "number out of integer range");
      return nullptr;
    }
    // The fraction is dropped, not rounded: setting 2.9 stores 2.
    static_cast<GVarInt*>(var)->value = static_cast<int>(number);
    return PyLong_FromLong(1);
  }
  if (var->kind == GVK_FLOAT) {
    if (var->IsReadOnly()) return RefuseReadOnly(name);
    static_cast<GVarFloat*>(var)->value = ScriptFloat(number);
    return PyLong_FromLong(1);
  }
  LogFault("ERROR: '%s' global variable must be integer or float\n", name);
  return nullptr;
}

PyObject* OlvexShowGVars(PyObject*, PyObject* args) {
  const char* prefix = nullptr;
  ScriptArgs a(args);
  // With no argument the prefix stays null, which is how ShowGVars is told that none was given.
  if (!a.Parse("|s", &prefix)) return nullptr;
  ShowGVars(prefix);
  return PyNone();
}

// ---- packs and preloading

PyObject* OlvexOpenPack(PyObject*, PyObject* args) {
  const char* folder;
  ScriptArgs a(args);
  if (!a.Parse("s", &folder)) return nullptr;
  // Taking at most half of kMaxPath for the folder leaves room for the file names that are joined
  // to it. The empty test comes first because an empty folder would turn into the prefix "/".
  if (!*folder || !IsRelativeDataPath(folder) || std::strlen(folder) >= kMaxPath / 2) {
    LogError("ERROR: OpenPack: '%s' is no folder inside the game's folder; call refused\n", folder);
    return PyNone();
  }
  // The slash is added here so a file name can follow directly: "maps" becomes "maps/". A second
  // OpenPack replaces the prefix and does not nest, so one ClosePack is enough after several
  // opens.
  gvPathInPackFile.value.Format("%s/", folder);
  return PyNone();
}

PyObject* OlvexClosePack(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  gvPathInPackFile.value.Assign("");
  return PyNone();
}

PyObject* OlvexPreloadLibrary(PyObject*, PyObject* args) {
  const char *module, *file;
  ScriptArgs a(args);
  if (!a.Parse("ss", &module, &file)) return nullptr;
  if (!ScriptFileName("PreloadLibrary", file)) return PyNone();
  PreloadLibrary(module, file);
  return PyNone();
}

// Writes every file of the data pack below the folder; the program then ends
// with the extraction summary.
PyObject* OlvexExtractPack(PyObject*, PyObject* args) {
  const char* folder;
  ScriptArgs a(args);
  if (!a.Parse("s", &folder)) return nullptr;
  ExtractPack(folder);
  return PyNone();
}

// Compiles every script source below the game's folder through the script
// module PyCompile, one console line per file.
PyObject* OlvexPythonCompileAll(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  PythonCompileAll(TranslateConsoleLine);
  return PyNone();
}

// METH_VARARGS hands over a tuple even for calls without arguments, which is why those functions
// check it with NoArguments. The null entry must stay last.
PyMethodDef OlvexMethods[] = {
    {"CreateEntity", OlvexCreateEntity, METH_VARARGS, "CreateEntity(name,x,y,z,type): a new entity or None."},
    {"GetEntity", OlvexGetEntity, METH_VARARGS, "GetEntity(name): the entity or None."},
    {"GetFirst", OlvexGetFirst, METH_VARARGS, "GetFirst(): the first entity of the world or None."},
    {"LoadLevel", OlvexLoadLevel, METH_VARARGS, "LoadLevel(path): changes level at the next frame."},
    {"GetLevelPath", OlvexGetLevelPath, METH_VARARGS, "GetLevelPath(): the running level."},
    {"GetNewLevelPath", OlvexGetNewLevelPath, METH_VARARGS, "GetNewLevelPath(): the level asked for last."},
    {"Exit", OlvexExit, METH_VARARGS, "Exit(): ends the program."},
    {"GetNetFlags", OlvexGetNetFlags, METH_VARARGS, "GetNetFlags(): (client,server,dedicated)."},
    {"GetTime", OlvexGetTime, METH_VARARGS, "GetTime(): the world time in seconds."},
    {"SetTime", OlvexSetTime, METH_VARARGS, "SetTime(seconds): sets the world time."},
    {"GetTimeSpeed", OlvexGetTimeSpeed, METH_VARARGS, "GetTimeSpeed(): the world clock's speed."},
    {"SetTimeSpeed", OlvexSetTimeSpeed, METH_VARARGS, "SetTimeSpeed(speed): sets the world clock's speed."},
    {"AddScheduledFunc", OlvexAddScheduledFunc, METH_VARARGS, "AddScheduledFunc(time,f,args[,name])."},
    {"DeleteScheduledFuncs", OlvexDeleteScheduledFuncs, METH_VARARGS, "DeleteScheduledFuncs(name)."},
    {"Rand", OlvexRand, METH_VARARGS, "Rand(min,max): a random number between them."},
    {"Round", OlvexRound, METH_VARARGS, "Round(x): x rounded to an integer."},
    {"Print", OlvexPrint, METH_VARARGS, "Print(text): writes the text to the log."},
    {"ConsoleOut", OlvexConsoleOut, METH_VARARGS, "ConsoleOut(text): script output."},
    {"ConsoleError", OlvexConsoleError, METH_VARARGS, "ConsoleError(text): script errors."},
    {"Verbose", OlvexVerbose, METH_VARARGS, "Verbose(text): detail output."},
    {"Get", OlvexGet, METH_VARARGS, "Get(name): a GVar's value."},
    {"Def", OlvexDef, METH_VARARGS, "Def(name): a GVar's default."},
    {"Des", OlvexDes, METH_VARARGS, "Des(name): a GVar's description."},
    {"Set", OlvexSet, METH_VARARGS, "Set(name,value): sets a GVar; 1 set, 0 refused."},
    {"ShowGVars", OlvexShowGVars, METH_VARARGS, "ShowGVars([prefix]): lists GVars."},
    {"OpenPack", OlvexOpenPack, METH_VARARGS, "OpenPack(folder): names below the folder in the packs."},
    {"ClosePack", OlvexClosePack, METH_VARARGS, "ClosePack(): names at the packs' top."},
    {"PreloadLibrary", OlvexPreloadLibrary, METH_VARARGS, "PreloadLibrary(module,file): loads a compiled module."},
    {"ExtractPack", OlvexExtractPack, METH_VARARGS, "ExtractPack(folder): writes out the data pack and ends."},
    {"PythonCompileAll", OlvexPythonCompileAll, METH_VARARGS, "PythonCompileAll(): compiles every script source."},
    {nullptr, nullptr, 0, nullptr},
};

// Python keeps pointing at the definition for as long as the module lives, so it has to be a
// static object and not a local.
PyModuleDef OlvexModule = MakeModuleDef("Olvex", OlvexMethods);


PyObject* InitOlvexModule() {
  // The entity type has to exist before any function can hand out an entity. If it cannot be made,
  // no module exists yet and there is nothing to release.
  if (!CreatePyEntityType()) return nullptr;
  PyObject* module = CreateScriptModule(OlvexModule);
  // A table that fails to be added drops the module, and Py_CLEAR also sets the pointer to null.
  // The remaining lines still run, but with null, so the function ends by returning null and the
  // import fails as a whole instead of giving a module with functions missing.
  if (!AddModuleFunctions(module, OlvexMediaFunctions)) Py_CLEAR(module);
  if (!AddModuleFunctions(module, OlvexWorldFunctions)) Py_CLEAR(module);
  if (!AddModuleFunctions(module, OlvexNativeCallFunctions)) Py_CLEAR(module);
  if (!AddModuleFunctions(module, OlvexSaveFunctions)) Py_CLEAR(module);
  if (!AddModuleFunctions(module, OlvexToolsFunctions)) Py_CLEAR(module);
  if (!AddModuleFunctions(module, OlvexScreenFunctions)) Py_CLEAR(module);
  if (!AddModuleFunctions(module, OlvexDebrisFunctions)) Py_CLEAR(module);
  if (!AddModuleFunctions(module, OlvexLogicFunctions)) Py_CLEAR(module);
  return module;
}

// The Olvex module makes the script entity type, which goes with the interpreter.
const ScriptModule g_olvexRegistration("Olvex", InitOlvexModule, ReleasePyEntityType);

} // namespace
