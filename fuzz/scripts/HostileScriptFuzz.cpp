// The program's frame under a hostile level script. The game runs on a copy
// of the sample data (a world with the player's ship, a walker of each kind
// with its logic and AI, items, doors, the menu's scorer page) as a listen
// server, on a clock that only the input moves. Each input is a program of
// steps: a call of any function of any script module (and of the entities'
// attributes and methods) with arguments made from the input, a native
// callback run by name through Olvex.SetCallFunc, AddParam* and Execute,
// frames, and callbacks bound to the hostile script (HostileScript.py), which
// runs queued calls from inside the game's own callbacks, so that an entity
// is deleted, regrouped, re-classed or re-modelled while its own code runs.
//
// Faults: a sanitizer report, the end of the program (a fatal check), a hang,
// and a script function that answers with an error pending, or with no
// value and no error where its row does not allow that.
//
// The process gets a network of its own (loopback only) where the system
// allows it, so that the scripts' addresses reach nobody; where it does not,
// the functions that address other hosts are left out.

#include "FuzzByteReader.h"
#include "FuzzScriptCalls.h"
#include "FuzzTarget.h"

#include "game/engine3d/OlvexEngine.h"
#include "game/entities/Entity.h"
#include "game/global/GVar.h"
#include "game/main/AppGVars.h"
#include "game/main/Win32App.h"
#include "game/net/Net.h"
#include "game/pyinterface/PyFunction.h"
#include "game/pyinterface/ScriptHost.h"
#include "game/world/World.h"
#include "platform/Events.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kLevel = "Levels/Menu";
constexpr const char* kHostile = "FuzzHostile.Act";

// The program on a clock the input moves; its console is quiet unless
// OLVEX_FUZZ_VERBOSE is set.
class FuzzProgram : public Win32App {
public:
  using Win32App::Win32App;
  double GetClock() override { return now; }
  void ConsolePrint(const char* text, unsigned) override {
    if (verbose) std::fputs(text, stderr);
  }
  double now = 1.0;
  bool verbose = std::getenv("OLVEX_FUZZ_VERBOSE") != nullptr;
};

FuzzProgram* g_Program = nullptr;
std::string g_Root;
bool g_Isolated = false;

// ---- the process's own network

bool IsolateNetwork() {
  if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return false;
  ifreq request{};
  std::strcpy(request.ifr_name, "lo");
  const bool up = ioctl(s, SIOCGIFFLAGS, &request) == 0 &&
                  (request.ifr_flags |= IFF_UP, ioctl(s, SIOCSIFFLAGS, &request) == 0);
  close(s);
  return up;
}

// Functions left out: those that end the program on purpose or walk the
// whole game folder, and without a network of its own those that address
// other hosts.
bool LeftOut(const std::string& module, const std::string& function) {
  static const char* const kAlways[][2] = {{"Olvex", "ExtractPack"}, {"Olvex", "PythonCompileAll"}};
  static const char* const kOutside[][2] = {
      {"ONet", "InitClient"}, {"ONet", "InitBrowser"}, {"ONet", "PingInetSvrs"}, {"ONet", "SendMasterString"}};
  for (const auto& f : kAlways)
    if (module == f[0] && function == f[1]) return true;
  if (!g_Isolated)
    for (const auto& f : kOutside)
      if (module == f[0] && function == f[1]) return true;
  return false;
}

// ---- what the calls are made of

// Names that matter to the game's attributes, kinds, classes and files,
// beside those the input spells out itself.
const char* const kWords[] = {
    "EntityList", "ActCtrl", "Action", "Life", "PrevLife", "Mass", "FOVInterpTime", "CamDist", "NetRes", "WeapList",
    "Pos", "Ang", "Vel", "Target", "Model", "File", "Del", "Name", "UsrControl", "Active", "OnDeath", "OnDamage",
    "OnEnd", "OnEndMove", "OnHit", "OnTake", "OnReset", "OnSwitch", "OnBeeDeath", "OnObjSlot", "OnEnergyBarFull",
    "OnGainFocus", "OnLooseFocus", "OnAccept", "HighLightBlendingMode", "LLogicState", "LLogicTarget", "AIState",
    "Car", "WalkChar", "WithLife", "Obj", "Entity", "FCam", "CamPath", "Item", "Door", "Police", "Gear",
    "Sentinel", "Functionary", "Boss", "Nurse", "GateKeeper", "Messenger", "Traffic", "Enemies", "Mosquitos",
    "PlayerShip", "Hero", "SampleChar", "Walk", "Idle", "Start", "Host", "Browse", "Join", "Chat", "Ammo", "Part",
    "Miss", "Ener",
    "Models", "Models/Misc/Crate.M3D", "..", "../../x", "/", "Levels/Menu", "Sounds/FX/Chime.wav", "ShipPathFmt",
    "%s%s%s%n", "VIVV", "WLIRV", "", "!", "Init.Init",
};

