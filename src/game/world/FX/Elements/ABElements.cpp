/*
 * Registers two map element kinds that share one creation function, so a single call to it handles
 * both element names, whichever kind it was reached through.
 */
#include "game/world/FX/Elements/ABFakeLimit.h"
#include "game/world/FX/Elements/ABFakeMeteors.h"
#include "game/world/FX/Elements/ElementFamilies.h"
#include "game/world/MapElement.h"

static void CreateABElements(MapElements& list) {
  CreateNamedElements<cFXABFakeMeteors>(list, "DM_Element_ABFakeMeteors");
  CreateNamedElements<cFXABFakeLimit>(list, "DM_Element_ABFakeLimit");
}

namespace {
const MapElementKind g_meteorsKind("ABFakeMeteors", CreateABElements);
const MapElementKind g_zoneLimitKind("ABFakeLimit", CreateABElements);
} // namespace
