// The model handle without the engine's model reader: a model is a named
// placeholder made for a file that the packs or the disk hold. It keeps its
// placement, pivot, render-list state and render effect, and has no nodes,
// animations or collision geometry; it draws nothing.
#include "game/engine3d/OlvexEngModel.h"

#include "game/engine3d/engine/EngineFileExists.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Check.h"
#include "game/global/StrUtil.h"

namespace {

// The last valid effect number, itself included: SetRenderEffect takes 0 to 8.
constexpr int kModelEffectLast = 8;
constexpr int kRenderEffectParams = 1;

// What CEngModel::Model really points to in this build. LoadScaled makes it, the handle owns it
// and ReleaseModel deletes it.
struct PlaceholderModel {
  char name[64];
  Vector3 position{0, 0, 0};
  Vector3 angles{0, 0, 0};
  Vector3 pivot{0, 0, 0};
  Vector3 pivotRotation{0, 0, 0};
  bool enabled = true;
  int renderEffect = 0;
  float renderEffectParam = 0;
};

// CModelo serves only as an opaque pointer type here. Every access and the delete must go through
// this cast, since the object was created as a PlaceholderModel.
PlaceholderModel* Of(CModelo* model) { return reinterpret_cast<PlaceholderModel*>(model); }

// Methods that need a model go through here, so calling them on an empty handle fails the check
// instead of reading through null. Some call it for that check alone.
PlaceholderModel* Loaded(const CEngModel& handle) {
  CheckText(handle.Model, "Model");
  return Of(handle.Model);
}

// A placeholder has no render nodes, so no node index is in range.
void NoSuchNode() { CheckText(false, "p && (dword)i<(dword)n"); }

}  // namespace

CEngModel::CEngModel(const char* file) { Load(file); }

CEngModel::~CEngModel() { ReleaseModel(false); }

void CEngModel::Load(const char* file) { LoadScaled(file, Vector3{1, 1, 1}); }

// The old model is released first, so a null name or a file that is not found leaves the handle
// empty, not with its former model. The scale is ignored.
void CEngModel::LoadScaled(const char* file, const Vector3&) {
  ReleaseModel(false);
  if (!file) return;
  if (!EngineFileExists(file)) {
    CEngineLog::Error("Model not found: %s", file);
    return;
  }
  auto* model = new PlaceholderModel;
  StrCopy(model->name, path_find_name(file), sizeof model->name);
  Model = reinterpret_cast<CModelo*>(model);
}

// May be repeated on an empty handle when deleteScenes is false, as deleting null does nothing;
// the destructor and LoadScaled rely on this. With true, a model must be present.
void CEngModel::ReleaseModel(bool deleteScenes) {
  ReleaseCollision();
  if (deleteScenes) CheckText(Model, "Model");
  delete Of(Model);
  Model = nullptr;
}

const char* CEngModel::GetName() const { return Loaded(*this)->name; }

void CEngModel::Enable() { Loaded(*this)->enabled = true; }
void CEngModel::Disable() { Loaded(*this)->enabled = false; }
bool CEngModel::IsEnabled() const { return Loaded(*this)->enabled; }
void CEngModel::RenderNow(int) { Loaded(*this); }

void CEngModel::SetPos(const Vector3& position) { Loaded(*this)->position = position; }
void CEngModel::GetPos(Vector3& out) const { out = Loaded(*this)->position; }
void CEngModel::SetAngles(const Vector3& angles) { Loaded(*this)->angles = angles; }
void CEngModel::GetAngles(Vector3& out) const { out = Loaded(*this)->angles; }

// Asking for a new bounding box fails the check. An absolute pivot is stored negated: (1, 2, 3)
// becomes (-1, -2, -3).
void CEngModel::SetPivot(const Vector3& v, bool relative, bool recalcBox) {
  PlaceholderModel* m = Loaded(*this);
  bool RecalcBB = recalcBox;
  Check(!RecalcBB);
  // A placeholder's bounding box is the single point at its origin.
  m->pivot = relative ? Vector3{0, 0, 0} : Vector3{-v.x, -v.y, -v.z};
}

// FindNode finds nothing in a placeholder, so this answers false and leaves the pivot unchanged.
bool CEngModel::SetPivotNode(const char* nodeName) { return FindNode(nodeName) >= 0; }

void CEngModel::SetPivotRotation(const Vector3& angles) { Loaded(*this)->pivotRotation = angles; }

int CEngModel::FindNode(const char*) const {
  Loaded(*this);
  return -1;
}

// Fails the node check for any index once the model check has passed, and the matrix is not
// written.
void CEngModel::GetNodeMatrix(Matrix4&, int, bool, unsigned char*, int) const {
  Loaded(*this);
  NoSuchNode();
}

void CEngModel::GetNodePos(Vector3&, int, bool bAnimated) const {
  Loaded(*this);
  Check(bAnimated == false);
  NoSuchNode();
}

bool CEngModel::StaticCollisionInit(bool) {
  Loaded(*this);
  Check(!CollisionMeshID);
  Check(!CollideMesh);
  CEngineLog::Debug2("Model has no collision mesh: %s", GetName());
  // -1 marks a model already found to have no mesh. EnableCollision stops at it and does not try
  // again, whereas a second direct call here would fail the check on CollisionMeshID, until
  // ReleaseCollision sets it back to 0.
  CollisionMeshID = -1;
  return false;
}

void CEngModel::EnableCollision(bool, bool create) {
  Loaded(*this);
  if (CollisionMeshID == -1) return;
  if (!CollideMesh && create) StaticCollisionInit(false);
}

void CEngModel::ReleaseCollision() {
  CollideMesh = nullptr;
  CollisionMeshID = 0;
  CollisionKey = 0;
  CollisionEnabled = false;
}

void CEngModel::SetRenderEffect(int effect) {
  // The unsigned cast turns a negative number into a huge one, so one comparison rejects both ends
  // of the range.
  CheckText(static_cast<unsigned>(effect) <= kModelEffectLast, "(dword)RenderEffect <= MODEL_EFFECT_LAST");
  Loaded(*this)->renderEffect = effect;
}

int CEngModel::GetRenderEffect(int* out) const {
  int fx = Loaded(*this)->renderEffect;
  if (out) *out = fx;
  return fx;
}

void CEngModel::SetRenderEffectParam(int index, float value) {
  CheckText(static_cast<unsigned>(index) < kRenderEffectParams, "(dword)Param < MAX_RENDERFX_PARAM");
  Loaded(*this)->renderEffectParam = value;
}

// Unlike in GetRenderEffect, the output pointer is required. The index is ignored because there is
// a single parameter.
void CEngModel::GetRenderEffectParam(int, float* out) const {
  CheckText(Model && out, "Model && Value");
  *out = Of(Model)->renderEffectParam;
}
