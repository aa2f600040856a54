// Placement, nodes, the static collision mesh and the render effect of the
// model handle.
#include "game/engine3d/OlvexEngModel.h"

#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldFloor.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

#include <cmath>
#include <cstdio>

namespace {

// Used where a loaded model is the precondition; GetRadius and GetRenderEffectParam make the check
// themselves because they test a second pointer with it.
CModelo* Held(const CEngModel& handle) {
  CheckText(handle.Model, "Model");
  return handle.Model;
}

// The cast to unsigned folds two tests into one: a node of -1, which FindNode gives for no match,
// becomes 4294967295 and fails like an index past the end.
NodoR* RenderNode(const CEngModel& handle, int node) {
  CModelo* model = Held(handle);
  CheckText(model->tabNodoR && static_cast<unsigned>(node) < static_cast<unsigned>(model->tabNodoR->n),
            "p && (dword)i<(dword)n");
  return &model->tabNodoR->p[node];
}

CArchINI* NodeProps(const CEngModel& handle, int node) { return RenderNode(handle, node)->Nodo->UserProp; }

// Stores a vector of a node's rotation block with its flags: 1 set, 2 zero.
void StoreRotation(RotSpec& spec, const Vector3& v) {
  spec.angles = v;
  const bool zero = v.x == 0 && v.y == 0 && v.z == 0;
  // A non-zero vector gives flags 1 and an all-zero one gives 3, so a zero rotation still counts
  // as set.
  spec.flags = 0x1 | (zero ? 0x2 : 0);
}

// The scene's own collision triangles, built on first use.
MallaTri* SceneCollisionMesh(CEscena* scene, bool allMeshes) {
  // The mesh stays on the scene in the scene's own space, so models with the same scene share it.
  // allMeshes counts only in the call that builds it.
  if (scene->CollideMesh) return scene->CollideMesh;
  scene->CollideMesh = new MallaTri;
  // Must come before the loop, which places each part by its node's world matrix.
  scene->TransformAllNodes();
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    // The class test guards the cast below: obj3D is taken as a MallaD3D only when the node says
    // it holds one. Without allMeshes the node also needs NODO_COLLIDE.
    if (n->clase_obj3D() != CLASE_OBJ3D_MALLAD3D || !(allMeshes || n->HasFlag(NODO_COLLIDE))) continue;
    auto* mesh = static_cast<MallaD3D*>(n->obj3D);
    // Skinned points are in bind space, so the node's world matrix used below would not place
    // them.
    CheckText(!mesh->pSkin, "!Mesh2->pSkin");
    CheckText(mesh->pTri, "Mesh2->pTri");
    // Each node is transformed in a temporary of its own, because parts already appended have been
    // placed by other matrices.
    MallaTri part;
    part.AppendMallaD3D(mesh, true);
    part.Transform(n->world);
    scene->CollideMesh->Append(&part, 0, false);
  }
  return scene->CollideMesh;
}

}  // namespace

void CEngModel::SetPos(const Vector3& position) { Held(*this)->position = position; }
void CEngModel::GetPos(Vector3& out) const { out = Held(*this)->position; }
void CEngModel::SetAngles(const Vector3& angles) { Held(*this)->rotation = angles; }
void CEngModel::SetPlacement(const Vector3& position, const Vector3& angles) {
  CModelo* model = Held(*this);
  model->position = position;
  model->rotation = angles;
}
void CEngModel::GetAngles(Vector3& out) const { out = Held(*this)->rotation; }
bool CEngModel::GetAnglesIfEnabled(Vector3& out) const {
  const CModelo* model = Held(*this);
  if (!model->IsEnable()) return false;
  out = model->rotation;
  return true;
}

void CEngModel::SetPivot(const Vector3& v, bool relative, bool recalcBox) {
  CModelo* model = Held(*this);
  const bool RecalcBB = recalcBox;
  // Recalculating the box is not supported here: callers must pass false, and the model is given
  // false in any case.
  Check(!RecalcBB);
  model->SetPivot(v, relative, false);
}

bool CEngModel::SetPivotNode(const char* nodeName) { return Held(*this)->SetPivotFromNode(nodeName); }
void CEngModel::SetPivotRotation(const Vector3& angles) { Held(*this)->pivotRotation = angles; }

