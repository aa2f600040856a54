#pragma once

// The model handle through which game code uses an engine model instance:
// loading with its levels of detail, animations by index or name, the render
// list, placement, nodes, the static collision mesh in the map floor, the
// render effect and vertex access. Game objects embed it by value; every
// operation but the life-cycle ones needs a loaded model.

#include "game/global/Maths3D.h"

class AnimGrupoEntry;
class CCollideMesh;
class CArchINI;
class CModelo;
class GVarFloat;
class GVarInt;
class NodoR;

extern GVarInt gvR_GetModelVertex, gvR_ForcePreRenderTransform;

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

  // Animations.
  int LoadAnim(const char* file);
  const char* GetAnimName(int index) const;
  int FindAnim(const char* name) const;
  bool GetAnimLength(int index, float* length, float* fps) const;
  bool SetAnimSpeed(int index, float speed);
  bool SetAnimLoop(int index, bool loop);
  void SetAnimBlendTime(int index, float seconds);
  // A frame given at AnimBaseFPS as a time in the animation.
  bool FrameToAnimTime(int index, float frame, float* time) const;
  AnimGrupoEntry* GetChannelControl(int channel) const;
  void SetAnim(int index, int channel);
  void StopAnim(int channel);
  bool SetAnimTime(int channel, float time, Vector3* displacement);
  // SetAnimTime without a displacement for `count` channels from `first`,
  // each on its own time: a model posed on several channels every frame
  // (an engine's thrust and loop) is looked up once. Channels without an
  // animation are left as they are.
  void SetAnimTimes(int first, int count, const float* times);
  bool UpdateAnim(float dt, Vector3* displacement, unsigned* events);
  void GetAnimTime(int channel, float* time) const;
  void GetChannelState(int channel, int* state, int* index) const;
  bool IsAnimStopped(int channel) const;
  bool AnimCommand(const char* command);

  // Render list and drawing.
  void Enable();
  void Disable();
  bool IsEnabled() const;
  bool IsVisible() const;
  // Visible and drawn plainly (render effect 0): one look at the model, for
  // the many small effects that ask both every frame.
  bool IsVisiblePlain() const;
  void RenderNow(int flags);
  NodoR* AcquireRenderNode(int node);

  // Placement.
  void SetPos(const Vector3& position);
  void GetPos(Vector3& out) const;
  void SetAngles(const Vector3& angles);
  // SetPos and SetAngles in one call: models placed every frame.
  void SetPlacement(const Vector3& position, const Vector3& angles);
  void GetAngles(Vector3& out) const;
  // GetAngles for an enabled model; false, with `out` untouched, for a
  // disabled one (effects that follow a model ask both every frame).
  bool GetAnglesIfEnabled(Vector3& out) const;
  void SetPivot(const Vector3& v, bool relative, bool recalcBox);
  bool SetPivotNode(const char* nodeName);
  void SetPivotRotation(const Vector3& angles);
  float GetRadius() const;
  void SetSortBias(float bias, float factor);
  int GetSector();

  // Nodes, by render-node index; -1 means none.
  int FindNode(const char* name) const;
  int FindNodePattern(const char* pattern) const;
  void GetNodeMatrix(Matrix4& out, int node, bool animated, unsigned char* visibility, int channel) const;
  // The unanimated world matrices of several nodes, the model's own matrix
  // built once for all of them.
  void GetNodeMatrices(Matrix4* out, const int* nodes, int count) const;
  // The same in two factors: a node's unanimated matrix in the model's space,
  // which never changes (a placement that follows a node every frame keeps
  // it), times the model's own matrix.
  void GetNodeLocalMatrix(Matrix4& out, int node) const;
  void GetModelMatrix(Matrix4& out) const;
  void GetNodePos(Vector3& out, int node, bool animated) const;
  bool SetNodeRotation(int node, int mode, const Vector3& v);
  int GetNodePropInt(int node, const char* section, const char* key, int def) const;
  float GetNodePropFloat(int node, const char* section, const char* key, float def) const;
  unsigned GetNodePropColor(int node, const char* section, const char* key, unsigned def) const;
  void GetNodePropVector(Vector3& out, int node, const char* section, const char* key, const Vector3& def) const;
  // The node's user properties, or null when it has none.
  CArchINI* GetNodeProps(int node) const;

  // The static collision mesh in the map floor.
  bool StaticCollisionInit(bool allMeshes);
  void EnableCollision(bool enable, bool create);
  void ReleaseCollision();

  // Render effect 0..8 and its parameter 0.
  void SetRenderEffect(int effect);
  int GetRenderEffect(int* out = nullptr) const;
  void SetRenderEffectParam(int index, float value);
  void GetRenderEffectParam(int index, float* out) const;

  // Points on the model's meshes in world space; `node` -1 takes any
  // eligible node. Normals are not given (must be null). A model or node
  // without a mesh gives the model's position for every point: false.
  bool GetRandomVertices(Vector3* pos, Vector3* normal, float* areas, int count, int node);
  bool GetRandomVerticesEx(Vector3* pos, Vector3* normal, int* outA, int count, int first, int* outIndex, int node,
                           const int* indexes);
  bool GetNearestVertex(const Vector3& point, Vector3* pos, int* index, int node);

  CModelo* Model = nullptr;
  CCollideMesh* CollideMesh = nullptr;
  int CollisionMeshID = 0;  // 0 none, -1 the model has no collision geometry
  int CollisionKey = 0;
  bool CollisionEnabled = false;
  float AnimBaseFPS = 0;
  int VertexFrameStamp = 0;

 private:
  void RefreshNodeTransforms();
  // The checks of the random queries and their transforms; null when the
  // queries are off and every point got the model position.
  CModelo* StartPointQuery(Vector3* pos, const Vector3* normal, int count);
};
