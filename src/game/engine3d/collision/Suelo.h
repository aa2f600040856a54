#pragma once

// The floor: the static map scene turned into a grid of floor nodes that the
// map draws cell by cell, and into the collision quads that every map
// collision query walks (floor height, sphere push-out and sweep, line
// checks, box test). One floor is in use at a time.

#include "game/engine3d/collision/CollisionQuads.h"
#include "game/engine3d/scene/Obj3D.h"

#include <cstdint>

class CEscena;
class MallaTri;
struct CollisionBoxQuery;

// The last triangle that blocked an occlusion test, valid while `stamp`
// equals QuadTriCache_ValidID.
struct CollisionHitRef {
  uint32_t stamp = 0;
  int32_t index = 0;            // the triangle's place in the list
  CuadColision* list = nullptr; // null: empty
};

class Suelo : public Obj3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_SUELO;
  Suelo();
  ~Suelo() override;

  void Update(NodoR*) override {}
  void Render(Direct3DDevice8* device, NodoR* nodoR) override;
  HRESULT CreateDeviceObjects(Direct3DDevice8* device) override;
  void ReleaseDeviceObjects(Direct3DDevice8* device) override;
  bool SaveObject3D(CArchIO* f, ObjFileCtx* ctx) override;
  bool LoadObject3D(CArchIO* f, ObjFileCtx* ctx) override;

  // Builds the floor nodes and the collision quads from the scene's meshes,
  // which it takes over, and gives the sectors their boxes. False, with the
  // reason logged, when the scene holds no collidable triangle or its
  // collision file cannot serve a cached scene; the floor then has no quads
  // and every query misses.
  bool Build(CEscena* escena);
  void DeleteNodes();
  void ConvertToD3D(unsigned flags);

  // Fills an empty collision mesh from a triangle mesh and enters it into the
  // quads. With `outId` the mesh is a model's: it gets a new id there, and
  // `outFirstTri` its first triangle (0). False, with the reason logged, when
  // the mesh cannot be indexed (more than 65536 vertices or triangles, or no
  // vertex with a place in space); the mesh then stays empty.
  bool AddMesh(CCollideMesh* mesh, const MallaTri* tri, int* outId, int* outFirstTri);
  // Takes a model mesh out of every quad; its arrays stay with its owner.
  void RemoveMesh(CCollideMesh* mesh);
  // Switches a model mesh's collisions; meshId must be its id, iniTri 0.
  void EnableMeshCollision(CCollideMesh* mesh, bool enable, int meshId, int iniTri);
  static void InvalidateCollision();
  static void BeginQuery();

  // Push-out of a sphere at `centre` that came from `prev`; on contact the
  // position that clears the nearest contact by radius + epsilon.
  bool SphereTest(const Vector3* prev, const Vector3* centre, float radius, Vector3* outPos, Vector3* outContact,
                  Vector3* outNormal);
  // The same push-out made in X and Z only.
  bool SphereTestSlide2D(const Vector3* prev, const Vector3* centre, float radius, Vector3* outPos,
                         Vector3* outContact, Vector3* outNormal);
  // The first contact of a sphere moving from `from` to `to`.
  bool SphereSweep(const Vector3* from, const Vector3* to, float radius, Vector3* outPos, Vector3* outPos2,
                   Vector3* outDir);

  bool LineHitAny(const Vector3* from, const Vector3* to);
  bool LineHitNearest(const Vector3* from, const Vector3* to, Vector3* outPoint);
  bool LineHitNearestRef(const Vector3* from, const Vector3* to, Vector3* outPoint, CollisionHitRef* outRef);

  bool CheckBBox(const CollisionBoxQuery* query);

  // The collision debug views of one frame.
  void DrawCollisionDebug();
  // Reports every triangle that reaches into its list's free band.
  void AnalizeQuads();

  int NumNodosX = 0, NumNodosZ = 0;
  CollisionArray<Nodo3D*> nodos;
  BoundingBox Extens{{0, 0, 0}, {0, 0, 0}};
  Vector3 Dim{0, 0, 0};
  BoundingBox CollideExt{{0, 0, 0}, {0, 0, 0}};
  int CollideTri = 0;
  Alturas alturas;
  // Occlusion tests: triangles compared, remembered blockers that blocked
  // again and that did not, and the floor's own remembered blocker.
  uint32_t occlusionCompared = 0;
  uint32_t occlusionRefHits = 0;
  uint32_t occlusionRefMisses = 0;
  CollisionHitRef hitRef;

private:
  bool BuildFromSource(CEscena* escena);
  bool LoadFromCollisionFile(CEscena* escena);
  // Each sector's box from its collision mesh.
  void BoxSectors();
  void CreateQuadCollision();
  void BuildSectorMesh(CCollideMesh* mesh, int sector);
};

// Whether anything blocks the segment: the occlusion test of lights, flares
// and lightmaps. A start less than `margin` behind a triangle's plane is not
// blocked by it; `hitRef` (null: the floor's own) remembers the blocker and
// is tried first next time. With `result` the blocking point is written.
bool check_line_world(const Vector3* from, const Vector3* to, Vector3* result, float margin, CollisionHitRef* hitRef);
