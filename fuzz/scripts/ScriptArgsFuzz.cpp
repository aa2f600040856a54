// Arguments of the script functions: the parser of positional arguments and
// the text conversion at the interpreter's edge, over argument tuples built
// from the input (numbers of every size, texts in both encodings, sequences,
// other objects), and the game-logic functions called with those tuples.

#include "FuzzByteReader.h"
#include "FuzzScriptCalls.h"
#include "FuzzTarget.h"

#include "game/ai/Char/AICharGroup.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/entities/Char/WalkChar.h"
#include "game/entities/EmbeddedFX/EmbeddedFXGVars.h"
#include "game/entities/Obj.h"
#include "game/entities/Vehicle/Car.h"
#include "game/input/ActionSet.h"
#include "game/logic/Chars/BossLogic.h"
#include "game/logic/Chars/FunctionaryLogic.h"
#include "game/logic/Chars/MessengerGame.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Police/IntPoliceLogic.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/Modules/OAICharPy.h"
#include "game/pyinterface/PyFunction.h"
#include "game/pyinterface/ScriptPython.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"
#include "platform/Cp1252.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// A new reference; never null.
PyObject* MakeObject(ByteReader& in, int depth) {
  PyObject* o = nullptr;
  switch (in.Byte() % 9) {
  case 0: o = PyLong_FromLongLong(in.Value<int64_t>()); break;
  case 1: o = PyLong_FromString(std::to_string(in.Value<uint64_t>()).append(in.Byte() % 30, '9').c_str(), nullptr, 10); break;
  case 2: o = PyFloat_FromDouble(in.Value<double>()); break;
  case 3: o = PyFromText(in.Text(48).c_str()); break;
  case 4: {
    const std::string utf8 = in.Text(48);
    o = PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "surrogatepass");
    break;
  }
  case 5:
  case 6: {
    const int n = in.Byte() % 5;
    o = (in.Byte() & 1) ? PyList_New(n) : PyTuple_New(n);
    for (int i = 0; i < n; ++i) {
      PyObject* item = depth < 2 ? MakeObject(in, depth + 1) : PyLong_FromLong(i);
      if (PyList_Check(o)) PyList_SET_ITEM(o, i, item);
      else PyTuple_SET_ITEM(o, i, item);
    }
    break;
  }
  case 7: {
    const std::string raw = in.Text(48);
    o = PyBytes_FromStringAndSize(raw.data(), static_cast<Py_ssize_t>(raw.size()));
    break;
  }
  default: o = PyNone(); break;
  }
  if (!o) {
    PyErr_Clear();
    o = PyNone();
  }
  return o;
}

void ParseWithEveryFormat(PyObject* args) {
  const char* s1;
  const char* s2;
  int i1 = 0, i2 = 0;
  float f1, f2, f3;
  double d1, d2, d3;
  PyObject* o;
  auto check = [](bool ok) {
    // A refusal always says why; an acceptance leaves nothing pending.
    if (ok == (PyErr_Occurred() != nullptr)) std::abort();
    PyErr_Clear();
  };
  { ScriptArgs a(args); check(a.Parse("s", &s1)); }
  { ScriptArgs a(args); check(a.Parse("i|i", &i1, &i2)); }
  { ScriptArgs a(args); check(a.Parse("fd", &f1, &d1)); }
  { ScriptArgs a(args); check(a.Parse("si|sO", &s1, &i1, &s2, &o)); }
  { ScriptArgs a(args); check(a.Parse("(fff)", &f1, &f2, &f3)); }
  { ScriptArgs a(args); check(a.Parse("(ddd)|i", &d1, &d2, &d3, &i1)); }
  { ScriptArgs a(args); check(a.Parse("|ss(fff)", &s1, &s2, &f1, &f2, &f3)); }
}