float CEngModel::GetRadius() const {
  CheckText(Model && Model->Escena, "Model && Model->obtEscena()");
  Vector3 d;
  // Half the diagonal of the scene's bounding box: a box of 2 by 3 by 6 has a diagonal of 7 and
  // gives 3.5. The model's position and rotation play no part.
  d.Sub(Model->Escena->bbox.max, Model->Escena->bbox.min);
  return 0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void CEngModel::SetSortBias(float bias, float factor) {
  CModelo* model = Held(*this);
  model->SortZBias = bias;
  model->SortZMult = factor;
}

int CEngModel::GetSector() { return Held(*this)->UpdateSector(); }

int CEngModel::FindNode(const char* name) const {
  int index = -1;
  // The result of the search decides, not the index it wrote, so a miss is -1. FindNodePattern
  // differs only in the third argument.
  return Held(*this)->FindNodeR(name, &index, false, true) ? index : -1;
}

int CEngModel::FindNodePattern(const char* pattern) const {
  int index = -1;
  return Held(*this)->FindNodeR(pattern, &index, true, true) ? index : -1;
}

void CEngModel::GetNodeMatrix(Matrix4& out, int node, bool animated, unsigned char* visibility, int channel) const {
  // Called for its checks alone; after it both Model and the node index can be used directly.
  RenderNode(*this, node);
  Model->GetNodeTransform(out, node, animated, channel, visibility, nullptr);
}

void CEngModel::GetNodeMatrices(Matrix4* out, const int* nodes, int count) const {
  Matrix4 model, local;
  GetModelMatrix(model);
  for (int i = 0; i < count; ++i) {
    GetNodeLocalMatrix(local, nodes[i]);
    // The local matrix comes first: a point goes from node space to model space, then to the
    // world. GetNodeLocalMatrix checks each index on its own.
    matrix_multiply(out[i], local, model);
  }
}

void CEngModel::GetNodeLocalMatrix(Matrix4& out, int node) const {
  RenderNode(*this, node);
  Model->GetStaticNodeLocal(out, node);
}

void CEngModel::GetModelMatrix(Matrix4& out) const { Held(*this)->GetMatrix(out); }

void CEngModel::GetNodePos(Vector3& out, int node, bool bAnimated) const {
  Check(bAnimated == false);
  // This is the position stored in the node itself; the model's placement is not applied here,
  // unlike in GetNodeMatrices.
  out = RenderNode(*this, node)->Nodo->pos;
}

bool CEngModel::SetNodeRotation(int node, int mode, const Vector3& v) {
  NodoR* r = RenderNode(*this, node);
  CheckText(r->Flags & RNODE_UNIQUE, "RNode->Flags & RNODE_UNIQUE");
  // Translates the caller's mode to the render node's: 3 becomes 4, for example, and 6 becomes 3.
  // Modes 1 and 2 share one value and differ only in which block receives the vector.
  static const int kModes[7] = {0, 1, 1, 4, 2, 5, 3};
  // Leaves before the table is indexed, so the render node is untouched by a mode outside 0 to 6.
  if (mode < 0 || mode > 6) {
    CheckText(false, "0");
    return false;
  }
  NodeRot* rot = r->SetNodeRotation(kModes[mode]);
  const Vector3 zero{0, 0, 0};
  // Modes 1 and 2 write both blocks, zeroing the one not used. Modes 3 and 5 write only A, and the
  // rest, 0 included, write only B; the other block is not written here.
  switch (mode) {
    case 1: StoreRotation(rot->A, v); StoreRotation(rot->B, zero); break;
    case 2: StoreRotation(rot->A, zero); StoreRotation(rot->B, v); break;
    case 3: case 5: StoreRotation(rot->A, v); break;
    default: StoreRotation(rot->B, v); break;
  }
  return true;
}

int CEngModel::GetNodePropInt(int node, const char* section, const char* key, int def) const {
  CArchINI* props = NodeProps(*this, node);
  // A node without properties answers with the default; otherwise the default goes along to the
  // reader. The float, color and vector versions follow the same pattern.
  return props ? props->ReadInt(section, key, def) : def;
}

float CEngModel::GetNodePropFloat(int node, const char* section, const char* key, float def) const {
  CArchINI* props = NodeProps(*this, node);
  return props ? props->ReadFloat(section, key, def) : def;
}

unsigned CEngModel::GetNodePropColor(int node, const char* section, const char* key, unsigned def) const {
  CArchINI* props = NodeProps(*this, node);
  return props ? props->ReadColor(section, key, def) : def;
}

void CEngModel::GetNodePropVector(Vector3& out, int node, const char* section, const char* key,
                                  const Vector3& def) const {
  CArchINI* props = NodeProps(*this, node);
  if (props)
    props->ReadVector(&out, section, key, &def);
  else
    out = def;
}

CArchINI* CEngModel::GetNodeProps(int node) const { return NodeProps(*this, node); }

bool CEngModel::StaticCollisionInit(bool allMeshes) {
  CModelo* model = Held(*this);
  // The handle must hold no mesh and no earlier result: even the -1 of a failed attempt has to be
  // cleared by ReleaseCollision first.
  Check(!CollisionMeshID);
  Check(!CollideMesh);
  // Compares the sector at the model's origin with the one 20 units higher, so y 5 is tested
  // against y 25. A difference only logs a warning; the mesh is built all the same.
  const Vector3 above{model->position.x, model->position.y + 20, model->position.z};
  if (GetWorldSector(model->position) != GetWorldSector(above)) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", model->position.x, model->position.y, model->position.z);
    LogWarning("WARN: Possible wrong sector for Model: [%s]  Pos: %s\n", model->Nombre.Str(), text);
  }
  // A copy, because the transform below would otherwise move the triangles shared through the
  // scene. The placement is fixed at this moment: moving the model later does not move the mesh.
  MallaTri placed(*SceneCollisionMesh(model->Escena, allMeshes));
  Matrix4 world;
  model->GetMatrix(world);
  placed.Transform(world);
  CEngineLog::Info("StaticCollisionInit: %s, %d tri, %d vert", model->Nombre.Str(), placed.nTri, placed.nVert);
  if (placed.nTri && placed.nVert) {
    CheckText(gMundo, "gMundo && gMundo->obtSuelo()");
    // The floor fills in the ID and key, which must be kept with the mesh: enabling and removing
    // it pass all three back.
    CollideMesh = world_floor_add_mesh(gMundo->obtSuelo(), &placed, &CollisionMeshID, &CollisionKey);
    if (CollideMesh) {
      Check(CollisionMeshID);
      CollisionEnabled = true;
      return true;
    }
  }
  CEngineLog::Debug2("Model has no collision mesh: %s", model->Nombre.Str());
  // Reached with no triangles or when the floor returns no mesh. The -1 makes EnableCollision
  // return at once, so the build is not repeated on every call.
  CollisionMeshID = -1;
  return false;
}

