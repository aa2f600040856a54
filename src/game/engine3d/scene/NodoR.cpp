/*
 * Keeps what one model instance needs of its own over a shared scene node: matrices, a rotation
 * override and private copies of stateful objects. SetNode binds the node once and looks at
 * modelo->MainLOD, so modelo has to be set before it. While drawing, Nodo3D::UpdateTransform
 * writes world and skin here and calls ApplyNodeFX, or, for a LOD node, EvalLODXRef, which leads
 * back into UpdateTransform on the main model's node.
 */
#include "game/engine3d/scene/NodoR.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/NodeFX.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"

GVarInt gvR_NodoR_Count("R_NodoR_Count", 0, 0, "NodoR counter");

// Whoever changes angles must also set flag 0x1, or the old quaternion is returned. Only that flag
// is cleared here: 0x3 becomes 0x2, and the result is the identity whatever the angles say.
const Quaternion& RotSpec::GetQuat() {
  if (!(flags & 0x1)) return quat;
  flags &= ~0x1;
  if (flags & 0x2) {
    quat = {0, 0, 0, 1};
  } else if (order != 0) {
    // About X, then Z, then Y, each by the negated angle.
    Quaternion qx, qy, qz, xz;
    quat_from_axis_angle(qx, {1, 0, 0}, -angles.x);
    quat_from_axis_angle(qz, {0, 0, 1}, -angles.z);
    quat_from_axis_angle(qy, {0, 1, 0}, -angles.y);
    xz.Multiply(qx, qz);
    quat.Multiply(xz, qy);
  } else {
    quat_from_euler(quat, -angles.x, -angles.y, -angles.z);
  }
  return quat;
}

NodoR::NodoR() {
  world.SetIdentity();
  skin.SetIdentity();
  ++gvR_NodoR_Count.value;
}

// The private copies go first, then the node's count. The count falls by a plain decrement that
// deletes nothing, so someone else must still hold the node.
NodoR::~NodoR() {
  --gvR_NodoR_Count.value;
  delete nodeRot;
  delete nodeFX;
  delete obj3D;
  if (Nodo) {
    Check(Nodo->Refs > 1);
    --Nodo->Refs;
  }
  Check(!Refs);
}

void NodoR::SetNode(Nodo3D* nodo) {
  CheckText(nodo && !Nodo, "Nodo && !nodo");
  CheckText(nodo->Refs > 0, "Nodo->Refs > 0");
  ++nodo->Refs;
  Nodo = nodo;
  if (modelo && modelo->MainLOD) {
    // LOD models show the main model's particle systems and keep no
    // private copies.
    CheckText(nodo->clase_obj3D() != CLASE_OBJ3D_SISTPART, "Nodo->clase_obj3D() != CLASE_OBJ3D_SISTPART");
    CheckText(!obj3D, "!obj3D");
    CheckText(!nodeFX, "!NodeFX");
    CheckText(!nodeRot, "!NodeRot");
    return;
  }
  CheckText(!obj3D, "!obj3D");
  if (nodo->clase_obj3D() == CLASE_OBJ3D_CAMARA) obj3D = new Camara(*obj3D_cast<Camara>(nodo->obj3D));
  if (nodo->clase_obj3D() == CLASE_OBJ3D_SISTPART) obj3D = new SistPart(*obj3D_cast<SistPart>(nodo->obj3D));
  if (nodo->nodeFX) nodeFX = NodeFX::Clone(nodo->nodeFX);
}

NodeRot* NodoR::SetNodeRotation(int mode) {
  Check(Flags & RNODE_UNIQUE);
  if (!nodeRot) {
    CEngineLog::Debug2("WARN: SetNodeRotation: Deferred creation: %s", Nombre());
    nodeRot = new NodeRot;
  }
  Check(mode != NODOR_ROT_NULO);
  // Only the mode changes; A and B keep their values from earlier calls.
  nodeRot->mode = mode;
  return nodeRot;
}

int NodoR::ApplyNodeFX(Matrix4& m) {
  Check(Flags & RNODE_UNIQUE);
  // A LOD instance answers 0, unlike the -1 of an instance that simply has no effect.
  if (modelo && modelo->MainLOD) {
    CheckText(!nodeFX, "!NodeFX");
    return 0;
  }
  return nodeFX ? nodeFX->Apply(m, Nodo, this) : -1;
}

const Matrix4& NodoR::EvalLODXRef() {
  CheckText(Flags & RNODE_UNIQUE, "Flags & RNODE_UNIQUE");
  Nodo3D* lod = Nodo;
  const CModelo* main = modelo->MainLOD;
  CheckText(main && main->tabNodoR, "MainLOD->TabNodoR");
  TabNodoR* table = main->tabNodoR;
  // The cast turns a negative index into a huge number, so one comparison rejects both ends.
  CheckText(static_cast<unsigned>(lod->iNodeXRef) < static_cast<unsigned>(table->n), "(dword)i < nElem()");
  NodoR& m = table->p[lod->iNodeXRef];
  Nodo3D* mainNode = m.Nodo;
  CheckText(!mainNode->escena->rc, "!MainNode->escena->rc");
  // The main scene borrows the LOD scene's render context so that its nodes find the running
  // animation. It must have none before and gets null again afterwards, so these evaluations
  // cannot nest on one main scene.
  mainNode->escena->rc = lod->escena->rc;
  const Vector3 savedPos = mainNode->pos;
  const Quaternion savedRot = mainNode->rot;
  mainNode->pos = lod->pos;
  mainNode->rot = lod->rot;
  // With the LOD parent's matrix in place, the main node's local pose lands where the LOD node
  // belongs.
  if (mainNode->padre && lod->padre) mainNode->padre->world = lod->padre->world;
  mainNode->UpdateTransform(&m);
  mainNode->pos = savedPos;
  mainNode->rot = savedRot;
  CheckText(mainNode->escena->rc, "MainNode->escena->rc");
  mainNode->escena->rc = nullptr;
  CheckText(!EVA, "!EVA");
  // The shared LOD node needs the result too: its children multiply by it, and Render draws with
  // it.
  lod->world = m.world;
  world = m.world;
  skin = m.skin;
  LastFrame3D = EngineTime.frame;
  return world;
}

const char* NodoR::Nombre() const { return Nodo ? Nodo->Name() : ""; }

Vector3 NodoR::ModelAngles() const { return modelo ? modelo->rotation : Vector3{0, 0, 0}; }