// Windows-1252 texts come back unchanged from the interpreter.
void CheckTextRoundTrip(const std::string& text) {
  PyObject* o = PyFromText(text.c_str());
  if (!o) std::abort();
  std::string back;
  if (!TextFromPy(o, back) || back != text.c_str()) std::abort();
  Py_DECREF(o);
}

void Call(const char* module, const char* function, PyCFunction handler, PyObject* args) {
  PyObject* answer = handler(nullptr, args);
  if (!AnsweredWell(module, function, answer)) {
    std::fprintf(stderr, "%s.%s answered %s with %s error pending\n", module, function, answer ? "a value" : "nothing",
                 PyErr_Occurred() ? "an" : "no");
    std::abort();
  }
  Py_XDECREF(answer);
  PyErr_Clear();
}

// The game-logic functions answer every argument tuple, or refuse it with a
// reason (or as their own refusal, with none).
void CallGameLogicFunctions(PyObject* args) {
  const std::pair<const char*, PyMethodDef*> tables[] = {
      {"Olvex", OlvexLogicFunctions}, {"OLogic", OLogicFunctions}, {"OFX", OFXFunctions}};
  for (auto [module, table] : tables)
    for (PyMethodDef* f = table; f->ml_name; ++f) Call(module, f->ml_name, f->ml_meth, args);
}

// The character AI's script functions answer every tuple or refuse it.
void CallCharacterAIFunctions(PyObject* args) {
  Call("OAI", "SetStateChar", OAISetStateChar, args);
  Call("OAI", "GetStateChar", OAIGetStateChar, args);
  Call("OAI", "GetReposCharPos", OAIGetReposCharPos, args);
}

// A map with a box and no dummies: an analysis whose node size passes the
// check finds no start and stops there.
class EmptyMap : public GraphMap {
public:
  void FloorBox(Vector3& min, Vector3& max) override {
    min = Vector3{-1000, -1000, -1000};
    max = Vector3{1000, 1000, 1000};
  }
  bool FindDummy(const char*, Vector3&) override { return false; }
  void FindNamedDummies(const char*, std::vector<std::pair<std::string, Vector3>>&) override {}
  bool SphereHits(const Vector3&, const Vector3&, float) override { return false; }
  bool BoxHits(const Vector3&, const Vector3&) override { return false; }
};

// The graph analyses and the item question of the ship AI answer every
// tuple or refuse it; a node size that is zero, negative or not a number
// is refused by the size check.
void CallGraphAnalysisFunctions(PyObject* args) {
  Call("OAI", "AnalizeMap", OAIAnalizeMap, args);
  Call("OAI", "AnalizeGraph", OAIAnalizeGraph, args);
  Call("OAI", "GetNearestItemLife", OAIGetNearestItemLife, args);
}

// The walking character's attributes take every number, text and triple the
// tuple holds: whatever the value, it answers without breaking.
void SetWalkCharAttributes(PyObject* args) {
  static const char* const kInts[] = {"Money", "MoneyReward", "UsrControl", "IgnoreUsrControl", "DisableControl",
                                      "AutoSelect", "isFalling"};
  static const char* const kFloats[] = {"EnergyBarDecr", "EnergyBarConstantDecr", "TimeToExtraRelax",
                                        "EnergyToRecharge", "Energy", "FloorDist", "DisplAng", "YModelDisp",
                                        "InCtrl_Walk", "InCtrl_Str", "InCtrl_HRot", "InCtrl_VRot", "InCtrl_Act"};
  static const char* const kTexts[] = {"CollideEntity", "SelectedEntity"};
  static const char* const kVectors[] = {"ViewPos", "ViewAng"};
  Entity* walker = g_World->FindEntity("A");
  if (!walker) std::abort();
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); ++i) {
    PyObject* o = PyTuple_GET_ITEM(args, i);
    if (PyLong_Check(o)) {
      int v = static_cast<int>(PyLong_AsLong(o) & 0xff) - 2;
      PyErr_Clear();
      for (const char* name : kInts) walker->GetSetInt(name, &v, true);
    } else if (PyFloat_Check(o)) {
      for (const char* name : kFloats) {
        double v = PyFloat_AS_DOUBLE(o);
        walker->GetSetFloat(name, &v, true);
      }
    } else if (PyTuple_Check(o) && PyTuple_GET_SIZE(o) == 3) {
      double v[3];
      for (int k = 0; k < 3; ++k) v[k] = PyFloat_AsDouble(PyTuple_GET_ITEM(o, k));
      if (!PyErr_Occurred())
        for (const char* name : kVectors) walker->GetSetVector(name, &v[0], &v[1], &v[2], true);
    } else if (std::string text; TextFromPy(o, text)) {
      for (const char* name : kTexts) {
        const char* t = text.c_str();
        walker->GetSetString(name, &t, true);
      }
    }
    PyErr_Clear();
  }
  // A few steps with whatever was set.
  for (int step = 0; step < 3; ++step) static_cast<Obj*>(walker)->Step(0.05f);
}

