#pragma once

// The camera handle: how game code and the engine's free-fly viewer describe
// a view (position, angles, a target, clipping distances, field of view and
// aspect). It owns an engine camera and writes itself into it whenever the
// view is set; a new handle is free (its angles rule), in target mode it looks
// at its target.

#include "game/engine3d/engine/Mundo.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

extern GVarFloat gvPhysicalAspectRatio, gvCameraDefViewAspect;

class CEngModel;

class CEngCamera {
 public:
  CEngCamera();
  // The handle must not be the active camera any more.
  ~CEngCamera();
  CEngCamera(const CEngCamera&) = delete;
  CEngCamera& operator=(const CEngCamera&) = delete;

  void SetTargetMode(bool on) { targetMode_ = on; }
  bool IsTargetMode() const { return targetMode_; }
  // Moves along the viewing direction.
  void MoveForward(float distance);
  // Pans: moves along the right axis by `right` and the up axis by `up`
  // without rotating; in target mode it then looks at the target again.
  void Turn(float right, float up);
  // Position, angles, target and field of view from an engine camera; the
  // handle becomes free.
  void InitFromCamara(const Camara& camera);
  // Writes the view into the engine camera and answers it.
  Camara* ApplyToEngine();
  // The same view in the engine world's camera (the active handle's, each
  // time the view is set).
  void ApplyToWorld(Camara& world);
  // Rides a node of the model: -1 takes "D_Cam-Composite", else "Camera_01",
  // which the model must have; a null model only detaches. True.
  bool AttachToNode(CEngModel* model, int node);

  Vector3 position{0, 0, 0};
  Vector3 angles{0, 0, 0};
  Vector3 target{0, 0, 0};
  float nearClip = 10.0f;
  float farClip = 100000.0f;
  float fov = 1.5707964f;
  float aspect;

 private:
  Camara camera_;
  bool targetMode_ = false;
  CEngModel* nodeModel_ = nullptr;
  int node_ = -1;
};
