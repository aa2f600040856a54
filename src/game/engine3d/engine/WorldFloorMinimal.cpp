// The map's floor and sectors while the collision floor and the portal
// sectors are not built: no floor, no sector, every point outside.
#include "game/engine3d/engine/WorldFloor.h"

Suelo* world_build_floor(CEscena*) { return nullptr; }
int world_sector_of_node(Nodo3D*) { return -1; }
int world_sector_of_point(const Vector3&) { return -2; }
bool world_sector_visible(int) { return true; }
bool world_floor_box(const Suelo*, float*) { return false; }
CCollideMesh* world_floor_add_mesh(Suelo*, const MallaTri*, int*, int*) { return nullptr; }
void world_floor_enable_mesh(Suelo*, CCollideMesh*, bool, int, int) {}
void world_floor_remove_mesh(Suelo*, CCollideMesh*, int, int) {}
