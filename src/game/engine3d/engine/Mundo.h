#pragma once

// The engine world of the running level: floor and sky scenes, the world
// camera and the fog. Without the map and model readers the world holds its
// settings and an empty camera view.

#include "game/engine3d/engine/Camara.h"
#include "game/engine3d/engine/Niebla.h"
#include "game/global/Maths3D.h"

class CEscena;
class Suelo;
class WorldDummy;

class CMundo {
 public:
  CMundo() = default;
  ~CMundo();
  CMundo(const CMundo&) = delete;
  CMundo& operator=(const CMundo&) = delete;

  bool LoadSky(const char* path, const Vector3& scale);
  bool LoadFloor(const char* path, const Vector3& scale);
  void SetSkyParallax(float percent) { skyParallax = percent; }
  void SetSkyRotationOffset(float degrees) { skyRotation = degrees; }
  // Non-zero values force the world camera's clipping planes.
  void SetCameraClip(float nearClip, float farClip);
  Camara* GetCamera() { return &camera; }
  CEscena* GetFloorScene() { return floorScene; }
  // The floor of the map's collision; null without a map.
  Suelo* obtSuelo() { return suelo; }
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
  Camara camera;
  CEscena* floorScene = nullptr;
  Suelo* suelo = nullptr;
  char skyPath[260] = "";
  char floorPath[260] = "";
  float skyParallax = 0, skyRotation = 0;
  WorldDummy* dummies = nullptr;
};

extern CMundo* gMundo;

// View and projection of the world's camera into the renderer, with the
// frustum planes.
void RenderSetWorldCamera();
