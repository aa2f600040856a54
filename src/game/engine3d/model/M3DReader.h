#pragma once

class CEscena;
class GVarInt;
class GVarString;

// Reads an M3D model file (text or binary tokens, versions 5 to 14) into a
// new scene named after the path: nodes with their meshes, cameras, lights,
// portals, sprites, flares and particle systems, the materials the meshes
// use (moved into the shared material list) and the model INI. The scene is
// not converted to device meshes yet and holds no reference; the caller
// takes one. `rootNode`, when not empty, names the node that becomes the
// model's root.
//
// A damaged file ends the program with the reader's error, as the engine
// does for its own files; nothing is read or written out of range first.
CEscena* lee_M3D(const char* path, const char* rootNode);
// The same, but a damaged file answers null with the error text in `error`
// (and logged), leaving the program running.
CEscena* lee_M3D_try(const char* path, const char* rootNode, char* error, int size);

// Set by the caller around reading an animation file for a loaded model.
extern CEscena* lee_M3D_Estatica;
// Set by the caller around reading a lower-detail model of a loaded model.
extern CEscena* lee_M3D_MainLOD;

extern GVarInt gvUseWSM;
extern GVarInt gvOptimizeNodes;
extern GVarInt gvShowNodesTree;
extern GVarString gvSharedTexuresPath;
