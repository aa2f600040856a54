#pragma once
#include "engine3d/CollisionFixture.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/actions/ActCtrl.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/entities/Char/WalkChar.h"
#include "game/filesys/AbstractFile.h"
#include "game/filesys/Packs.h"
#include "game/input/ActionSet.h"
#include "game/world/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <string>
#include <vector>

// The names a native callback was called with, in order, "a,b" per call.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

inline void RecordCall(cAbstractFile* params) {
  std::string call;
  int length = 0;
  while (params->Size() - params->GetPos() >= 4 && params->Read(&length, 4) == 4 && length >= 0 &&
         length <= params->Size() - params->GetPos()) {
    std::string text(static_cast<size_t>(length), '\0');
    params->Read(text.data(), length);
    if (!call.empty()) call += ",";
    call += text.c_str();
  }
  Calls().push_back(call);
}

// A world with a collision grid over a floor at height 0 ([-3000, 3000] in x
// and z), a folder holding the walking sample character, and the "Walker"
// class on it: Relax (default), Walk, Run and the fall actions, the walking
// ones moving the character by their root motion.
class WalkTest : public CollisionTest {
protected:
  static constexpr float kHip = 95;  // the walker model's FloorDist

  void SetUp() override {
    CollisionTest::SetUp();
    Build({Square(-3000, -3000, 3000, 3000, 0)});
    const std::string sample = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Models/";
    for (const char* name : {"Walker", "Walker_Relax", "Walker_Walk", "Walker_Run", "Walker_Fall", "Walker_Look",
                             "Walker_Turn"})
      WriteWholeFile(dir.File(std::string("Models/") + name + ".M3D"),
                     ReadWholeFile(sample + "Chars/Walker/" + name + ".M3D"));
    WriteWholeFile(dir.File("Models/Crate.M3D"), ReadWholeFile(sample + "Misc/Crate.M3D"));
    OpenPackFile("Data", "", 0);
    g_World = new World();
    g_World->Grid().Init(Vector3{-20000, -20000, -20000}, Vector3{20000, 20000, 20000}, Vector3{2000, 2000, 2000});
    InitActClassList();
    InitActionSets();
    savedSet_ = GetCurrentActionSet();
    Calls().clear();
  }
  void TearDown() override {
    delete g_World;
    g_World = nullptr;
    DoneActClassList();
    models_delete_all();
    ClosePacks();
    InitActionSets();
    SetCurrentActionSet(savedSet_);
    CollisionTest::TearDown();
  }

  static void Set(cActClass& cls, const char* name, const char* text) {
    double n = 0;
    int i = 0;
    cls.GetSetVar(name, true, &text, &n, &i);
  }
  static void Set(cActClass& cls, const char* name, double n) {
    const char* text = nullptr;
    int i = static_cast<int>(n);
    cls.GetSetVar(name, true, &text, &n, &i);
  }
  static void Set(cAction& a, const char* name, const char* text) {
    double n = 0;
    int i = 0;
    a.GetSetVar(name, true, &text, &n, &i);
  }
  static void Set(cAction& a, const char* name, double n) {
    const char* text = nullptr;
    int i = static_cast<int>(n);
    a.GetSetVar(name, true, &text, &n, &i);
  }

  // A class on the walker; `actions` are "Name=Anim" (loops end with '*',
  // root motion with '+').
  cActClass& MakeClass(const char* name, const std::vector<std::string>& actions) {
    cActClass* cls = ActClassList->AddClass(name);
    Set(*cls, "ModelFilePath", "Models/Walker.M3D");
    Set(*cls, "WRadius", 35);
    Set(*cls, "VRadius", 40);
    Set(*cls, "SRadius", 20);
    Set(*cls, "MinFallDist", 40);
    for (std::string spec : actions) {
      const bool loop = spec.find('*') != std::string::npos, root = spec.find('+') != std::string::npos;
      spec = spec.substr(0, spec.find_first_of("*+"));
      const size_t eq = spec.find('=');
      cAction* a = cls->AddAction(spec.substr(0, eq).c_str());
      Set(*a, "AnmFilePath", ("Models/Walker_" + spec.substr(eq + 1) + ".M3D").c_str());
      Set(*a, "isLoop", loop ? 1 : 0);
      Set(*a, "UseDisp", root ? 1 : 0);
      Set(*a, "RotSpeed", 360);
    }
    Set(*cls, "DefAction", "Relax");
    return *cls;
  }
  cActClass& WalkerClass(bool run = true) {
    std::vector<std::string> actions = {"Relax=Relax*", "Relax0=Look", "Walk=Walk*+", "WalkInit=Walk+",
                                        "WalkEnd=Relax", "Fall=Fall*", "FallInit=Fall", "FallEnd=Relax",
                                        "Turn=Turn", "RelaxAlarm=Look*", "Sprint=Run*+"};
    if (run) actions.push_back("Run=Run*+");
    return MakeClass(run ? "Walker" : "Stroller", actions);
  }

  // A character of the class standing on the floor at (x, z).
  WalkChar* MakeWalker(const char* name, const char* className = "Walker", float x = 0, float z = 0,
                       float height = 0) {
    auto* w = static_cast<WalkChar*>(g_World->CreateEntity(name, x, kHip + height, z, "WalkChar"));
    w->SetActCtrl(className);
    return w;
  }
  // `seconds` of frames of `frame` seconds: the world's clock, the
  // character's update and its steps.
  void Run(float seconds, float frame = 1.0f / 60.0f) {
    for (float t = 0; t < seconds - 1e-4f; t += frame) g_World->Update(frame);
  }
  static const char* Playing(WalkChar* w) { return w->GetActCtrl()->GetChannelAction(0); }

  static double Float(Entity* e, const char* name) {
    double v = -12345;
    EXPECT_TRUE(e->GetSetFloat(name, &v, false)) << name;
    return v;
  }
  static int Int(Entity* e, const char* name) {
    int v = -12345;
    EXPECT_TRUE(e->GetSetInt(name, &v, false)) << name;
    return v;
  }
  static bool SetFloat(Entity* e, const char* name, double v) { return e->GetSetFloat(name, &v, true); }
  static bool SetInt(Entity* e, const char* name, int v) { return e->GetSetInt(name, &v, true); }

  // The user's "Walk" action at a value this frame.
  static void Press(int action, float value = 1, int user = 0) {
    InputAction& a = GetActionSet(SET_WALK).Set[action];
    a.previous[user] = a.current[user];
    a.current[user] = value;
  }

  ScopedTempDir dir;
  LogCapture log;

private:
  int savedSet_ = 0;
};
