#pragma once
#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

class CEscena;
class CMaterial;
class ListaVert;
class Luz;
class MallaD3D;
class Nodo3D;
class GVarInt;

// Lighting computed once, when a scene or the map is prepared: each vertex
// of a mesh gets a colour from the scene's ambient light, the material and
// every active light of the scene, and the mesh stops using the device's
// lighting.

extern GVarInt gvR_ShowPreIllumVtx;

// A light as the lightmap compiler keeps it: the device light and its
// far-attenuation start.
struct LightRecord {
  D3DLIGHT8 light;
  float attenStart;
};
// calc_ilum_point flags.
constexpr unsigned kIlumSmooth = 0x1; // smooth (linear) attenuation

// Lights a device mesh and the meshes chained after it: with a scene, from
// its ambient light and lights (the node places the mesh); without one,
// from the material's emissive colour alone. Only meshes in VERT_TEX1 with
// a material are lit; they become VERT_LTEX1N.
void calc_ilum_meshes(MallaD3D* mesh, Nodo3D* node, CEscena* scene);
// Adds one light's contribution to every vertex colour of a world-space list.
void calc_ilum_mesh_light(D3DCOLORVALUE* colours, ListaVert& worldList, const CMaterial* material, const Luz* light);
// Adds one light's contribution at a point: 0 when it added something, 1
// when it did not.
int calc_ilum_point(D3DCOLORVALUE* colour, const Vector3& point, const Vector3& normal, const D3DMATERIAL8& material,
                    const LightRecord& record, unsigned flags);
