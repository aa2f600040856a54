#pragma once

class CEscena;
class GVarInt;

// Compiled caches of M3D results beside their source: ".SM3" for a model's
// prepared scene, ".CM3" for an animation read for a model. Both are block
// files: the id, its size, the stamp, the source's modification time (and
// for a CM3 the model's), then the scene's "SCN" block.
constexpr int kCacheStamp = 6624760;

extern GVarInt gvCM3_UseScenes;
extern GVarInt gvCM3_CheckTime;
extern GVarInt gvCM3_DeleteM3D;
extern GVarInt gvSM3_UseScenes;
extern GVarInt gvSM3_CheckTime;

// The cached scene, or null: no cache, or one that is stale or damaged while
// its M3D exists (the caller then reads the M3D and writes a fresh cache).
CEscena* Load_CM3(const char* path);
CEscena* Load_SM3(const char* path);
// True when the M3D file or, where it would be read, its SM3 cache exists: a
// game shipped in packs may hold only the cache of a model read from it.
bool M3DOrCacheExists(const char* path);
// 0 written, 1 not written (SM3_UseScenes 0, or pack mode), -1 failed (reported; any
// previous cache is left as it was).
int Save_CM3(const char* path, CEscena* scene);
int Save_SM3(const char* path, CEscena* scene);

// Loads the model's "model_particles.ini" (unless the scene came from its
// cache) and gives every node whose user properties have a "Particles"
// section its particle system; while a LOD of `mainLod` is read the node
// refers to the main model's system instead.
void m3d_particle_systems(CEscena* scene, CEscena* mainLod);
