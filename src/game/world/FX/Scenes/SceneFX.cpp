/*
 * Maps the name of a scene file to the effect that accompanies it. StartSceneFX compares the name,
 * starts the matching effect from the pool of its configured model file, and ties it to the scene
 * entity before any further setup. The function is installed in the SetSceneFX hook during static
 * initialization, so code that starts scenes can reach it without including the effect classes.
 */
#include "game/world/FX/Scenes/SceneFX.h"

#include "game/entities/EntityEffects.h"
#include "game/entities/WithLife.h"
#include "game/world/FX/Scenes/SceneBeatPickus.h"
#include "game/world/FX/Scenes/SceneBillArrivesA.h"
#include "game/world/FX/Scenes/SceneBishops.h"
#include "game/world/FX/Scenes/SceneDecontamination.h"
#include "game/world/FX/Scenes/SceneEnterMatrix.h"
#include "game/world/FX/Scenes/SceneHumanCD.h"
#include "game/world/FX/Scenes/SceneTheEndB.h"
#include "game/world/FX/Scenes/SceneYakuzzi.h"

#include <cstring>

// The scenes Decontamination and BillArrives_C both draw on this file, so a change here affects
// the two of them.
GVarString gvFXSceneDecontaminationFile("FXSceneDecontaminationFile", 0, "Models/GFX/Scenes/Decontamination.M3D",
                                        "Default Model for Decontamination Scene Effects");
GVarString gvFXSceneBishopsFile("FXSceneBishopsFile", 0, "Models/GFX/Scenes/Bishops.M3D",
                                "Default Model for Bishops Scene Effects");
GVarString gvFXSceneBillArrives_AFile("FXSceneBillArrives_AFile", 0, "Models/GFX/Scenes/BillArrives_A.M3D",
                                      "Default Model for Bill Arrives A Scene Effects");
GVarString gvFXSceneYakuzziFile("FXSceneYakuzziFile", 0, "Models/GFX/Scenes/Yakuzzi.M3D",
                                "Default Model for Yakuzzi Scene Effects");
GVarString gvFXSceneBeatPickusFile("FXSceneBeatPickusFile", 0, "Models/GFX/Scenes/BeatPickus.M3D",
                                   "Default Model for BeatPickus Scene Effects");
GVarString gvFXSceneHumanCDFile("FXSceneHumanCDFile", 0, "Models/GFX/Scenes/HumanCD.M3D",
                                "Default Model for HumanCD Scene Effects");
GVarString gvFXSceneEnterMatrixFile("FXSceneEnterMatrixFile", 0, "Models/GFX/Scenes/EnterMatrix.M3D",
                                    "Default Model for EnterMatrix Scene Effects");
GVarString gvFXSceneTheEndBFile("FXSceneTheEndBFile", 0, "Models/GFX/Scenes/TheEndB.M3D",
                                "Default Model for TheEndB Scene Effects");

namespace {

// Starts the effect of class T from the pool of `file` with `life`; answers
// the effect with its scene entity set, or null.
template <class T>
T* StartScene(WithLife* entity, const GVarString& file, float life) {
  T* fx = StartPooled<T>(file.Str(), life, [](PoolObject&) {});
  // A null result covers both a failed start and a refused entity, so callers test once before
  // configuring the effect.
  if (fx && !fx->SetEntity(entity)) return nullptr;
  return fx;
}

} // namespace

// Names are matched exactly, including case and extension, and an unknown name does nothing. Calls
// made without a world are ignored.
static void StartSceneFX(WithLife* entity, const char* name) {
  if (!g_World || !name) return;
  if (std::strcmp(name, "Decontamination.m3d") == 0) {
    if (auto* fx = StartScene<cFXSceneDecontamination>(entity, gvFXSceneDecontaminationFile, 20.0f)) {
      // Target and range are set on every start because Release keeps both, and a reused effect
      // could otherwise carry over the values of BillArrives_C.
      fx->SetTarget("DecontaminationDtritus", "Decon");
      fx->SetRange(145.0f);
    }
  } else if (std::strcmp(name, "Bishops.m3d") == 0) {
    StartScene<cFXSceneBishops>(entity, gvFXSceneBishopsFile, 30.0f);
  } else if (std::strcmp(name, "BillArrives_A.m3d") == 0) {
    StartScene<cFXSceneBillArrives_A>(entity, gvFXSceneBillArrives_AFile, 19.0f);
  } else if (std::strcmp(name, "BillArrives_C.m3d") == 0) {
    if (auto* fx = StartScene<cFXSceneDecontamination>(entity, gvFXSceneDecontaminationFile, 20.0f)) {
      fx->SetTarget("BillArrives_CHuman", "Descontamination");
      // The value 80 also selects the window from 4.0 to 7.1 in the target's animation time.
      fx->SetRange(80.0f);
    }
  } else if (std::strcmp(name, "Yakuzzi.m3d") == 0) {
    PoolObject* object = nullptr;
    auto* fx = StartPooled<cFXSceneYakuzzi>(gvFXSceneYakuzziFile.Str(), 42.0f, [](PoolObject&) {}, &object);
    // This effect is updated once right away, which needs the pool object as well as the effect.
    // The entity has to be set first, and the test skips the update if either step failed.
    if (fx && fx->SetEntity(entity)) fx->Update(object, 0);
  } else if (std::strcmp(name, "Beating.m3d") == 0) {
    StartScene<cFXSceneBeatPickus>(entity, gvFXSceneBeatPickusFile, 50.0f);
  } else if (std::strcmp(name, "HumanCD.m3d") == 0) {
    StartScene<cFXSceneHumanCD>(entity, gvFXSceneHumanCDFile, 46.0f);
  } else if (std::strcmp(name, "EnterMatrix.m3d") == 0) {
    // The life of 50 outlasts the effect's own timeline, whose last bolts run at 33.2 s.
    StartScene<cFXSceneEnterMatrix>(entity, gvFXSceneEnterMatrixFile, 50.0f);
  } else if (std::strcmp(name, "TheEndB.m3d") == 0) {
    StartScene<cFXSceneTheEndB>(entity, gvFXSceneTheEndBFile, 40.0f);
  }
}

namespace {
// The comma expression discards the result of Set and stores true; the variable exists so that its
// initializer installs the hook. SetSceneFX must therefore be usable during static initialization.
const bool g_sceneFXHooked = (SetSceneFX.Set(StartSceneFX), true);
} // namespace