// The ship groups' script rows: each number, NaN or negative ones too, goes
// into the groups' settings, each triple into every ship's LairPos (the ship
// of another group has no such attribute), each int into IgnoreFriends; a
// tick of the groups follows, and the settings go back to their defaults.
void SetShipGroupRows(PyObject* args) {
  static GVarFloat* const kFloats[] = {&gvMaxMosquitosDist,     &gvMinPercMosquitosAttackingIntruder,
                                       &gvMaxMadHuntersDist,    &gvMinPercMadHuntersAttackingIntruder,
                                       &gvTrafficFightingMaxDist, &gvMaxFightingTrafficSize,
                                       &gvMaxTrafficEnemyTime,  &gvMinTrafficEnemyTime,
                                       &gvTrafficRemovalDist,   &gvProbTrafficFighting};
  static GVarInt* const kInts[] = {&gvMaxMosquitos, &gvMaxMadHunters, &gvTrafficNumber, &gvMaxTrafficEnemy,
                                   &gvMaxChasingShips, &gvTrafficDamageTolerance};
  static const char* const kShips[] = {"Enemy", "Mosquito", "Hunter", "Cab"};
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); ++i) {
    PyObject* o = PyTuple_GET_ITEM(args, i);
    if (PyFloat_Check(o)) {
      for (GVarFloat* v : kFloats) v->value = static_cast<float>(PyFloat_AS_DOUBLE(o));
    } else if (PyLong_Check(o)) {
      int v = static_cast<int>(PyLong_AsLong(o) & 0xffff) - 0x100;
      PyErr_Clear();
      for (GVarInt* g : kInts) g->value = v;
      for (const char* name : kShips) g_World->FindEntity(name)->GetSetInt("LLogicIgnoreFriends", &v, true);
    } else if (PyTuple_Check(o) && PyTuple_GET_SIZE(o) == 3) {
      double v[3];
      for (int k = 0; k < 3; ++k) v[k] = PyFloat_AsDouble(PyTuple_GET_ITEM(o, k));
      if (!PyErr_Occurred())
        for (const char* name : kShips) g_World->FindEntity(name)->GetSetVector("LLogicLairPos", &v[0], &v[1], &v[2], true);
    }
    PyErr_Clear();
  }
  g_World->Logic().Update(0.51f);
  for (GVarFloat* v : kFloats) v->value = v->def;
  for (GVarInt* v : kInts) v->value = v->def;
}

