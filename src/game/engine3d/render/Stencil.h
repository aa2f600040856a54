#pragma once
#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

class Luz;
class MallaD3D;
class NodoR;

// Stencil shadow volumes. While the scene is drawn, every drawn mesh of a
// shadow-casting light gives its silhouette edges and the triangles it turns
// away from the light, in its own coordinates, to three frame-wide buffers
// with one group record (light, light in mesh coordinates, world matrix).
// The stencil pass then extrudes them away from the light into volumes.

constexpr int MAX_SEGS = 8192;          // silhouette edges a frame
constexpr int TAPAS_MAXTRI = 0x3000;    // cap triangles a frame
constexpr int MAX_TRI = 65536;          // triangles of one mesh chain
constexpr int MAX_STENCIL_BLOCK = 1024; // groups a frame

// One mesh's shadow for one light.
struct StencilBlock {
  Luz* Light;
  Vector3 lightPos;    // world
  float range;
  float spotCos;       // cosine of half the spot's cone
  unsigned char directional, spot, spare[2];
  Vector3 localLightPos; // in the mesh's coordinates
  Vector3 localLightDir;
  Matrix4 world;
  int useg;     // segments of the frame after this group
  int spare2;
  int utri_inv; // cap triangles of the frame after this group
};

// The frame's collection: counts, group records, and the points of the
// segments (two each) and cap triangles (three each).
extern int num_segs, num_tri_inv, nStencilBlock, nStencilBlockMax;
extern StencilBlock gStencilBlock[MAX_STENCIL_BLOCK];
const Vector3* StencilSegmentPoints();
const Vector3* StencilCapPoints();

// Makes a light the shadow caster of the meshes drawn next (null: none).
void StencilSetLight(Luz* light);
Luz* StencilGetLight();
// Offers a drawn mesh chain (its first mesh carries the shadow data) under
// the renderer's world matrix; the render node's model, if any, gives the
// shadow's distance and whether the model only casts shadows.
void StencilAddMesh(MallaD3D* mesh, NodoR* nodoR);
// A debug line in world coordinates; the world matrix is kept.
void StencilDebugLine(const Vector3& from, const Vector3& to, D3DCOLOR colour);
// Empties the frame's collection.
void StencilClearVolumes();

// Where a point of a group's silhouette or cap goes: away from the light,
// to the light's range for a point or spot light, or a fixed distance for
// a directional one; points beyond the range or outside the cone stay.
Vector3 StencilExtrude(const StencilBlock& group, const Vector3& p);

// The volumes' device buffers, made after every device creation or reset
// with enough stencil bits, then shadows are switched to `R_StencilShadows`
// and the level's setting; released before every reset.
void StencilCreateDeviceObjects();
void StencilReleaseDeviceObjects();
bool StencilVolumeBuffersReady();
// Sides and caps of every group: pass 0 builds the vertices, pass 1 only
// draws them again.
void StencilDrawSides(int pass);
void StencilDrawCaps(int pass);
// Counts the volumes into the stencil buffer (front faces up, back faces
// down, where they lie behind the visible surface) and leaves the device
// drawing only where the count is not 0, each drawn pixel clearing it.
void StencilCountVolumes();
