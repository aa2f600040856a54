#include "game/world/ElementFamilies.h"
#include "game/world/MapElementKinds.h"

void CreateABElements(MapElements&) { NoteElementFamily("DM_Element_ABFake*", "asteroid belt"); }
