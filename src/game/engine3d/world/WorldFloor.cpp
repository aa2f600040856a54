// The engine world's floor and sectors: the sectors of the floor scene are
// built before its floor, which the collision queries then walk.
#include "game/engine3d/world/WorldFloor.h"

#include "game/engine3d/collision/CollisionMesh.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"

Suelo* world_build_floor(CEscena* scene) {
  if (!scene) return nullptr;
  BuildSectors(scene);
  if (!scene->convertir_a_suelo()) return nullptr;
  // The floor is reached through its node in the scene, so a conversion that leaves no node of
  // this class also ends in null.
  Nodo3D* node = scene->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO);
  return node ? static_cast<Suelo*>(node->obj3D) : nullptr;
}

int world_sector_of_node(Nodo3D* node) { return node ? FindSectorOfNode(node) : -1; }

int world_sector_of_point(const Vector3& point) {
  // Without sectors the query is not made at all; -2 is also the starting value, which stands if
  // the query leaves it untouched.
  if (!GetSectorCount()) return -2;
  int sector = -2;
  GetSectorOfPoint(&point, &sector);
  return sector;
}

bool world_sector_heights(int sector, float* bottom, float* top) { return GetSectorHeights(sector, bottom, top); }

// The range test comes first, so the -1 and -2 that the sector queries return can be passed in
// here and give false.
bool world_sector_visible(int sector) { return sector >= 0 && sector < GetSectorCount() && SectorVisibleThisFrame(sector); }

// The box needs room for six floats and is left as it was when the result is false.
bool world_floor_box(const Suelo* floor, float* box) {
  // A floor with no collision quads has no extent worth a grid.
  if (!floor || !floor->alturas.cuads.n) return false;
  const BoundingBox& b = floor->Extens;
  const float corners[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
  for (int i = 0; i < 6; ++i) box[i] = corners[i];
  return true;
}

CCollideMesh* world_floor_add_mesh(Suelo* floor, const MallaTri* tri, int* id, int* key) {
  if (!floor || !tri) return nullptr;
  // On success the caller holds the mesh until world_floor_remove_mesh; a mesh the floor refuses
  // is deleted here.
  auto* mesh = new CCollideMesh;
  if (floor->AddMesh(mesh, tri, id, key)) return mesh;
  delete mesh;
  return nullptr;
}

void world_floor_enable_mesh(Suelo* floor, CCollideMesh* mesh, bool enable, int id, int key) {
  if (floor && mesh) floor->EnableMeshCollision(mesh, enable, id, key);
}

// The mesh leaves the floor before it is deleted. It is deleted even when the floor is null, so
// the pointer is dead after this call either way.
void world_floor_remove_mesh(Suelo* floor, CCollideMesh* mesh, int id, int key) {
  if (floor && mesh) floor->RemoveMesh(mesh);
  delete mesh;
}
