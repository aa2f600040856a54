#pragma once

// The engine world of the running level: the floor scene (the level's map)
// with its floor, the sky scene drawn behind everything, the world camera
// and the world dummies, the named points the map's designers placed, which
// are cached beside the map in a ".dum" file.

#include "game/engine3d/render/Niebla.h"
#include "game/engine3d/scene/Camara.h"
#include "game/global/Maths3D.h"

class CEscena;
class CModelo;
class GVarFloat;
class GVarInt;
class Nodo3D;
class Suelo;
class WorldDummy;
struct ZonaPintar;

extern GVarInt gvRenderWorld, gvRenderSky, gvSkyInit, gvSkyZBuffer, gvWorldPreIllum;
extern GVarFloat gvSkyPosScale, gvSkyRotation, gvSkyTubeTest;

class CMundo {
 public:
  CMundo();
  ~CMundo();
  CMundo(const CMundo&) = delete;
  CMundo& operator=(const CMundo&) = delete;

  void LoadSky(const char* path) { LoadSkyScaled(path, Vector3{1, 1, 1}); }
  void LoadSkyScaled(const char* path, const Vector3& scale);
  void LoadFloor(const char* path, const Vector3& scale);

  // Null selects the default camera, put back at its place.
  void SetCamera(Camara* camera);
  // The world renders with its own camera from now on (the active camera
  // handle's view is copied into it); answers it.
  Camara* TakeOwnCamera();
  Camara* GetCamera() { return worldCamera; }
  Camara* FindSceneCamera(bool aim);
  // Non-zero values replace the clipping planes of every camera.
  void SetCameraClip(float nearClip, float farClip);
  void SetSkyParallax(float percent) { skyFactor = 1.0f - percent * 0.01f; }
  void SetSkyRotationOffset(float degrees) { skyRotationOffset = degrees * kDegToRad; }
  void SetFloorLightsActive(bool on);
  void SetSkyLightsActive(bool on);

  CModelo* GetFloorModel() { return floorModel; }
  CEscena* GetFloorScene() { return floorScene; }
  CEscena* GetSkyScene() { return skyScene; }
  Suelo* obtSuelo() { return suelo; }
  // The next root node of the floor scene of that class (0 any), or null.
  Nodo3D* NextFloorNode(Nodo3D* previous, unsigned clase);
  // The root node of exactly that name (case counts), or null.
  Nodo3D* FindFloorModelNode(const char* name);

  // Appends a dummy that is in no chain (a duplicate name is only warned about).
  void AddDummy(WorldDummy* dummy);
  // Dummies from an INI file in the floor scene's folder: one per section,
  // with "Pos" and "Rot" (degrees).
  void LoadMoreDummies(const char* file);
  WorldDummy* GetFirstDummy() const { return dummies; }

  void InitDeviceObjects();
  void DeleteDeviceObjects();
  // Fog, sky, floor model and map of one frame.
  void Render();

  CNiebla niebla;
  float skyFactor = 1.0f;          // share of the camera position the sky follows
  float skyRotationOffset = 0.0f;  // radians about Y
  Camara camera;                   // the world's own camera
  Camara* worldCamera = &camera;   // the camera the world renders with
  CModelo* floorModel = nullptr;
  CEscena* floorScene = nullptr;
  Suelo* suelo = nullptr;
  CModelo* skyModel = nullptr;
  CEscena* skyScene = nullptr;
  bool ini_D3D = false;
  WorldDummy* dummies = nullptr;
  char floorPath[260] = "";

 private:
  void ResetDefaultCamera();
  // The floor model read as `flags` asks; its scene's DM_ nodes become dummies.
  bool CreateFloorModel(const char* path, const Vector3& scale, int flags);
  void TakeDummiesFromScene();
  // The dummies of a cached scene from their file; false when it cannot be read.
  bool TakeCachedDummies(const char* path);
  // Reads the map itself in place of its cached scene; false, keeping the
  // cached scene, without a map file, and false when it cannot be read.
  bool ReadFloorSource(const char* path, const Vector3& scale);
  // Stores the dummies of a scene read from its source, takes the scene's
  // camera and builds the floor; false when a cached scene's floor cannot be
  // built (its collision file cannot be read).
  bool BuildFloor(const char* path);
  void DropDummies();
  void AssignLightSectors();
  // The sky, clipped to where its sectors are seen this frame.
  // Behind: drawn after the opaque map, on the far plane (see Render).
  void RenderSky(const ZonaPintar* clip, bool behind = false);
  // Whether this frame's sky can go behind the opaque map unseen.
  bool SkyDrawsBehind() const;
  // True when the world scene's draw changes no pixel: with a map loaded its
  // meshes went to the map's lists.
  bool WorldSceneDrawsNothing() const;
};

extern CMundo* gMundo;

// Called as a world goes, before its dummies: an iteration over them (the
// engine world queries) must not outlive them.
void SetWorldGoneHook(void (*hook)());

// View and projection of the world's camera into the renderer, with the
// frustum planes.
void RenderSetWorldCamera();
