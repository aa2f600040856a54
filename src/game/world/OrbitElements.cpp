/*
 * Notes one element family by name pattern; the MapElements argument stays unused.
 */
#include "game/world/ElementFamilies.h"
#include "game/world/MapElementKinds.h"

void CreateOrbitElements(MapElements&) { NoteElementFamily("DM_Element_OrbitBoya*", "orbit buoy"); }
