#pragma once

// The model handle through which game code uses an engine model instance:
// loading, placement, nodes, the static collision mesh and the render effect.
// Game objects embed it by value; every operation but the life-cycle ones
// needs a loaded model.

#include "game/global/Maths3D.h"

class CModelo;
class CCollideMesh;

class CEngModel {
 public:
  explicit CEngModel(const char* file = nullptr);
  ~CEngModel();
  CEngModel(const CEngModel&) = delete;
  CEngModel& operator=(const CEngModel&) = delete;

  // Life and loading.
  void Load(const char* file);
  void LoadScaled(const char* file, const Vector3& scale);
  bool HasModel() const { return Model != nullptr; }
  // With the flag the scenes of the model's animations and LOD models go too.
  void ReleaseModel(bool deleteScenes);
  const char* GetName() const;

  // Render list and drawing.
  void Enable();
  void Disable();
  bool IsEnabled() const;
  void RenderNow(int flags);

  // Placement.
  void SetPos(const Vector3& position);
  void GetPos(Vector3& out) const;
  void SetAngles(const Vector3& angles);
  void GetAngles(Vector3& out) const;
  void SetPivot(const Vector3& v, bool relative, bool recalcBox);
  bool SetPivotNode(const char* nodeName);
  void SetPivotRotation(const Vector3& angles);

  // Nodes, by render-node index; -1 means none.
  int FindNode(const char* name) const;
  void GetNodeMatrix(Matrix4& out, int node, bool animated, unsigned char* visibility, int channel) const;
  void GetNodePos(Vector3& out, int node, bool animated) const;

  // The static collision mesh in the map floor.
  bool StaticCollisionInit(bool allMeshes);
  void EnableCollision(bool enable, bool create);
  void ReleaseCollision();

  // Render effect 0..8 and its parameter 0.
  void SetRenderEffect(int effect);
  int GetRenderEffect(int* out = nullptr) const;
  void SetRenderEffectParam(int index, float value);
  void GetRenderEffectParam(int index, float* out) const;

  CModelo* Model = nullptr;
  CCollideMesh* CollideMesh = nullptr;
  int CollisionMeshID = 0;  // 0 none, -1 the model has no collision geometry
  int CollisionKey = 0;
  bool CollisionEnabled = false;
  float AnimBaseFPS = 0;
  int VertexFrameStamp = 0;
};