class Builder {
public:
  Builder(ByteReader& in, PyObject* self) : in_(in), self_(self) {}

  // A new reference.
  PyObject* Value() {
    switch (in_.Byte() % 12) {
    case 0: return PyLong_FromLong(static_cast<int>(in_.Byte()) - 4);
    case 1: return PyLong_FromLong(in_.Value<int32_t>());
    case 2: return PyLong_FromLongLong(in_.Value<int64_t>());
    case 3: return PyFloat_FromDouble(Number());
    case 4:
    case 5:
    case 6: return Text();
    case 7: {
      PyObject* t = PyTuple_New(3);
      for (int i = 0; i < 3; ++i) PyTuple_SET_ITEM(t, i, PyFloat_FromDouble(Number()));
      return t;
    }
    case 8: {
      const int n = in_.Byte() % 4;
      PyObject* list = PyList_New(n);
      for (int i = 0; i < n; ++i) PyList_SET_ITEM(list, i, Text());
      return list;
    }
    case 9: return Callable();
    case 10:
      if (self_) {
        Py_INCREF(self_);
        return self_;
      }
      return Text();
    default: Py_INCREF(Py_None); return Py_None;
    }
  }

  double Number() {
    static const double kSpecial[] = {0.0,  -0.0, 1.0,   -1.0,   0.5,         1e30, -1e30, 2147483647.0,
                                      1e-40, 1e300, 90.0, 360.0, 71225778.0, NAN,  INFINITY, -INFINITY};
    const uint8_t b = in_.Byte();
    return b < 128 ? kSpecial[b % 16] : in_.Value<double>();
  }

  // A new reference to a str.
  PyObject* Text() {
    std::string text;
    switch (in_.Byte() % 8) {
    case 0:
    case 1: text = in_.Text(64); break;
    case 2: text = Choose(entities_, in_.Value<uint16_t>()); break;
    case 3: text = Choose(gvars_, in_.Value<uint16_t>()); break;
    case 4: text = std::string("!") + Choose(natives_, in_.Value<uint16_t>()); break;
    case 5: text = kHostile; break;
    case 6: text = Pick(kWords, in_.Byte()); break;
    default: {
      const std::string piece = in_.Text(16) + "x";
      const size_t length = 30 + in_.Byte() * 3;
      while (text.size() < length) text += piece;
    }
    }
    PyObject* s = PyUnicode_DecodeLatin1(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
    if (!s) {
      PyErr_Clear();
      s = PyUnicode_FromString("");
    }
    return s;
  }

  PyObject* Callable();

  static std::vector<std::string> entities_;
  static std::vector<std::string> gvars_;
  static std::vector<std::string> natives_;

private:
  template <typename T> static const T& Choose(const std::vector<T>& list, unsigned i) {
    static const T kNone{};
    return list.empty() ? kNone : list[i % list.size()];
  }
  ByteReader& in_;
  PyObject* self_;
};

std::vector<std::string> Builder::entities_;
std::vector<std::string> Builder::gvars_;
std::vector<std::string> Builder::natives_;

// ---- the scripts' functions, found anew in every interpreter

struct ScriptFunction {
  std::string module;
  std::string name;
  PyObject* callable; // a strong reference while the interpreter lives
  const char* entityPart; // "Get", "Set" or a method: of the entity named by the first argument
};

struct Interpreter {
  std::vector<ScriptFunction> functions;
  PyObject* hostile = nullptr; // the hostile script's module
  PyObject* queue = nullptr;
  PyObject* faults = nullptr;
  PyObject* self = nullptr;
  PyObject* act = nullptr;
  bool ready = false;