// The junkyard's natives bound by animation events: each text of the tuple,
// as it is and repeated past the longest name, is the character they are
// given.
void CallJunkyardNatives(PyObject* args) {
  static cPy_Function natives[2];
  if (!natives[0].IsSet() && !(natives[0].SetFunc("!IncrementHits") && natives[1].SetFunc("!EndOfLaugh"))) std::abort();
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); ++i) {
    std::string text;
    if (!TextFromPy(PyTuple_GET_ITEM(args, i), text)) {
      PyErr_Clear();
      continue;
    }
    std::string overlong = text;
    while (!text.empty() && overlong.size() < 200) overlong += text;
    for (const std::string& name : {text, overlong})
      for (cPy_Function& native : natives) {
        native.AddParamString(name.c_str());
        native.Execute();
      }
  }
}

// The data-pack game's script settings: each text names the pack (an item,
// a walker, a ship, nothing or a long name), each int goes into the tube
// state, the arrow kind and the price, each number (NaN or negative too)
// into the distances and the speed; a few game steps follow and the
// settings go back to their defaults.
void SetMessengerGameRows(PyObject* args) {
  static GVarFloat* const kFloats[] = {&gvMessengerObjetiveDistance, &gvMessengerPrepareDistance,
                                       &gvMessengerGotoSpeed};
  static GVarInt* const kInts[] = {&gvMessengerTubeState, &gvMessengerDataPackMissionArrow, &gvMessengerDropPrice};
  if (!g_World->FindEntity("Pack")) g_World->CreateEntity("Pack", 0, 0, 200, "item");
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); ++i) {
    PyObject* o = PyTuple_GET_ITEM(args, i);
    if (PyFloat_Check(o)) {
      for (GVarFloat* v : kFloats) v->value = static_cast<float>(PyFloat_AS_DOUBLE(o));
    } else if (PyLong_Check(o)) {
      const int v = static_cast<int>(PyLong_AsLong(o) & 0xffff) - 0x100;
      PyErr_Clear();
      for (GVarInt* g : kInts) g->value = v;
    } else if (std::string text; TextFromPy(o, text)) {
      gvMessengerDataPack.value.Assign(text.empty() ? "Pack" : text.c_str());
    }
    PyErr_Clear();
  }
  for (int step = 0; step < 3; ++step) g_World->Logic().GenChars().Update(0.14f);
  g_World->Logic().GenChars().Messengers().ChooseContainer();
  for (GVarFloat* v : kFloats) v->value = v->def;
  for (GVarInt* v : kInts) v->value = v->def;
  gvMessengerDataPack.value.Assign(gvMessengerDataPack.def.Str());
}

// A walking character that acts as a small police officer.
class FuzzOfficer : public WalkChar {
public:
  FuzzOfficer() : WalkChar("Officer", 0, 0, -400) {}
  const char* GetActiveClassName() override { return "Police"; }
};

// The indoor helpers' attributes: each int goes to the logic's state, the
// officer's main mission order and result, each text names the target; the
// helpers' groups then step, whatever state and target they were given.
void SetIndoorHelperAttributes(PyObject* args) {
  static const char* const kHelpers[] = {"Officer", "Sister", "Keeper"};
  static const char* const kInts[] = {"LLogicState", "LLogicGotoMainMission", "LLogicPoliceResult",
                                      "LLogicDefaultState", "LLogicIdle"};
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); ++i) {
    PyObject* o = PyTuple_GET_ITEM(args, i);
    for (const char* name : kHelpers) {
      Entity* helper = g_World->FindEntity(name);
      if (!helper) std::abort();
      if (PyLong_Check(o)) {
        for (const char* attr : kInts) {
          int v = static_cast<int>(PyLong_AsLong(o) & 0xff) - 2;
          helper->GetSetInt(attr, &v, true);
        }
      } else if (std::string text; TextFromPy(o, text)) {
        const char* t = text.c_str();
        helper->GetSetString("LLogicTarget", &t, true);
      }
      PyErr_Clear();
    }
  }
  g_World->Logic().Update(1.5f);
}

