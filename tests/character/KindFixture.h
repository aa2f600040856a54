#pragma once
#include "effects/EffectFixture.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/SaveVars.h"
#include "game/input/ActionSet.h"
#include "game/logic/BaseLogic.h"
#include "game/pyinterface/PyFunction.h"

#include <initializer_list>
#include <string>

// Character kinds on the sample's pooled effect models: walkers of action
// classes made here, in a world with a collision grid and the group logics
// bound (so a walker joins "GenChars" for a character logic).
class KindTest : public EffectTest {
protected:
  void SetUp() override {
    EffectTest::SetUp();
    if (HasFatalFailure()) return;
    g_World->Grid().Init(Vector3{-20000, -20000, -20000}, Vector3{20000, 20000, 20000}, Vector3{2000, 2000, 2000});
    g_World->BindGroupLogics();
    InitActClassList();
    InitActionSets();
    // The alarm moves only while a playing action set is current.
    savedSet_ = GetCurrentActionSet();
    SetCurrentActionSet(SET_WALK);
  }
  void TearDown() override {
    delete g_World;
    g_World = nullptr;
    DoneActClassList();
    InitActionSets();
    SetCurrentActionSet(savedSet_);
    SaveVarDelPrefix("Stats.");
    EffectTest::TearDown();
  }

  // A class wearing `model` (a file of Models/Chars) with actions "Name" or
  // "Name=Anim" (a walker animation, Relax by default; a trailing '*' loops,
  // "^N" gives priority N); "Relax" is its default.
  cActClass& Class(const char* name, std::initializer_list<const char*> actions,
                   const char* model = "Walker/Walker.M3D") {
    cActClass* cls = ActClassList->AddClass(name);
    Set(*cls, "ModelFilePath", ("Models/Chars/" + std::string(model)).c_str());
    Set(*cls, "WRadius", 35);
    Set(*cls, "SRadius", 20);
    for (std::string spec : actions) {
      int priority = 0;
      if (size_t hat = spec.find('^'); hat != std::string::npos) {
        priority = std::stoi(spec.substr(hat + 1));
        spec.erase(hat);
      }
      const bool loop = !spec.empty() && spec.back() == '*';
      if (loop) spec.pop_back();
      const size_t eq = spec.find('=');
      const std::string anim = eq == std::string::npos ? "Relax" : spec.substr(eq + 1);
      cAction* a = cls->AddAction(spec.substr(0, eq).c_str());
      Set(*a, "AnmFilePath", ("Models/Chars/Walker/Walker_" + anim + ".M3D").c_str());
      Set(*a, "isLoop", loop ? 1 : 0);
      Set(*a, "PriorityLevel", priority);
    }
    Set(*cls, "DefAction", "Relax");
    return *cls;
  }
  // A walker of the class at (x, z) looking along `yaw` (radians).
  WalkChar* Walker(const char* name, const char* className, float x = 0, float z = 0, float yaw = 0) {
    auto* w = static_cast<WalkChar*>(g_World->CreateEntity(name, x, 95, z, "WalkChar"));
    w->SetActCtrl(className);
    w->SetAng(Vector3{0, yaw, 0}); // body and view
    w->SetPos(w->GetPosition()); // filed in the collision grid
    w->UpdateModelTransform();
    return w;
  }
  // Gives the walker a character logic.
  static void WithLogic(WalkChar* w) { w->SetEntityList("GenChars"); }
  static const char* Body(WalkChar* w) { return w->GetActCtrl()->GetChannelAction(0); }

  // Runs the native callback bound as "!name" with the text parameters (and
  // a number, when given).
  static void Call(const char* native, std::initializer_list<const char*> texts, float number = -1) {
    cPy_Function f;
    ASSERT_TRUE(f.SetFunc((std::string("!") + native).c_str())) << native;
    for (const char* t : texts) f.AddParamString(t);
    if (number >= 0) f.AddParamFloat(number);
    f.Execute();
  }

private:
  int savedSet_ = 0;
  template <class Target> static void Set(Target& target, const char* name, const char* text) {
    double number = 0;
    int integer = 0;
    target.GetSetVar(name, true, &text, &number, &integer);
  }
  template <class Target> static void Set(Target& target, const char* name, int value) {
    const char* text = nullptr;
    double number = value;
    target.GetSetVar(name, true, &text, &number, &value);
  }
};