  void Release() {
    for (ScriptFunction& f : functions) Py_XDECREF(f.callable);
    functions.clear();
    Py_CLEAR(hostile);
    ready = false;
  }
  void Build();
} g_Python;

void Interpreter::Build() {
  static const char* const kModules[] = {"Olvex", "OInput", "ONet",   "OWeap",  "OScorer", "OVec",
                                         "OSound", "OAI",   "OAct",   "OLogic", "OFX"};
  Release();
  if (!isPython()) return;
  for (const char* name : kModules) {
    PyObject* module = PyImport_ImportModule(name);
    PyObject* names = module ? PyObject_Dir(module) : nullptr;
    for (Py_ssize_t i = 0; names && i < PyList_GET_SIZE(names); ++i) {
      std::string function;
      if (!TextFromPy(PyList_GET_ITEM(names, i), function) || function.rfind("__", 0) == 0) continue;
      PyObject* f = PyObject_GetAttrString(module, function.c_str());
      if (f && PyCFunction_Check(f) && !LeftOut(name, function)) functions.push_back({name, function, f, nullptr});
      else Py_XDECREF(f);
    }
    Py_XDECREF(names);
    Py_XDECREF(module);
    PyErr_Clear();
  }
  hostile = PyImport_ImportModule("FuzzHostile");
  if (!hostile) {
    PrintScriptError();
    std::abort();
  }
  PyObject* dict = PyModule_GetDict(hostile);
  queue = PyDict_GetItemString(dict, "queue");
  faults = PyDict_GetItemString(dict, "faults");
  self = PyDict_GetItemString(dict, "SELF");
  act = PyDict_GetItemString(dict, "Act");
  for (const char* part : {"Get", "Set"}) {
    PyObject* f = PyDict_GetItemString(dict, part);
    Py_INCREF(f);
    functions.push_back({"Entity", part, f, part});
  }
  static const char* const kMethods[] = {"Del", "SetModel", "SetFX", "GetTgAng", "DrawWeap", "IsType"};
  for (const char* method : kMethods) {
    PyObject* f = PyDict_GetItemString(dict, "Method");
    Py_INCREF(f);
    functions.push_back({"Entity", method, f, method});
  }
  ready = queue && faults && self && act;
  if (!ready) std::abort();
}

PyObject* Builder::Callable() {
  Py_INCREF(g_Python.act);
  return g_Python.act;
}

// ---- faults a script sees

bool IsAnswerFault(const char* module, const char* function, const std::string& message) {
  if (message.find("with an exception set") != std::string::npos) return true;
  const bool noError = message.find("without setting an exception") != std::string::npos ||
                       message.find("without exception set") != std::string::npos;
  return noError && !RefusesWithoutError(module, function);
}

void Fault(const char* module, const char* function, const std::string& message) {
  std::fprintf(stderr, "script function %s.%s answered wrongly: %s\n", module, function, message.c_str());
  std::abort();
}

// Takes the pending error after a call of `f`; a wrong answer is a fault.
void CheckCallError(const ScriptFunction& f) {
  if (!PyErr_Occurred()) return;
  PyObject *type, *value, *trace;
  PyErr_Fetch(&type, &value, &trace);
  if (PyErr_GivenExceptionMatches(type, PyExc_SystemError)) {
    PyObject* text = value ? PyObject_Str(value) : nullptr;
    std::string message;
    if (text && TextFromPy(text, message) && IsAnswerFault(f.module.c_str(), f.name.c_str(), message))
      Fault(f.module.c_str(), f.name.c_str(), message);
    Py_XDECREF(text);
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(trace);
  PyErr_Clear();
}

// The wrong answers the hostile script saw inside callbacks.
void CheckHostileFaults() {
  const Py_ssize_t n = PyList_GET_SIZE(g_Python.faults);
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* fault = PyList_GET_ITEM(g_Python.faults, i);
    std::string module, function, message;
    if (TextFromPy(PyTuple_GET_ITEM(fault, 0), module) && TextFromPy(PyTuple_GET_ITEM(fault, 1), function) &&
        TextFromPy(PyTuple_GET_ITEM(fault, 2), message) && IsAnswerFault(module.c_str(), function.c_str(), message))
      Fault(module.c_str(), function.c_str(), message);
  }
  PyList_SetSlice(g_Python.faults, 0, n, nullptr);
  PyErr_Clear();
}

// ---- the steps of an input

// The arguments of a call: an entity's attribute or method gets an entity
// name (or the running entity) first.
PyObject* MakeArguments(const ScriptFunction& f, Builder& build, ByteReader& in) {
  std::vector<PyObject*> args;
  if (f.entityPart) {
    args.push_back(build.Value());
    if (std::strcmp(f.entityPart, "Get") == 0 || std::strcmp(f.entityPart, "Set") == 0) args.push_back(build.Text());
    else args.push_back(PyUnicode_FromString(f.entityPart));
  }
  const int extra = in.Byte() % 7;
  for (int i = 0; i < extra; ++i) args.push_back(build.Value());
  PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(args.size()));
  for (size_t i = 0; i < args.size(); ++i) PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), args[i]);
  return tuple;
}

