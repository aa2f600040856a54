#include "game/pyinterface/ScriptHost.h"

#include "game/filesys/FilePack.h"
#include "game/filesys/PackPath.h"
#include "game/filesys/Packs.h"
#include "game/global/AppState.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StaticBuffer.h"
#include "game/global/StrUtil.h"
#include "game/pyinterface/PyFunction.h"
#include "game/pyinterface/PyMemPool.h"
#include "game/pyinterface/ScriptModules.h"
#include "game/pyinterface/ScriptPython.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <marshal.h>
#include <cstdio>
#include <cstring>
#include <string>

GVarString gvPythonExecute("PythonExecute", GVF_CMDLINE, "print('No PythonExecute')", "This will run a pyhon command.");

Hook<void()> ScriptsStopping;

namespace {

constexpr int kStatementBuffer = 2048;

bool g_isPython = false;
bool g_interpreterPrepared = false;
char g_Statement[kStatementBuffer];
// The import hook that warns about modules read from files instead of being
// preloaded; a strong reference while the interpreter runs.
PyObject* g_ImportWarning = nullptr;

// Once per process, before the first start: the built-in modules and the
// interpreter's memory routines.
void PrepareInterpreter() {
  if (g_interpreterPrepared) return;
  g_interpreterPrepared = true;
  AppendScriptModules();
  PyPreConfig pre;
  PyPreConfig_InitIsolatedConfig(&pre);
  PyStatus status = Py_PreInitialize(&pre);
  if (PyStatus_Exception(status)) FatalError("Python pre-initialisation failed: %s", status.err_msg ? status.err_msg : "");
  InstallInterpreterAllocator();
}

bool StartInterpreter() {
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  config.site_import = 0;
  config.user_site_directory = 0;
  config.write_bytecode = 0;
  config.parse_argv = 0;
  config.buffered_stdio = 0;
  // A repeatable run (under a fixed clock) hashes texts the same way every
  // time, so that scripts walk their sets in the same order.
  if (FixedClockRate() > 0) {
    config.use_hash_seed = 1;
    config.hash_seed = 0;
  }
  config.module_search_paths_set = 1;
  PyStatus status = PyConfig_SetBytesString(&config, &config.program_name, "Olvex");
  const char* paths[] = {OLVEX_PYTHON_STDLIB, OLVEX_PYTHON_STDARCH};
  for (const char* path : paths) {
    if (PyStatus_Exception(status)) break;
    wchar_t* wide = Py_DecodeLocale(path, nullptr);
    status = wide ? PyWideStringList_Append(&config.module_search_paths, wide) : PyStatus_NoMemory();
    PyMem_RawFree(wide);
  }
  if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    LogError("ERROR : the script interpreter could not start: %s\n", status.err_msg ? status.err_msg : "");
    return false;
  }
  return true;
}

const char* const kWarningFinderSource =
    "import sys, importlib.machinery\n"
    "class PreloadWarningFinder:\n"
    "  warn = False\n"
    "  def find_spec(self, name, path=None, target=None):\n"
    "    if self.warn:\n"
    "      spec = importlib.machinery.PathFinder.find_spec(name, path)\n"
    "      if spec is not None and spec.has_location:\n"
    "        sys.stderr.write('WARNING: import %s (read)\\n the library was not preloaded\\n' % name)\n"
    "    return None\n"
    "finder = PreloadWarningFinder()\n"
    "sys.meta_path.insert(0, finder)\n";

void InstallImportWarning() {
  PyObject* globals = PyDict_New();
  if (!globals) return PrintScriptError();
  PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
  PyObject* r = PyRun_String(kWarningFinderSource, Py_file_input, globals, globals);
  if (!r) PrintScriptError();
  Py_XDECREF(r);
  g_ImportWarning = PyDict_GetItemString(globals, "finder");
  Py_XINCREF(g_ImportWarning);
  Py_DECREF(globals);
}

void SetImportWarning(bool on) {
  if (g_ImportWarning) PyObject_SetAttrString(g_ImportWarning, "warn", on ? Py_True : Py_False);
  PyErr_Clear();
}

bool ImportWarningIsOn() {
  if (!g_ImportWarning) return false;
  PyObject* v = PyObject_GetAttrString(g_ImportWarning, "warn");
  bool on = v && PyObject_IsTrue(v) == 1;
  Py_XDECREF(v);
  PyErr_Clear();
  return on;
}

