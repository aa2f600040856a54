#pragma once

// The camera handle: how game code and the engine's free-fly viewer describe
// a view (position, angles, a target, clipping distances, field of view and
// aspect). It owns an engine camera and writes itself into it whenever the
// view is set; a new handle is free (its angles rule), in target mode it looks
// at its target. A handle attached to a node of a model follows that node's
// animated camera (or, for a composite cut-scene node, the camera of the
// current segment) every time it is applied.

#include "game/engine3d/scene/Camara.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

extern GVarFloat gvPhysicalAspectRatio, gvCameraDefViewAspect;

class CEngModel;
class CModelo;
class NodoR;

class CEngCamera {
 public:
  CEngCamera();
  // Gives the node back; the handle must not be the active camera any more.
  ~CEngCamera();
  CEngCamera(const CEngCamera&) = delete;
  CEngCamera& operator=(const CEngCamera&) = delete;

  void SetTargetMode(bool on) { camera_.kind = on ? CAMARA_TARGET : CAMARA_FREE; }
  bool IsTargetMode() const { return camera_.kind == CAMARA_TARGET; }
  // The settings and the mode of another handle; this one must be detached.
  void CopyFrom(const CEngCamera& other);
  // Moves along the viewing direction.
  void MoveForward(float distance);
  // Pans: moves along the right axis by `right` and the up axis by `up`
  // without rotating; in target mode it then looks at the target again.
  void Turn(float right, float up);
  // Position, angles, target, field of view and mode of an engine camera.
  void InitFromCamara(const Camara& camera);
  // Writes the view into the engine camera and answers it.
  Camara* ApplyToEngine();
  // The same view in the engine world's camera (the active handle's, each
  // time the view is set).
  void ApplyToWorld(Camara& world);
  // Rides a node of the model: -1 takes "D_Cam-Composite", else "Camera_01".
  // A null model only detaches. False (logged, detached) when the model has
  // neither node.
  bool AttachToNode(CEngModel* model, int node);
  // Takes a node already acquired from its model (or null), giving the
  // previous one back.
  void SetNode(NodoR* node);
  // Handles still riding nodes of a model whose render nodes go (an object
  // deleted or given another model while a camera rides it) let go of them
  // and keep their last view.
  static void ReleaseNodesOf(const CModelo* model);
  NodoR* GetNode() const { return node_; }

  // The copyable settings, in this order.
  Vector3 position{0, 0, 0};
  Vector3 angles{0, 0, 0};
  Vector3 target{0, 0, 0};
  float nearClip = 10.0f;
  float farClip = 100000.0f;
  float fov = 1.5707964f;
  float aspect;

 private:
  // Takes position, angles and field of view from the attached node.
  void FollowNode();

  Camara camera_;
  NodoR* node_ = nullptr;
};

// The handle the world renders with (null: the world's own camera). Setting
// it writes its view into the world's camera and the renderer.
void SetActiveCamera(CEngCamera* camera);
CEngCamera* GetActiveCamera();