// A function by its number, or by its name ("Module.Function", as the
// seeds spell them; an unknown name picks by its length).
const ScriptFunction& PickFunction(ByteReader& in) {
  const std::vector<ScriptFunction>& all = g_Python.functions;
  if (in.Byte() & 1) return all[in.Value<uint16_t>() % all.size()];
  const std::string name = in.Text(48);
  for (const ScriptFunction& f : all)
    if (name.size() == f.module.size() + 1 + f.name.size() && name.compare(0, f.module.size(), f.module) == 0 &&
        name[f.module.size()] == '.' && name.compare(f.module.size() + 1, std::string::npos, f.name) == 0)
      return f;
  return all[name.size() % all.size()];
}

void CallFunction(ByteReader& in) {
  const ScriptFunction& f = PickFunction(in);
  Builder build(in, nullptr);
  PyObject* args = MakeArguments(f, build, in);
  PyObject* answer = PyObject_Call(f.callable, args, nullptr);
  Py_XDECREF(answer);
  Py_DECREF(args);
  CheckCallError(f);
  CheckHostileFaults();
}

// A call the hostile script makes from inside the next callbacks.
void QueueCall(ByteReader& in) {
  const ScriptFunction& f = PickFunction(in);
  Builder build(in, g_Python.self);
  PyObject* args = MakeArguments(f, build, in);
  PyObject* entry = PyTuple_Pack(2, f.callable, args);
  PyList_Append(g_Python.queue, entry);
  Py_DECREF(entry);
  Py_DECREF(args);
}

const ScriptFunction* FindFunction(const char* module, const char* name) {
  for (const ScriptFunction& f : g_Python.functions)
    if (f.module == module && f.name == name) return &f;
  return nullptr;
}

// What a callback does to the entity that runs it: deletes it, moves it to
// another group (whose logic takes it over), changes its action class or
// its model, or orders its logic into another state.
void QueueHostileAct(ByteReader& in) {
  static const char* const kGroups[] = {"",           "GenChars", "Gear",        "Sentinel", "PoliceSmall", "Nurse",
                                        "GateKeeper", "Messenger", "Enemies",    "Friends",  "Traffic",
                                        "EnemiesTraffic", "Mosquitos", "MadHunters", "OutCop", "DesktopsFunctionary",
                                        "Markers"};
  static const char* const kClasses[] = {"", "SampleChar", "Walker", "Functionary", "GateKeeper", "Sentinel", "Nobody"};
  static const char* const kModels[] = {"Models/Misc/Crate.M3D", "Models/Chars/Sample/SampleChar.M3D", "", "Models",
                                        "..", "Models/Misc/Missing.M3D"};
  PyObject* self = g_Python.self;
  const ScriptFunction* f = nullptr;
  PyObject* args = nullptr;
  switch (in.Byte() % 5) {
  case 0:
    f = FindFunction("Entity", "Del");
    args = Py_BuildValue("(Os)", self, "Del");
    break;
  case 1:
    f = FindFunction("Entity", "Set");
    args = Py_BuildValue("(Oss)", self, "EntityList", Pick(kGroups, in.Byte()));
    break;
  case 2:
    f = FindFunction("Entity", "Set");
    args = Py_BuildValue("(Oss)", self, "ActCtrl", Pick(kClasses, in.Byte()));
    break;
  case 3:
    f = FindFunction("Entity", "SetModel");
    args = Py_BuildValue("(Oss)", self, "SetModel", Pick(kModels, in.Byte()));
    break;
  default:
    f = FindFunction("OLogic", "SetCharState");
    args = Py_BuildValue("(Ois)", self, static_cast<int>(in.Byte() % 12) - 1, "");
  }
  PyObject* entry = PyTuple_Pack(2, f->callable, args);
  PyList_Append(g_Python.queue, entry);
  Py_DECREF(entry);
  Py_DECREF(args);
}

