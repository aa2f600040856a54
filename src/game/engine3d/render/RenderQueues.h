#pragma once
#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

class GVarFloat;
class GVarInt;
class MallaD3D;
class NodoR;
class Obj3D;

// The frame's draw queues: scene objects do not draw at once but are put
// into tables that are sorted when they are flushed. Opaque meshes go in
// texture and material order, transparent ones far to near, floor meshes in
// texture and material order near first, particle systems and flares far to
// near. A table that fills up is flushed at once and filled again.

constexpr int kOpaqueQueueSize = 1024;
constexpr int kTransparentQueueSize = 1024;
constexpr int kFloorQueueSize = 512;
constexpr int kObjectQueueSize = 1024;

extern GVarInt gvR_MeshCache, gvR_ShowTranspBox;
extern GVarFloat gvR_TranspZBias;

// A mesh drawn with blending (its material's), sorted with the transparent ones.
bool mesh_is_transparent(const MallaD3D* mesh);

// Queues a device mesh and every mesh after it in its chain with the
// renderer's current world matrix; a mesh without vertices ends the chain.
// E_FAIL without a device.
HRESULT queue_mesh_chain(MallaD3D* mesh, NodoR* nodoR);
// Queues one transparent mesh; `sameWorld` says the matrix is the one of
// the previous call. E_FAIL without a device.
HRESULT queue_transparent_mesh(MallaD3D* mesh, const Matrix4& world, bool sameWorld, NodoR* nodoR);
// Queues a floor mesh chain (drawn with the identity matrix).
void suelo_queue_meshes(MallaD3D* mesh);
// Queues a particle system (with its render node) or a flare. E_FAIL
// without a device.
HRESULT queue_obj_base3d(Obj3D* object, NodoR* parameter);

HRESULT render_opaque_meshes();
HRESULT render_transparent_meshes();
void render_suelo_meshes();
HRESULT render_obj_base3d_queue();
// The frame flush: opaque meshes, transparent meshes, then objects.
void render_queues_flush();

// What the queues hold now (for the engine's statistics and tests).
struct RenderQueueCounts {
  int opaque, transparent, floor, objects;
};
RenderQueueCounts render_queue_counts();
