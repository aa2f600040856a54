#pragma once

// What the engine world and the model handles need of the map's floor and
// sectors: building them from the floor scene, the sector of a node or a
// point, and the collision meshes of models in the floor.

#include "game/global/Maths3D.h"

class CCollideMesh;
class CEscena;
class MallaTri;
class Nodo3D;
class Suelo;

// Sectors of the floor scene, then the floor; the floor object, or null when
// the scene gives none (every collision query then misses).
Suelo* world_build_floor(CEscena* scene);
// The sector a node belongs to, -1 for none.
int world_sector_of_node(Nodo3D* node);
// The sector holding the point: -2 when no floor is under it or sectors are
// off, -1 when the floor under it belongs to no sector.
int world_sector_of_point(const Vector3& point);
// The bottom and top of the sector's mesh box; false for no sector or no box.
bool world_sector_heights(int sector, float* bottom, float* top);
// Whether the sector exists and was seen this frame.
bool world_sector_visible(int sector);
// The floor's box: minimum corner, then maximum corner; false without floor.
bool world_floor_box(const Suelo* floor, float* box);
// A model's triangles entered into the floor as a new collision mesh; null
// (nothing entered) when the floor cannot take them. `id` is never 0.
CCollideMesh* world_floor_add_mesh(Suelo* floor, const MallaTri* tri, int* id, int* key);
void world_floor_enable_mesh(Suelo* floor, CCollideMesh* mesh, bool enable, int id, int key);
// Takes the mesh out of the floor and frees it.
void world_floor_remove_mesh(Suelo* floor, CCollideMesh* mesh, int id, int key);