// A script call of one module function by name, its answer dropped.
void CallScript(const char* module, const char* function, PyObject* args) {
  if (const ScriptFunction* f = FindFunction(module, function)) {
    PyObject* answer = PyObject_Call(f->callable, args, nullptr);
    Py_XDECREF(answer);
    CheckCallError(*f);
  }
  Py_DECREF(args);
}

void CallOlvex(const char* function, PyObject* args) { CallScript("Olvex", function, args); }

// A native callback by name, with parameters of every kind.
void RunNative(ByteReader& in) {
  Builder build(in, nullptr);
  // A native callback by its number, or any callback name the input spells.
  const std::string name = in.Byte() & 1
                               ? "!" + Builder::natives_[in.Value<uint16_t>() % Builder::natives_.size()]
                               : in.Text(64);
  CallOlvex("SetCallFunc", Py_BuildValue("(N)", PyUnicode_DecodeLatin1(name.data(), Py_ssize_t(name.size()), nullptr)));
  const int count = in.Byte() % 6;
  for (int i = 0; i < count; ++i) {
    switch (in.Byte() % 3) {
    case 0: CallOlvex("AddParams", Py_BuildValue("(N)", build.Text())); break;
    case 1: CallOlvex("AddParami", Py_BuildValue("(i)", in.Value<int32_t>())); break;
    default: CallOlvex("AddParamf", Py_BuildValue("(d)", build.Number())); break;
    }
  }
  CallOlvex("Execute", PyTuple_New(0));
  CheckHostileFaults();
}

// Binds a callback the game runs by itself to the hostile script: a
// callback GVar, an entity's callback attribute, an entity list's or a
// scorer item's.
void BindHostile(ByteReader& in) {
  static const char* const kAttributes[] = {"OnDeath",  "OnDamage", "OnEnd",  "OnEndMove",  "OnHit",
                                            "OnTake",   "OnReset",  "OnSwitch", "OnBeeDeath", "OnObjSlot",
                                            "OnEnergyBarFull"};
  static const char* const kItemAttributes[] = {"OnGainFocus", "OnLooseFocus", "OnAccept",      "OnChange",
                                                "OnDelete",    "OnRender",     "OnTimeExpired", "OnTimeWarning"};
  static std::vector<std::string> callbackGVars;
  if (callbackGVars.empty())
    for (GVar* v = FirstGVar(); v; v = v->next)
      if (v->kind == GVK_CALLBACK) callbackGVars.push_back(v->name);
  Builder build(in, nullptr);
  switch (in.Byte() % 4) {
  case 0:
    CallOlvex("Set", Py_BuildValue("(ss)", callbackGVars[in.Value<uint16_t>() % callbackGVars.size()].c_str(),
                                   kHostile));
    break;
  case 1: {
    CallScript("Entity", "Set", Py_BuildValue("(Nss)", build.Text(), Pick(kAttributes, in.Byte()), kHostile));
    break;
  }
  case 2:
    CallOlvex("EntityListSet", Py_BuildValue("(Nss)", build.Text(), in.Byte() % 2 ? "OnDeath" : "OnDamage", kHostile));
    break;
  default:
    CallScript("OScorer", "Set",
               Py_BuildValue("(iNss)", in.Byte() % 5, build.Text(), Pick(kItemAttributes, in.Byte()), kHostile));
  }
}

void SnapshotEntities() {
  Builder::entities_.clear();
  if (!g_World) return;
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) Builder::entities_.push_back(e->GetName());
}