// Calls "<call>(<level name>)". The name may come from the network, so it is
// passed as a string literal made by the interpreter, never pasted as code.
void RunWithLevelName(const char* call, const char* level) {
  PyObject* name = PyFromText(level);
  PyObject* literal = name ? PyObject_Repr(name) : nullptr;
  std::string text;
  if (literal && TextFromPy(literal, text)) {
    std::string statement = std::string(call) + "(" + text + ")";
    RunScriptLine(statement.c_str());
  } else {
    PrintScriptError();
  }
  Py_XDECREF(literal);
  Py_XDECREF(name);
}

// Reads a compiled module from the packs (below the pack prefix) and runs it
// as the module. A file that is missing or is no compiled module of this
// interpreter is reported and left alone.
void LoadCompiledModule(const char* module, const char* file) {
  // The packs' own existence test ignores the prefix; the opening uses it.
  char fullName[kMaxPath];
  MakePackPath(fullName, sizeof fullName, file);
  if (!IsInPack(fullName) && !FileExistsResolved(fullName)) {
    LogFault("ERROR : compiled script '%s' not found for module %s\n", fullName, module);
    return;
  }
  cFilePack f;
  if (!f.Open(file, FILE_MODE_READ)) {
    LogFault("ERROR : compiled script '%s' cannot be read for module %s\n", fullName, module);
    return;
  }
  int size = f.Size();
  // The header of a compiled file: magic number, flags, then time stamp and
  // source size or a hash; the code follows.
  constexpr int kHeader = 16;
  Check(!g_ScriptBuffer.Lock);
  auto* bytes = static_cast<unsigned char*>(g_ScriptBuffer.Get(size > 0 ? size : 1));
  int read = size > 0 ? f.Read(bytes, size) : 0;
  Check(f.Close());
  long magic = PyImport_GetMagicNumber();
  long fileMagic = size >= 4 ? (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<long>(bytes[3]) << 24) : 0;
  PyObject* code = nullptr;
  if (read != size || size < kHeader || fileMagic != magic) {
    LogFault("ERROR : '%s' is not a compiled script module of this interpreter.\n", file);
  } else {
    // The sizes the file declares are made before its contents are read: a
    // damaged file could ask for gigabytes.
    InterpreterAllocationBudget budget(CompiledModuleBudget(size));
    code = PyMarshal_ReadObjectFromString(reinterpret_cast<const char*>(bytes) + kHeader, size - kHeader);
    if (!code || !PyCode_Check(code)) {
      PyErr_Clear();
      if (budget.Exceeded())
        LogFault("ERROR : '%s' asks for more memory than a compiled file of %d bytes may take.\n", file, size);
      else
        LogFault("ERROR : '%s' holds no code object.\n", file);
      Py_CLEAR(code);
    }
  }
  g_ScriptBuffer.Release();
  if (!code) return;
  char shown[kMaxPath + 8];
  StrFormat(shown, sizeof shown, "PACK: %s", file);
  PyObject* m = PyImport_ExecCodeModuleEx(module, code, shown);
  if (!m) PrintScriptError();
  Py_XDECREF(m);
  Py_DECREF(code);
}

// A pack folder a script opened and left open would put every file name the
// engine reads below it, which the engine's file layer refuses.
void ClosePackLeftOpen(const char* when) {
  if (!*gvPathInPackFile.Str()) return;
  LogWarning("WARNING : pack folder '%s' left open by a script; closed %s\n", gvPathInPackFile.Str(), when);
  gvPathInPackFile.value.Assign("");
}

} // namespace

bool isPython() { return g_isPython; }

int RunScriptLine(const char* text) {
  if (!text || !*text) return 0;
  size_t length = std::strlen(text);
  if (length + 3 > kStatementBuffer) return 0;
  if (!g_isPython) {
    LogFault("ERROR : statement not run, the script interpreter is closed:\n %s\n", text);
    return -1;
  }
  char* out = g_Statement;
  for (const char* p = text; *p; ++p)
    if (*p != '\r') *out++ = *p;
  *out++ = '\n';
  *out = 0;
  // The program's texts are Windows-1252; the compiler reads UTF-8.
  std::string source = Cp1252ToUtf8(g_Statement);
  PyObject* code = Py_CompileString(source.c_str(), "Olvex input", Py_single_input);
  if (!code) {
    PrintScriptError();
    return -1;
  }
  PyObject* mainModule = PyImport_AddModule("__main__");
  if (!mainModule) {
    PyErr_Clear();
    Py_DECREF(code);
    return -1;
  }
  PyObject* dict = PyModule_GetDict(mainModule);
  PyObject* result = PyEval_EvalCode(code, dict, dict);
  Py_DECREF(code);
  if (!result) {
    PrintScriptError();
    return -1;
  }
  Py_DECREF(result);
  if (PyObject* out = PySys_GetObject("stdout")) {
    PyObject* r = PyObject_CallMethod(out, "flush", nullptr);
    Py_XDECREF(r);
  }
  PyErr_Clear();
  return 0;
}

