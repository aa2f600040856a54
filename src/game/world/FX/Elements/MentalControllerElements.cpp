/*
 * Turns the saved game act into a phase and builds the matching mental controllers from their
 * dummies. In phases 2 to 4 the main effect is made first, so that each controller can then be
 * entered in its slot, and it is given the phase at the end. The kind object at the bottom
 * registers the creating function under its kind name.
 */
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/world/FX/Elements/ElementFamilies.h"
#include "game/world/FX/Elements/MentalControllers.h"
#include "game/world/MapElement.h"

#include <cstring>

// Answers 0 for a missing or unknown act. "Epilogue" gives 4, or 5 once the saved controller
// status is "1".
int MentalControllerPhase() {
  static const struct {
    const char* act;
    int phase;
  } kActs[] = {{"Prologue", 1}, {"1stMurder", 2}, {"2ndMurder", 3}, {"3rdMurder", 4}, {"Epilogue", 4}};
  const char* act = SaveVarGet("GameAct");
  if (!act) return 0;
  for (const auto& a : kActs) {
    if (std::strcmp(act, a.act) != 0) continue;
    // "3rdMurder" has phase 4 as well, so the act's name must be checked too.
    if (a.phase == 4 && std::strcmp(act, "Epilogue") == 0) {
      const char* status = SaveVarGet("Press.MentalControllerStatus");
      if (status && std::strcmp(status, "1") == 0) return 5;
    }
    return a.phase;
  }
  return 0;
}

namespace {

// The controller of that phase and index; plain elements show the idle
// machine.
MapElement* NewController(int phase, int index, const Vector3& position, const Vector3& angles) {
  if (phase == 5) return new cFXMentalControllerDamage("MentalController0", position, angles);
  // In phase 3 only slots 5 to 8 change, the ones joined by the four streams that SetPhase lights.
  if (phase == 4 || (phase == 3 && index >= 5)) return new cFXMentalController("MentalController1", position, angles);
  return new MapElement("MentalController2", position, angles);
}

} // namespace

static void CreateMentalControllerElements(MapElements& list) {
  const int phase = MentalControllerPhase();
  // Cleared first, so that phases without a main effect skip the slot and phase calls below.
  MentalControllerMainFX = nullptr;
  if (phase >= 2 && phase <= 4) {
    MentalControllerMainFX =
        CreateNamedElements<cFXMentalControllerMain>(list, "DM_Element_MentalControllerMainFX");
  }
  for (const ElementDummy& d : FindElementDummies("DM_Element_MentalController_*", true)) {
    const Vector3 angles{d.angles.x, d.angles.y, 0};
    int index = -1;
    if (!ParseControllerIndex(d.name.c_str(), &index) || index < 0 ||
        index >= cFXMentalControllerMain::kSlots) {
      LogError("ERROR : Mental controller %s: its number is not 0 to 8; it is a plain element\n", d.name.c_str());
      MapElement* plain = new MapElement("MentalController2", d.position, angles);
      list.Push(plain);
      continue;
    }
    MapElement* element = NewController(phase, index, d.position, angles);
    element->Init();
    if (MentalControllerMainFX && !MentalControllerMainFX->SetController(index, element))
      LogError("ERROR : Mental controller %s has no model; its streams stay dark\n", d.name.c_str());
    list.Push(element);
  }
  if (MentalControllerMainFX) MentalControllerMainFX->SetPhase(phase);
}

namespace {
const MapElementKind g_mentalControllerKind("MentalController", CreateMentalControllerElements);
} // namespace
