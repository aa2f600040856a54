/*
 * Passes the dummy pattern and label of the mental controllers to NoteElementFamily.
 */
#include "game/world/ElementFamilies.h"
#include "game/world/MapElementKinds.h"

void CreateMentalControllerElements(MapElements&) { NoteElementFamily("DM_Element_MentalController*", "mental controller"); }
