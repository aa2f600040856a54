#pragma once
#include "platform/device/D3DTypes.h"

class AnimVert;
struct TabNodoR;
struct VerticeTEX1;
struct Vector3;
class MallaD3D;
class NodoR;
class GVarInt;

// Meshes whose vertices change on the CPU every frame (skinned, vertex
// animated and blend-weighted) are written into one shared dynamic vertex
// buffer, appended with no-overwrite locks and restarted with a discard
// when full, and drawn with the mesh's own index buffer.
constexpr int MAX_VERT_VB = 4096;

extern GVarInt gvR_UseSkin, gvR_ShowSkin, gvR_UseEVA, gvR_ShowEVA;

HRESULT EVA_crear_VB();
HRESULT EVA_release_VB();
// Vertices used since the buffer last restarted.
int eva_vb_cursor();

HRESULT render_skinned_mesh(MallaD3D* mesh, NodoR* nodoR);
// The skinned positions and normals of the mesh's vertices in world space,
// from the bones' skin matrices; also into `vertOrig` by source vertex.
void skin_vertices(MallaD3D* mesh, const TabNodoR& bones, VerticeTEX1* out, Vector3* vertOrig, int nVertOrig);
HRESULT render_eva_mesh(MallaD3D* mesh, NodoR* nodoR, const AnimVert* eva);
// A two-matrix blended mesh: each vertex between its node's matrix (weight
// 1) and the parent's (weight 0), so that seams stay closed.
HRESULT render_blend_mesh(MallaD3D* mesh, NodoR* nodoR);
// Skinned, vertex-animated and blend-weighted meshes go to their paths:
// true with the path's answer, false for a mesh drawn as it stands.
bool render_animated_mesh(MallaD3D* mesh, NodoR* nodoR, HRESULT* result);