void StartScripts() {
  if (g_isPython) return;
  if (IsInterpreterPoolRetired()) {
    LogError("ERROR : the script interpreter cannot start again once its pools are freed.\n");
    return;
  }
  PrepareInterpreter();
  if (!StartInterpreter()) return;
  g_isPython = true;
  RunScriptLine("class ConsoleOutput:\n  softspace=1\n  def write(self,message):\n    import Olvex\n"
                "    if message is None:\n      Olvex.ConsoleOut('None')\n    else:\n"
                "      Olvex.ConsoleOut(message)\n  def flush(self):\n    pass\n");
  RunScriptLine("class ConsoleErrorOutput:\n  softspace=1\n  def write(self,message):\n    import Olvex\n"
                "    if message is None:\n      Olvex.ConsoleError('None')\n    else:\n"
                "      Olvex.ConsoleError(message)\n  def flush(self):\n    pass\n");
  RunScriptLine("import sys");
  RunScriptLine("sys.stdout=ConsoleOutput()");
  RunScriptLine("sys.stderr=ConsoleErrorOutput()");
  RunScriptLine("print('Python Ver '+sys.version)");
  RunScriptLine("sys.path.append('Scripts')");
  RunScriptLine("import Olvex,OInput,ONet,OWeap,OScorer,OVec,OSound,OAI,OAct,OFX,OLogic");
  InstallImportWarning();
  SetImportWarning(true);
  const char* level = MainApp ? MainApp->GetCurrentLevel() : "";
  if (gvViewer.value != 0) {
    RunScriptLine("import Viewer");
    RunWithLevelName("Viewer.Init", level);
  } else {
    RunScriptLine("Olvex.OpenPack('Scripts')");
    RunScriptLine("Olvex.PreloadLibrary('Init','Init.pyc')");
    RunScriptLine("Olvex.ClosePack()");
    RunScriptLine("import Init");
    RunWithLevelName("Init.Init", level);
  }
  RunScriptLine(gvPythonExecute.Str());
  ClosePackLeftOpen("once the level's scripts started");
  Check(!g_ScriptBuffer.Lock);
  g_ScriptBuffer.Free();
}

void StopScripts() {
  if (!g_isPython) return;
  RunScriptLine("import Init;Init.Close()");
  ClosePackLeftOpen("at the level's end");
  // Game objects give back the script objects they hold before the
  // interpreter goes; none may outlive it.
  ScriptsStopping();
  ClearAllFunctions();
  Py_CLEAR(g_ImportWarning);
  ReleaseScriptModuleState();
  if (Py_FinalizeEx() < 0) LogError("ERROR : the script interpreter reported errors while closing.\n");
  g_isPython = false;
}

size_t CompiledModuleBudget(int fileSize) {
  constexpr size_t kBase = size_t(64) << 20, kPerByte = 64;
  return kBase + kPerByte * static_cast<size_t>(fileSize > 0 ? fileSize : 0);
}

void PreloadLibrary(const char* module, const char* file) {
  Check(isPython());
  // Pack mode: archives are open and no file list is being recorded.
  if (isPackFile() && GetOpenPackCount() > 0) {
    if (!PyDict_GetItemString(PyImport_GetModuleDict(), module)) LoadCompiledModule(module, file);
    return;
  }
  // No data pack: the module comes from the script folder, and the compiled
  // file joins the list from which the pack is built.
  LogNotice("Trying to open 'PACK: %s', using import %s\n", file, module);
  AppendPackList(file);
  bool warn = ImportWarningIsOn();
  SetImportWarning(false);
  PyObject* m = PyImport_ImportModule(module);
  SetImportWarning(warn);
  if (m) {
    Py_DECREF(m);
    return;
  }
  // The interpreter runs without its verbose flag: the short notice only.
  PyErr_Clear();
  PySys_WriteStderr("'import site' failed; use -v for traceback\n");
}

void FreeScriptPools() {
  if (Py_IsInitialized()) return;
  DeleteInterpreterPool();
}