// The indoor police's Sentinel and Gear take every int as their states,
// every text as their default target, as the name GearAttack and the
// Fusion's end are given, and every triple as a place to watch; a step of the
// police follows, and the two go back to their defaults.
void OrderIndoorPolice(PyObject* args) {
  static const char* const kMembers[] = {"Sentry", "Gear1"};
  cIntPoliceLogic& police = g_World->Logic().IntPolice();
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); ++i) {
    PyObject* o = PyTuple_GET_ITEM(args, i);
    std::string text;
    if (PyLong_Check(o)) {
      int v = static_cast<int>(PyLong_AsLong(o) & 0xff) - 2;
      PyErr_Clear();
      for (const char* name : kMembers) {
        g_World->FindEntity(name)->GetSetInt("LLogicDefaultState", &v, true);
        g_World->FindEntity(name)->GetSetInt("LLogicState", &v, true);
      }
    } else if (PyTuple_Check(o) && PyTuple_GET_SIZE(o) == 3) {
      double v[3];
      for (int k = 0; k < 3; ++k) v[k] = PyFloat_AsDouble(PyTuple_GET_ITEM(o, k));
      if (!PyErr_Occurred())
        police.SendSentinelToWatchNow(Vector3{static_cast<float>(v[0]), static_cast<float>(v[1]),
                                              static_cast<float>(v[2])});
    } else if (TextFromPy(o, text)) {
      const char* t = text.c_str();
      for (const char* name : kMembers) g_World->FindEntity(name)->GetSetString("LLogicDefaultTarget", &t, true);
      police.GearAttack(g_World->FindEntity(t), i % 2 == 0);
      cPy_Function end;
      end.SetNative(cIntPoliceLogic::Police2GearEnd);
      end.AddParamString(t);
      end.AddParamString(t);
      end.AddParamFloat(0);
      end.Execute();
    }
    PyErr_Clear();
  }
  police.Update(cIntPoliceLogic::kStep + 0.01f);
  for (const char* name : kMembers) {
    int relax = 0;
    g_World->FindEntity(name)->GetSetInt("LLogicDefaultState", &relax, true);
    g_World->FindEntity(name)->GetSetInt("LLogicState", &relax, true);
  }
}

// The office workers' script attributes: numbers (NaN and infinities too)
// into the times, chances and speeds, ints into the switches, texts (long
// ones too) as the forced desk; a few group steps and a reposition follow.
// The logics are the fuzz's own, on characters of the logic world.
void SetOfficeWorkerAttributes(PyObject* args) {
  static const char* const kFloats[] = {"ProbTalkWhenWorking", "ProbTalkWhenPlaying", "ProbTalkWhenWalking",
                                        "EscapeRadiusSqr",     "GoToWorkSpeed",       "TimeToSitDown",
                                        "TimeToStopWorking"};
  static const char* const kInts[] = {"WorkArea", "KeepWorking", "ForceSpecialBehaviour", "ForceCancelSpecialBehaviour",
                                      "EscapeWithinRadius", "FastEscape", "IgnoreAlarm", "IgnoreBankerAttack",
                                      "StopInRelax", "State"};
  static cFunctionaryLogic* const clerk =
      new cFunctionaryLogic(static_cast<WalkChar*>(g_World->FindEntity("Clerk")));
  static cBossLogic* const boss = new cBossLogic(static_cast<WalkChar*>(g_World->FindEntity("Boss")));
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); ++i) {
    PyObject* o = PyTuple_GET_ITEM(args, i);
    if (PyFloat_Check(o)) {
      for (const char* name : kFloats) {
        double v = PyFloat_AS_DOUBLE(o);
        clerk->GetSetFloat(name, &v, true);
      }
    } else if (PyLong_Check(o)) {
      for (const char* name : kInts) {
        int v = static_cast<int>(PyLong_AsLong(o) & 0xf) - 2;
        clerk->GetSetInt(name, &v, true);
        boss->GetSetInt(name, &v, true);
      }
    } else if (std::string text; TextFromPy(o, text)) {
      const char* t = text.c_str();
      clerk->GetSetString("ForcedDesktopAssigned", &t, true);
      clerk->GetSetString("ForcedDesktopAssigned", &t, false);
    }
    PyErr_Clear();
  }
  for (int step = 0; step < 3; ++step) {
    clerk->Update(0.13f);
    boss->Update(0.13f);
  }
  clerk->AllowsArrowUse();
  clerk->ResetOrigin(clerk->GetParent());
}