void CEngModel::EnableCollision(bool enable, bool create) {
  Held(*this);
  if (CollisionMeshID == -1) return;
  if (!CollideMesh) {
    // A mesh made on demand takes only nodes flagged NODO_COLLIDE; call StaticCollisionInit
    // directly to take them all.
    if (!create || !StaticCollisionInit(false)) return;
  }
  CheckText(CollideMesh, "CollideMesh");
  CheckText(CollisionMeshID, "CollisionMeshID");
  CEngineLog::Debug2("Collision Mesh: %s [%s]", GetName(), enable ? "ENABLE" : "DISABLE");
  // A mesh just built is already enabled, so enabling with create stops here, while disabling with
  // create builds it and then switches it off.
  if (enable == CollisionEnabled) return;
  CollisionEnabled = enable;
  world_floor_enable_mesh(gMundo ? gMundo->obtSuelo() : nullptr, CollideMesh, enable, CollisionMeshID, CollisionKey);
}

void CEngModel::ReleaseCollision() {
  // Works without a model and may be repeated: with no mesh held it only resets the fields. Going
  // back to ID 0 also clears a -1, so a new build can be tried.
  if (CollideMesh) {
    CEngineLog::Debug2("~CollisionMesh: %s (ID: %d)", Model ? GetName() : "", CollisionMeshID);
    world_floor_remove_mesh(gMundo ? gMundo->obtSuelo() : nullptr, CollideMesh, CollisionMeshID, CollisionKey);
  }
  CollideMesh = nullptr;
  CollisionMeshID = 0;
  CollisionKey = 0;
  CollisionEnabled = false;
}

void CEngModel::SetRenderEffect(int effect) {
  // The unsigned comparison turns away negative effects as well as those past the last.
  CheckText(static_cast<unsigned>(effect) <= MODEL_EFFECT_LAST, "(dword)RenderEffect <= MODEL_EFFECT_LAST");
  Held(*this)->renderEffect = effect;
}

int CEngModel::GetRenderEffect(int* out) const {
  const int fx = Held(*this)->renderEffect;
  CheckText(fx <= MODEL_EFFECT_LAST, "fx <= MODEL_EFFECT_LAST");
  if (out) *out = fx;
  return fx;
}

void CEngModel::SetRenderEffectParam(int index, float value) {
  CheckText(static_cast<unsigned>(index) < MAX_RENDERFX_PARAM, "(dword)Param < MAX_RENDERFX_PARAM");
  Held(*this)->renderEffectParam[index] = value;
}

void CEngModel::GetRenderEffectParam(int index, float* out) const {
  // The output pointer is required here, while GetRenderEffect accepts null because it also
  // returns the value.
  CheckText(Model && out, "Model && Value");
  CheckText(static_cast<unsigned>(index) < MAX_RENDERFX_PARAM, "(dword)Param < MAX_RENDERFX_PARAM");
  *out = Model->renderEffectParam[index];
}
