/*
 * Implements the per-instance side of a scene node: its own matrices, rotation, effect and camera
 * copy beside a counted reference to the shared Nodo3D. SetNode binds the node once, and the
 * destructor deletes the instance's own objects and gives the reference back. RotSpec turns stored
 * angles into a quaternion only when asked.
 */
#include "game/engine3d/engine/NodoR.h"

#include "game/engine3d/engine/Camara.h"
#include "game/engine3d/engine/NodeFX.h"
#include "game/engine3d/engine/Nodo3D.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"

GVarInt gvR_NodoR_Count("R_NodoR_Count", 0, 0, "NodoR counter");

const Quaternion& RotSpec::GetQuat() {
  // Bit 0x1 marks the cached quaternion as stale, so code that changes the angles must set it. Bit
  // 0x2 gives the identity whatever the angles hold.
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

NodoR::~NodoR() {
  --gvR_NodoR_Count.value;
  delete nodeRot;
  delete nodeFX;
  delete obj3D;
  if (Nodo) {
    // This must not be the last reference: the count is only lowered here, and nothing would free
    // the node.
    Check(Nodo->Refs > 1);
    --Nodo->Refs;
  }
  Check(!Refs);
}

void NodoR::SetNode(Nodo3D* nodo) {
  Check(nodo && !Nodo);
  Check(nodo->Refs > 0);
  ++nodo->Refs;
  Nodo = nodo;
  Check(!obj3D);
  // A camera is copied so that the instance can change it without touching the node's own; other
  // classes leave obj3D null.
  if (nodo->clase_obj3D() == CLASE_OBJ3D_CAMARA) obj3D = new Camara(*obj3D_cast<Camara>(nodo->obj3D));
  if (nodo->nodeFX) nodeFX = NodeFX::Clone(nodo->nodeFX);
}

NodeRot* NodoR::SetNodeRotation(int mode) {
  Check(Flags & RNODE_UNIQUE);
  if (!nodeRot) {
    CEngineLog::Debug2("WARN: SetNodeRotation: Deferred creation: %s", Nombre());
    nodeRot = new NodeRot;
  }
  Check(mode != NODOR_ROT_NULO);
  nodeRot->mode = mode;
  return nodeRot;
}

int NodoR::ApplyNodeFX(Matrix4& m) {
  Check(Flags & RNODE_UNIQUE);
  // -1 tells the caller that there is no effect and the matrix is unchanged.
  return nodeFX ? nodeFX->Apply(m, Nodo, this) : -1;
}

const char* NodoR::Nombre() const { return Nodo ? Nodo->Name() : ""; }

// Model instances do not exist yet: no node belongs to a turned model.
Vector3 NodoR::ModelAngles() const { return {0, 0, 0}; }
