/*
 * Builds the orbit buoys of a level from its dummies. The controller comes first, and without one
 * no buoys are made. Each buoy's name then gives its kind, column and number, which choose its
 * slot in the controller.
 */
#include "game/global/Log.h"
#include "game/world/FX/Elements/ElementFamilies.h"
#include "game/world/FX/Elements/OrbitBoya.h"
#include "game/world/MapElement.h"

#include <cstring>

static void CreateOrbitElements(MapElements& list) {
  cFXOrbitBoyaController* controller =
      CreateNamedElements<cFXOrbitBoyaController>(list, "DM_Element_OrbitBoyaController");
  if (!controller) return;
  for (const ElementDummy& d : FindElementDummies("DM_Element_OrbitBoya*", true)) {
    char text[128];
    // The pattern also matches the controller's own dummy, which must not become a buoy.
    if (!ElementKindOf(d.name.c_str(), text, sizeof text) || std::strcmp(text, "OrbitBoyaController") == 0) continue;
    const char* rest = d.name.c_str() + std::strlen("DM_Element_");
    int kind, column, number;
    if (!ParseBuoyName(rest, &kind, &column, &number)) continue;
    const Vector3 angles{d.angles.x, d.angles.y, 0};
    // With these limits checked here, AddBoya can't refuse the slot below.
    if (kind < 0 || kind > 9 || column < 0 || column >= cFXOrbitBoyaController::kColumns || number < 0 ||
        number >= cFXOrbitBoyaController::kPerColumn) {
      LogError("ERROR : Buoy %s: kind, column or number out of range; it is a plain element\n", d.name.c_str());
      list.Push(new MapElement(text, d.position, angles));
      continue;
    }
    auto* buoy = new cFXOrbitBoya(text, d.position, angles);
    // Registering before Init does no harm, as the controller passes over a buoy until it is
    // Ready.
    controller->AddBoya(kind, column, number, buoy);
    buoy->Init();
    list.Push(buoy);
  }
}

namespace {
const MapElementKind g_orbitBuoyKind("OrbitBoya", CreateOrbitElements);
} // namespace
