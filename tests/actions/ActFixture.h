#pragma once
#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/actions/ActCtrl.h"
#include "game/actions/ActVar.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/entities/WithLife.h"
#include "game/filesys/AbstractFile.h"
#include "game/filesys/Packs.h"
#include "game/global/TruncateToInt.h"
#include "game/world/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Writes a property through the scripts' slot convention: a text in the text
// slot, a number in both numeric slots; the kind answered.
template <class Target>
int Put(Target& target, const char* name, const char* text) {
  double number = 0;
  int integer = 0;
  return target.GetSetVar(name, true, &text, &number, &integer);
}
template <class Target>
int Put(Target& target, const char* name, double number) {
  const char* text = nullptr;
  int integer = TruncateToInt(number);
  return target.GetSetVar(name, true, &text, &number, &integer);
}
// A property read as the scripts see it: the text, number or integer.
template <class Target>
std::string Get(Target& target, const char* name) {
  const char* text = "";
  double number = 0;
  int integer = 0;
  switch (target.GetSetVar(name, false, &text, &number, &integer)) {
  case kActVarText: return std::string("'") + text + "'";
  case kActVarFloat: {
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.3f", number);
    return shown;
  }
  case kActVarInt: return std::to_string(integer);
  default: return "<none>";
  }
}

// The events that fired, as "entity:event@time", in order.
std::vector<std::string>& FiredEvents();

// A level's world and action-class registry in a folder holding the sample
// character as "Models/Hero.M3D" and its two cycles under several names:
// Idle (1.0 s) and Walk, Kick, Wave, Nod (0.6 s each).
class ActTest : public ::testing::Test {
protected:
  static constexpr float kShort = 0.6f;  // the walk cycle's length
  static constexpr float kLong = 1.0f;   // the idle cycle's length

  void SetUp() override {
    const std::string sample = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Models/Chars/Sample/";
    WriteWholeFile(dir.File("Models/Hero.M3D"), ReadWholeFile(sample + "SampleChar.M3D"));
    WriteWholeFile(dir.File("Models/Idle.M3D"), ReadWholeFile(sample + "SampleChar_idle.M3D"));
    for (const char* name : {"Walk", "Kick", "Wave", "Nod"})
      WriteWholeFile(dir.File(std::string("Models/") + name + ".M3D"), ReadWholeFile(sample + "SampleChar_walk.M3D"));
    OpenPackFile("Data", "", 0);
    g_World = new World();
    InitActClassList();
    FiredEvents().clear();
  }
  void TearDown() override {
    delete g_World;
    g_World = nullptr;
    DoneActClassList();
    models_delete_all();
    ClosePacks();
  }

  // A new class on the character's model; current as in a script.
  cActClass& NewClass(const char* name) {
    cActClass* cls = ActClassList->AddClass(name);
    EXPECT_NE(cls, nullptr);
    Put(*cls, "ModelFilePath", "Models/Hero.M3D");
    return *cls;
  }
  // A new action on one of the animations, with its channel, priority and loop.
  cAction& NewAction(cActClass& cls, const char* name, const char* anim, int channel = 0, int priority = 0,
                     bool loop = false) {
    cAction* a = cls.AddAction(name);
    EXPECT_NE(a, nullptr);
    Put(*a, "AnmFilePath", (std::string("Models/") + anim + ".M3D").c_str());
    Put(*a, "Chanel", channel);
    Put(*a, "PriorityLevel", priority);
    Put(*a, "isLoop", loop ? 1 : 0);
    return *a;
  }
  // An event recorded in FiredEvents when it fires.
  static void AddEvent(cAction& a, float time, const char* name, bool discardable = true) {
    Put(a, "AddEventAtTime", time);
    Put(a, "EventName", name);
    Put(a, "EventFunc", "!TestActEvent");
    Put(a, "EventDiscardable", discardable ? 1 : 0);
  }
  // The hero class: Idle (default, loop), Walk (loop), Kick (one-shot) on
  // channel 0; Wave (priority 5) and Nod (priority 3) on channel 1.
  cActClass& HeroClass() {
    cActClass& cls = NewClass("Hero");
    NewAction(cls, "Idle", "Idle", 0, 0, true);
    NewAction(cls, "Walk", "Walk", 0, 0, true);
    NewAction(cls, "Kick", "Kick");
    NewAction(cls, "Wave", "Wave", 1, 5);
    NewAction(cls, "Nod", "Nod", 1, 3);
    Put(cls, "DefAction", "Idle");
    return cls;
  }
  // A life-bearing entity bound to the class; its controller.
  cActCtrl* Bind(WithLife* e, const char* className) {
    e->SetActCtrl(className);
    return e->GetActCtrl();
  }
  // `seconds` of animation in steps of `step`.
  static void Run(cActCtrl* ctrl, float seconds, float step = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += step) ctrl->Update(step);
  }

  ScopedTempDir dir;
  LogCapture log;
};
