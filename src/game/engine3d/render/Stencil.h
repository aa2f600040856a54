#pragma once

class Luz;
class MallaD3D;
class NodoR;

// The light whose stencil shadows the meshes drawn next cast, or null.
void StencilSetLight(Luz* light);
Luz* StencilGetLight();
// Adds the shadow-volume silhouette of a mesh chain for the current light.
void StencilAddMesh(MallaD3D* mesh, NodoR* nodoR);
// How far models cast stencil shadows, as a factor of their own distance:
// the stencil multiplier taken when stencil shadows were switched on.
extern float StencilDistFactor;
