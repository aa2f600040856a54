/*
 * Gives the characters of the kind tests a working action class, so that decisions which look at
 * the playing animation can be tested. SetUp copies a sample model and animation into a temporary
 * folder, opens the packs and the class list, and only then fills the class "Acting". Wear
 * afterwards puts that class on a walker and starts one of its actions.
 */
#pragma once
#include "ai/CharKindFixture.h"
#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/actions/ActCtrl.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/filesys/Packs.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <string>

// Kind agents whose characters wear an action class on the sample
// character's model: "Relax" (its looping default), "Dazed" and "Action",
// each looping on channel 0.
class KindActTest : public CharKindTest {
protected:
  void SetUp() override {
    // OLVEX_SAMPLE_DATA must be set in the environment, since a std::string cannot be made from
    // the null that getenv returns otherwise.
    const std::string sample = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Models/Chars/Sample/";
    WriteWholeFile(dir.File("Models/Char.M3D"), ReadWholeFile(sample + "SampleChar.M3D"));
    WriteWholeFile(dir.File("Models/Idle.M3D"), ReadWholeFile(sample + "SampleChar_idle.M3D"));
    OpenPackFile("Data", "", 0);
    InitActClassList();
    CharKindTest::SetUp();
    cActClass* cls = ActClassList->AddClass("Acting");
    Put(*cls, "ModelFilePath", "Models/Char.M3D");
    // All three actions play the same animation file, so tests can tell them apart by name alone.
    for (const char* name : {"Relax", "Dazed", "Action"}) {
      cAction* a = cls->AddAction(name);
      Put(*a, "AnmFilePath", "Models/Idle.M3D");
      Put(*a, "isLoop", 1);
    }
    Put(*cls, "DefAction", "Relax");
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the base fixture first, then the class list, the
    // models and the packs.
    CharKindTest::TearDown();
    DoneActClassList();
    models_delete_all();
    ClosePacks();
  }
  // The walker wearing the class, playing `action`.
  static void Wear(WalkChar* walker, const char* action) {
    walker->SetActCtrl("Acting");
    walker->GetActCtrl()->SetAction(action, true, 0);
  }

private:
  template <class Target> static void Put(Target& target, const char* name, const char* text) {
    double number = 0;
    int integer = 0;
    target.GetSetVar(name, true, &text, &number, &integer);
  }
  template <class Target> static void Put(Target& target, const char* name, int value) {
    const char* text = nullptr;
    // The number is passed both as a double and as an int, so the variable gets the same value
    // whichever of the two GetSetVar reads.
    double number = value;
    target.GetSetVar(name, true, &text, &number, &value);
  }

  ScopedTempDir dir;
};