// A world whose alarm runs, with a ship and a walking character to name.
void MakeLogicWorld() {
  g_World = new World();
  g_World->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000},
                       Vector3{20000, 20000, 20000});
  g_World->BindGroupLogics();
  g_World->CreateEntity("Ship", 0, 0, 0, "Car");
  g_World->CreateEntity("A", 100, 0, 0, "WalkChar");
  g_World->CreateEntity("Sentry", 300, 0, 0, "WalkChar")->SetEntityList("Sentinel");
  g_World->CreateEntity("Gear1", -300, 0, 0, "WalkChar")->SetEntityList("Gear");
  g_World->CreateEntityList("DesktopsFunctionary");
  g_World->CreateEntity("OfficeDesk", 300, 0, 0, "WithLife")->SetEntityList("DesktopsFunctionary");
  g_World->CreateEntity("Clerk", 300, 0, 200, "WalkChar");
  g_World->CreateEntity("Boss", 300, 0, 400, "WalkChar");
  const std::pair<const char*, const char*> groupShips[] = {
      {"Enemy", "Enemies"}, {"Mosquito", "Mosquitos"}, {"Hunter", "MadHunters"}, {"Cab", "Traffic"}};
  for (auto [name, group] : groupShips) {
    auto* ship = static_cast<Car*>(g_World->CreateEntity(name, 0, 0, 3000, "Car"));
    ship->EnableAI(true, nullptr, nullptr, nullptr);
    ship->SetEntityList(group);
  }
  (new FuzzOfficer)->SetEntityList("PoliceSmall");
  g_World->CreateEntity("Sister", 200, 0, 0, "WalkChar")->SetEntityList("Nurse");
  g_World->CreateEntity("Keeper", 300, 0, 0, "WalkChar")->SetEntityList("GateKeeper");
  SetCurrentActionSet(SET_RACER);
  CharGroup = new cAICharGroup;
  static EmptyMap map;
  GraphMap::Use(&map);
  auto* graph = new CNodesWorld;
  graph->IniNodesWorld(-2, "FuzzLevel", Vector3{0, 0, 0}); // the level folder only
  NodesWorld = graph;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  const PyStatus status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    std::fprintf(stderr, "the interpreter did not start: %s\n", status.err_msg ? status.err_msg : "");
    std::abort();
  }
  MakeLogicWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  ByteReader in(data, size);
  CheckTextRoundTrip(std::string(reinterpret_cast<const char*>(data), size));
  const int count = in.Byte() % 6;
  PyObject* args = PyTuple_New(count);
  for (int i = 0; i < count; ++i) PyTuple_SET_ITEM(args, i, MakeObject(in, 0));
  ParseWithEveryFormat(args);
  CallGameLogicFunctions(args);
  CallCharacterAIFunctions(args);
  CallGraphAnalysisFunctions(args);
  SetWalkCharAttributes(args);
  SetShipGroupRows(args);
  CallJunkyardNatives(args);
  SetMessengerGameRows(args);
  SetIndoorHelperAttributes(args);
  OrderIndoorPolice(args);
  SetOfficeWorkerAttributes(args);
  for (int i = 0; i < count; ++i) {
    std::string text;
    if (!TextFromPy(PyTuple_GET_ITEM(args, i), text)) PyErr_Clear();
  }
  Py_DECREF(args);
  // Not a tuple at all.
  PyObject* list = PyList_New(0);
  ParseWithEveryFormat(list);
  Py_DECREF(list);
  return 0;
}
