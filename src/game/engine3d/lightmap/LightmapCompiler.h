#pragma once

// The lightmap compiler: turns the map scene of a level into lit triangle
// lists with lightmap pages and writes the map file (.emi), the page images
// and the map's lighting settings. The map load calls it through the hooks
// that lightmap_install hands the map.

class CBspMap;
class CEscena;
class Suelo;

// The whole compilation of the map scene into the map's lists and pages;
// false, with the reason logged, when the map could not be compiled (the
// map is then left without lists). Neither the world's floor scene nor the
// map scene may come from a scene cache.
bool calcular_mapas(CBspMap* map, CEscena* worldScene, CEscena* scene, Suelo* floor);
// The lighting dialog: 1 OK, 0 Cancel.
int bsp_lighting_dialog();
// The map's lists by sector and by material, to the engine log at the most
// detailed level of the log.
void bsp_map_statistics(const CBspMap* map);
// Writes the lighting settings into the map's settings file (the level file
// the map's path names); nothing is written when no value changed.
void bsp_save_lighting_ini(const char* mapName);
// Hands the map load its lighting dialog, compiler and statistics.
void lightmap_install();
