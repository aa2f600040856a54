/*
 * Builds a small set of model files for each test and runs the logic fixture on top of it. SetUp
 * copies the samples, opens the pack and creates the class list; a test then asks for a walker
 * wearing a class, which is made on demand. RunActions moves only the action controller, so a test
 * has to step the logic itself.
 */
#pragma once
#include "logic/LogicFixture.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/actions/ActCtrl.h"
#include "game/actions/ActVar.h"
#include "game/ai/Char/AIChar.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/filesys/Packs.h"
#include "game/logic/Chars/GenCharGroup.h"
#include "game/logic/Chars/GenCharLogic.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

// Logic tests whose characters wear action classes on the sample character:
// each class has "Relax" (its looping default), "Discover", "DiscoverInit"
// and "FlashedByLight" (a one-shot of 0.6 s), all on channel 0.
class CharActTest : public LogicTest {
protected:
  // Goes with the walk clip copied as Short.M3D. A test that waits for a one-shot to end runs
  // longer than this, such as 2 x 0.6 = 1.2 s.
  static constexpr float kOneShot = 0.6f;

  void SetUp() override {
    const std::string sample = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Models/Chars/Sample/";
    WriteWholeFile(dir_.File("Models/Char.M3D"), ReadWholeFile(sample + "SampleChar.M3D"));
    WriteWholeFile(dir_.File("Models/Idle.M3D"), ReadWholeFile(sample + "SampleChar_idle.M3D"));
    WriteWholeFile(dir_.File("Models/Short.M3D"), ReadWholeFile(sample + "SampleChar_walk.M3D"));
    OpenPackFile("Data", "", 0);
    InitActClassList();
    LogicTest::SetUp();
  }
  // Undoes SetUp in reverse order: the logic fixture first, then the classes and the loaded
  // models, and the packs last.
  void TearDown() override {
    LogicTest::TearDown();
    DoneActClassList();
    models_delete_all();
    ClosePacks();
  }

  // The class of that name, made on first use.
  void MakeClass(const char* name) {
    // A class that exists is kept as it is. MakeWearing relies on this: a class made before by
    // MakeLoopingClass keeps its own actions.
    if (ActClassList->GetClass(name)) return;
    cActClass* cls = ActClassList->AddClass(name);
    Put(*cls, "ModelFilePath", "Models/Char.M3D");
    AddAction(*cls, "Relax", "Idle", true);
    AddAction(*cls, "Discover", "Idle", true);
    AddAction(*cls, "DiscoverInit", "Short", false);
    AddAction(*cls, "FlashedByLight", "Short", false);
    Put(*cls, "DefAction", "Relax");
  }
  // A class of looping actions on the sample character, the first its default.
  void MakeLoopingClass(const char* name, std::initializer_list<const char*> actions) {
    if (ActClassList->GetClass(name)) return;
    cActClass* cls = ActClassList->AddClass(name);
    Put(*cls, "ModelFilePath", "Models/Char.M3D");
    for (const char* action : actions) AddAction(*cls, action, "Idle", true);
    // The list must not be empty, as its first entry is read here.
    Put(*cls, "DefAction", *actions.begin());
  }
  // A walking character wearing the class.
  WalkChar* MakeWearing(const char* name, const char* className, const Vector3& p = Vector3{0, 0, 0}) {
    MakeClass(className);
    WalkChar* walker = MakeWalker(name, p);
    walker->SetActCtrl(className);
    EXPECT_NE(walker->GetActCtrl(), nullptr) << className;
    return walker;
  }
  static void RunActions(WalkChar* walker, float seconds) {
    for (float t = 0; t < seconds; t += 0.1f) walker->GetActCtrl()->Update(0.1f);
  }

  // GetSetVar takes a pointer for each kind of value. Here the text is filled in and the numbers
  // stay 0; the overload for int fills both numbers and passes a null text.
  template <class Target> static void Put(Target& target, const char* name, const char* text) {
    double number = 0;
    int integer = 0;
    target.GetSetVar(name, true, &text, &number, &integer);
  }
  template <class Target> static void Put(Target& target, const char* name, int value) {
    const char* text = nullptr;
    double number = value;
    target.GetSetVar(name, true, &text, &number, &value);
  }
  static void AddAction(cActClass& cls, const char* name, const char* anim, bool loop) {
    cAction* a = cls.AddAction(name);
    Put(*a, "AnmFilePath", (std::string("Models/") + anim + ".M3D").c_str());
    Put(*a, "isLoop", loop ? 1 : 0);
  }

  ScopedTempDir dir_;
};