// One frame of the program. A level change runs at the start of a frame and
// ends the interpreter of the old level: the functions are let go first and
// found again after.
void RunFrame(float step) {
  static unsigned frames = 0;
  const bool levelChange = g_Program->IsLevelChangePending();
  if (levelChange) g_Python.Release();
  g_Program->now += step;
  // Drawing in software takes most of a frame: one in four is drawn, which
  // still runs the scorers' drawing and its callbacks.
  if (++frames % 4 != 0) gvDrawNextFrame = 0;
  g_Program->Frame();
  PlatformEvent event;
  while (PeekPlatformEvent(event))
    if (event.type != PlatformEventType::Quit) g_Program->WindowProc(event);
  if (levelChange || !g_Python.ready) g_Python.Build();
  SnapshotEntities();
  if (g_Python.ready) CheckHostileFaults();
}

void SetVictim(ByteReader& in) {
  Builder build(in, nullptr);
  PyObject* name = build.Text();
  PyObject_SetAttrString(g_Python.hostile, "victim", name);
  Py_DECREF(name);
  PyErr_Clear();
}

void CollectNative(const char* name, void*) { Builder::natives_.push_back(name); }

// A copy of the sample data with the hostile script and a log that goes
// nowhere.
void MakeGameRoot() {
  namespace fs = std::filesystem;
  fs::copy(FUZZ_SAMPLE_DATA_DIR, ".", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy_file(FUZZ_HOSTILE_SCRIPT, "Scripts/FuzzHostile.py", fs::copy_options::overwrite_existing);
  fs::create_symlink("/dev/null", "log.html");
  g_Root = fs::current_path().string();
}

// The working folder is the game root while the program runs, and
// libFuzzer's own folder between inputs.
class InGameRoot {
public:
  InGameRoot() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(g_Root); }
  ~InGameRoot() { std::filesystem::current_path(previous_); }

private:
  std::filesystem::path previous_;
};

// Every input starts on the level as it loads, with the listen server up.
void StartLevel() {
  if (NetIsClient()) NetLeaveServer("");
  if (!NetIsServer()) NetInitServer(kLevel, 8, 0);
  g_Program->RequestLevel(kLevel);
  RunFrame(0.05f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseHeadlessEnvironment();
  g_Isolated = IsolateNetwork();
  if (!g_Isolated) std::fprintf(stderr, "no network of its own: the calls that address other hosts are left out\n");
  {
    FuzzWorkFolder folder;
    MakeGameRoot();
  }
  InGameRoot root;
  g_Program = new FuzzProgram("-FullScreen:0 -PythonExecute:\"import FuzzHostile\"");
  MainApp = g_Program;
  // Its constructor goes to the program's folder; the game root is elsewhere.
  std::filesystem::current_path(g_Root);
  if (!g_Program->Init()) std::abort();
  // Faults are the sanitizers' and libFuzzer's to report.
  SetCrashFilter(false);
  ForEachNativeCallback(CollectNative, nullptr);
  for (GVar* v = FirstGVar(); v; v = v->next) Builder::gvars_.push_back(v->name);
  g_Python.Build();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kMostSteps = 64, kMostFrames = 24;
  if (size > 4096) return 0;
  InGameRoot root;
  StartLevel();
  ByteReader in(data, size);
  int frames = 0;
  for (int steps = 0; !in.Done() && steps < kMostSteps && frames < kMostFrames; ++steps) {
    if (!g_Python.ready) {
      RunFrame(0.05f);
      ++frames;
      continue;
    }
    switch (in.Byte() % 12) {
    case 0:
    case 1:
    case 2: CallFunction(in); break;
    case 3:
    case 4: QueueCall(in); break;
    case 5: QueueHostileAct(in); break;
    case 6: RunNative(in); break;
    case 7: BindHostile(in); break;
    case 8: SetVictim(in); break;
    default: {
      const int count = 1 + in.Byte() % 3;
      const float step = (1 + in.Byte() % 30) * 0.01f;
      for (int i = 0; i < count; ++i, ++frames) RunFrame(step);
    }
    }
  }
  // A last frame runs what the input left due.
  RunFrame(0.05f);
  return 0;
}
