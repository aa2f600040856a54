/*
 * Adds the elements of two classes to the caller's list, each class under its own element name.
 */
#include "game/world/ABFakeLimit.h"
#include "game/world/ABFakeMeteors.h"
#include "game/world/ElementFamilies.h"
#include "game/world/MapElementKinds.h"

void CreateABElements(MapElements& list) {
  CreateNamedElements<cFXABFakeMeteors>(list, "DM_Element_ABFakeMeteors");
  CreateNamedElements<cFXABFakeLimit>(list, "DM_Element_ABFakeLimit");
}
