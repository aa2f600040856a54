/*
 * Implements the scene node: counted links, name searches, the world matrix and drawing.
 * UpdateTransform starts from the rest pose, lets an animation channel of the scene's render
 * context replace it, multiplies by the parent's world matrix and then applies the rotation
 * override and effect of the given NodoR. It reads padre->world as it stands, so parents must be
 * updated before their children, and Render draws with whatever the last update left in world.
 * List neighbours, children and objects hold nodes through Refs, which must be back at zero when a
 * node is destroyed.
 */
#include "game/engine3d/scene/Nodo3D.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/fx/Flare.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderCtx.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/NodeFX.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"

#include <cstring>

GVarInt gvR_ShowLocalBox("R_ShowLocalBox", 0, 0, "Show nodes hierarchy and bbox (0/1)\n");
GVarInt gvR_ShowLBoxMin("R_ShowLBoxMin", 0, 0, "Show nodes hierarchy and bbox (min. node)");
GVarInt gvR_ShowLBoxMax("R_ShowLBoxMax", 0, 0, "Show nodes hierarchy and bbox (max. node)");
GVarString gvR_ShowLBoxName("R_ShowLBoxName", 0, "", "Show nodes hierarchy and bbox (filter)");
GVarInt gvR_SkipNodes("R_SkipNodes", 0, 0, "Disable node rendering (0/1)");
GVarInt gvR_SkipTrans("R_SkipTrans", 0, 0, "Disable node transform (0/1)");
GVarInt gvR_SkipTrans2("R_SkipTrans2", 0, 1, "Disable stencil node transform (0/1)");
GVarInt gvR_SkipAnim("R_SkipAnim", 0, 0, "Disable node animation (0/1)");
GVarInt gvR_SkipAnimVis("R_SkipAnimVis", 0, 0, "Disable node visibility anim (0/1)");
GVarInt gvR_SkipNodeFX("R_SkipNodeFX", 0, 0, "Disable node effects (0/1)");
GVarInt gvR_NodeSlerp2("R_NodeSlerp2", 0, 1, "Slerp2 mode for nodes (0/1/2)");
GVarInt gvR_Nodo3D_Count("R_Nodo3D_Count", 0, 0, "Node3D counter");

namespace {

// The conjugate, which is the inverse only for quaternions of unit length.
Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

Quaternion Product(const Quaternion& a, const Quaternion& b) {
  Quaternion r;
  r.Multiply(a, b);
  return r;
}

// The rotation matrix of a node rotation with `at` as its translation.
Matrix4 RotationAt(const Quaternion& q, const Matrix4& at) {
  Matrix4 m;
  quat_to_matrix_conj(m, q);
  for (int j = 0; j < 3; ++j) m.m[3][j] = at.m[3][j];
  return m;
}

// A missing name matches nothing, not even another missing name.
bool NamesEqual(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

} // namespace

Nodo3D::Nodo3D() {
  world.SetIdentity();
  bindInverse.SetIdentity();
  ++gvR_Nodo3D_Count.value;
}

// The node must already be out of its list. The object is deleted before the final count check
// because it may own a reference to this node. The parent only loses a count here and is not
// deleted, even at zero.
Nodo3D::~Nodo3D() {
  Check(!ant && !sig);
  delete nodeFX;
  nodeFX = nullptr;
  DeleteObj3D();
  if (padre) --padre->Refs;
  padre = nullptr;
  delete UserProp;
  UserProp = nullptr;
  Check(!Refs);
  --gvR_Nodo3D_Count.value;
}

// The new count rises before the old one falls, so setting the node already held changes nothing.
// Only this side of the link is set, and a count that reaches zero deletes nothing.
void Nodo3D::SetSig(Nodo3D* nodo) {
  if (nodo) ++nodo->Refs;
  if (sig) --sig->Refs;
  sig = nodo;
}

void Nodo3D::SetAnt(Nodo3D* nodo) {
  if (nodo) ++nodo->Refs;
  if (ant) --ant->Refs;
  ant = nodo;
}

// With A, B, C in a row, unlinking B joins A and C, whose counts end unchanged, while B loses two.
// B is not deleted here even if that brings it to zero; Release does that.
void Nodo3D::Unlink() {
  Check(!escena);
  Check(!ant || ant->sig == this);
  Check(!sig || sig->ant == this);
  // Both neighbours are kept in locals because SetSig and SetAnt overwrite the members.
  Nodo3D* before = ant;
  Nodo3D* after = sig;
  if (before) before->SetSig(after);
  if (after) after->SetAnt(before);
  SetSig(nullptr);
  SetAnt(nullptr);
}

void Nodo3D::SetParent(Nodo3D* nodo) {
  Check(!nodo || (escena && nodo->escena == escena));
  if (nodo) ++nodo->Refs;
  if (padre) --padre->Refs;
  padre = nodo;
}

// Searching backwards keeps parents ahead of children in the list. When no earlier node has the
// name, the parent becomes null.
void Nodo3D::SetParentByName(const char* name) { SetParent(FindNodeBackwards(name)); }

void Nodo3D::Release(Nodo3D* nodo) {
  if (--nodo->Refs == 0) delete nodo;
}

// A linear search in list order, so with duplicate names the first one wins; nodes before this one
// are not seen.
Nodo3D* Nodo3D::buscar_nodo(const char* name, bool includeThis) {
  if (!name) return nullptr;
  for (Nodo3D* n = includeThis ? this : sig; n; n = n->sig)
    if (NamesEqual(n->Nombre.Get(), name)) return n;
  return nullptr;
}

Nodo3D* Nodo3D::FindNodeWildcard(const char* pattern, bool includeThis) {
  if (!pattern) return nullptr;
  for (Nodo3D* n = includeThis ? this : sig; n; n = n->sig)
    if (n->Nombre.Get() && match_wildcard(pattern, n->Nombre.Get())) return n;
  return nullptr;
}

Nodo3D* Nodo3D::FindNodeBackwards(const char* name) {
  if (!name) return nullptr;
  for (Nodo3D* n = ant; n; n = n->ant)
    if (NamesEqual(n->Nombre.Get(), name)) return n;
  return nullptr;
}

Camara* Nodo3D::FindCamera(const char* name) {
  for (Nodo3D* n = this; n; n = n->sig)
    if (n->clase_obj3D() == CLASE_OBJ3D_CAMARA && (!name || NamesEqual(n->Nombre.Get(), name)))
      return obj3D_cast<Camara>(n->obj3D);
  return nullptr;
}

unsigned Nodo3D::clase_obj3D() const { return obj3D ? obj3D->obtClase() : CLASE_OBJ3D_NOVALIDA; }

// The node owns the object from here on and deletes it in its destructor. An object already
// present must go through DeleteObj3D first.
void Nodo3D::SetObj3D(Obj3D* obj) {
  Check(!obj3D);
  Check(!obj || obj->obtClase() != 0);
  obj3D = obj;
}

// An ObjBase3D gives up its node reference in its destructor, and move_node_ref demands a count
// above 1 at that moment. The closing decrement is a plain one, so the node survives this call
// even at zero.
void Nodo3D::DeleteObj3D() {
  if (!obj3D) return;
  ++Refs; // the object may hold the last other reference to this node
  Obj3D* obj = obj3D;
  // Cleared before the delete so that code reached from the object's destructor finds the node
  // already empty.
  obj3D = nullptr;
  delete obj;
  --Refs;
}

bool Nodo3D::ConvertToD3D(unsigned meshFlags) {
  if (clase_obj3D() != CLASE_OBJ3D_MALLATRI) return false;
  MallaD3D* mesh = new MallaD3D;
  // FromMallaTri receives this node and has to install the new mesh as obj3D itself; the check
  // below depends on it.
  mesh->FromMallaTri(static_cast<MallaTri*>(obj3D), meshFlags, this);
  Check(obj3D == mesh);
  return true;
}

const CanalRender* Nodo3D::ChannelState(int channel) const {
  Check(static_cast<unsigned>(channel) < MAX_ANIM_CHANNEL);
  // iObjeto is the key by which an animation finds the track of a node, so a negative one means
  // there is nothing to look up.
  if (!escena || !escena->rc || iObjeto < 0) return nullptr;
  const CanalRender& c = escena->rc->canal[channel];
  return c.animA ? &c : nullptr;
}

const AnimNodo* Nodo3D::AnimOfChannel(int channel) const {
  const CanalRender* c = ChannelState(channel);
  return c ? c->animA->GetNodeForObject(iObjeto) : nullptr;
}

// Field of view and visibility read clip A of channel 0 only, without blending. The second
// ChannelState call cannot give null, as AnimOfChannel has just gone through it.
bool Nodo3D::AnimatedFOV(float* fov) const {
  const AnimNodo* a = AnimOfChannel(0);
  if (!a || !(a->obtFlags() & ANIM_FOV)) return false;
  const CanalRender* c = ChannelState(0);
  return a->SampleFOV(fov, c->frameA, c->fracA);
}

bool Nodo3D::AnimatedVisibility(unsigned char* visibility) const {
  const AnimNodo* a = AnimOfChannel(0);
  if (!a) return false;
  const CanalRender* c = ChannelState(0);
  return a->SampleVisible(visibility, c->frameA, c->fracA);
}

bool Nodo3D::AnimatedPose(Vector3& p, Quaternion& q) const {
  if (gvR_SkipAnim.value || iObjeto < 0) return false;
  Check(escena);
  if (!escena->rc) return false;
  // The highest channel that has a track for this node decides the pose alone; lower channels are
  // not mixed in, and a failed sample does not fall back to them.
  for (int channel = MAX_ANIM_CHANNEL - 1; channel >= 0; --channel) {
    const AnimNodo* a = AnimOfChannel(channel);
    if (!a) continue;
    const CanalRender* c = ChannelState(channel);
    if (!a->SamplePosRot(&p, &q, c->frameA, c->fracA)) return false;
    const float w = c->blend;
    // Clip B counts only with a weight above zero. If it has no track for this node, clip A's pose
    // stands unblended and the node still counts as animated.
    const AnimNodo* before = c->animB && w > 0 ? c->animB->GetNodeForObject(iObjeto) : nullptr;
    Vector3 p2;
    Quaternion q2;
    if (!before || !before->SamplePosRot(&p2, &q2, c->frameB, c->fracB)) return true;
    // A straight blend from A to B: with w = 0.25, x values of 2 and 10 give 0.75 * 2 + 0.25 * 10
    // = 4.
    p.Set((1 - w) * p.x + w * p2.x, (1 - w) * p.y + w * p2.y, (1 - w) * p.z + w * p2.z);
    const int mode = gvR_NodeSlerp2.value;
    // Mode 2 takes this branch for all nodes, mode 1 only for those flagged NODO_SLERP2. Both
    // rotations are reduced to offsets from the rest rotation, blended, and the rest rotation is
    // multiplied back on. A true answer from the slerp only adds a log line; the blended value is
    // used either way.
    if (mode == 2 || (mode == 1 && HasFlag(NODO_SLERP2))) {
      const Quaternion restInverse = Inverse(rot);
      Quaternion blended;
      if (quat_slerp_limited(blended, Product(q, restInverse), Product(q2, restInverse), w))
        CEngineLog::Debug1("node: %s", Name());
      q = Product(blended, rot);
    } else {
      quat_slerp(q, q, q2, w);
    }
    return true;
  }
  return false;
}

// An instance's private copy goes before the shared object. Their classes must agree because
// Render chooses its casts by the class of the shared one.
Obj3D* Nodo3D::ObjectFor(NodoR* nodoR) {
  if (nodoR && nodoR->obj3D) {
    Check(obj3D && nodoR->obj3D->obtClase() == obj3D->obtClase());
    return nodoR->obj3D;
  }
  return obj3D;
}

void Nodo3D::UpdateTransform(NodoR* nodoR) {
  // Such a node keeps the world matrix it has, and its object is not updated either.
  if (HasFlag(NODO_NO_TRANS)) return;
  // These passes reuse the matrix of an earlier update. It is copied back from the instance
  // because the node is shared, and another instance may have overwritten its world since.
  if (((StencilPass == 2 || StencilPass == 3) && gvR_SkipTrans2.value) || gvR_SkipTrans.value) {
    if (nodoR) world = nodoR->world;
    return;
  }
  // EvalLODXRef runs this method on the main model's node instead and fills in the matrices and
  // frame number itself, so nothing is left to do here.
  if (nodoR && iNodeXRef >= 0) {
    nodoR->EvalLODXRef();
    return;
  }
  ++RenderStats.counters[kStatNodeTransforms];
  Vector3 p = pos;
  Quaternion q = rot;
  // With NODO_NO_ANIMPOS the track supplies the rotation only, and the position returns to rest.
  if (AnimatedPose(p, q) && HasFlag(NODO_NO_ANIMPOS)) p = pos;
  // Mode 1 turns the local rotation before the parent comes in, with A in front of it and B
  // behind; modes 2 to 5 change the finished world matrix further down. An identity spec (0x2)
  // would leave q as it is, so its product is skipped.
  if (nodoR && nodoR->nodeRot && nodoR->nodeRot->mode == 1) {
    NodeRot& r = *nodoR->nodeRot;
    const Quaternion a = r.A.GetQuat(), b = r.B.GetQuat();
    if (!(r.A.flags & 0x2)) q = Product(a, q);
    if (!(r.B.flags & 0x2)) q = Product(q, b);
  }
  Matrix4 local;
  quat_to_matrix_conj(local, q);
  local.m[3][0] = p.x;
  local.m[3][1] = p.y;
  local.m[3][2] = p.z;
  // Translation sits in the fourth row, hence the order local, then parent. A node without a
  // parent hangs from the model matrix of the render context, if there is one.
  if (padre)
    matrix_multiply(world, local, padre->world);
  else if (escena && escena->rc)
    matrix_multiply(world, local, escena->rc->matModelo);
  else
    world = local;
  // The order matters: the rotation override and the effect change world first, so that the
  // instance's copy and its skin matrix contain both.
  if (nodoR) {
    if (nodoR->nodeRot && nodoR->nodeRot->mode >= 2 && nodoR->nodeRot->mode <= 5) ApplyRotationMode(nodoR);
    if (HasFlag(NODO_EFFECT) && !gvR_SkipNodeFX.value) nodoR->ApplyNodeFX(world);
    nodoR->world = world;
    matrix_multiply(nodoR->skin, bindInverse, world);
  }
  if (Obj3D* obj = ObjectFor(nodoR)) obj->Update(nodoR);
  if (nodoR) nodoR->LastFrame3D = EngineTime.frame;
}

void Nodo3D::ApplyRotationMode(NodoR* nodoR) {
  NodeRot& r = *nodoR->nodeRot;
  // Mode 2 takes A afresh from the model's rotation on each call. Flag 0x1 forces GetQuat to
  // rebuild, and GetQuat negates the angles again, so the quaternion comes from the model's own
  // angles. For a model without rotation the flags are 0x3, which yields the identity.
  if (r.mode == 2) {
    const Vector3 turn = nodoR->ModelAngles();
    r.A.angles.Set(-turn.x, -turn.y, -turn.z);
    r.A.flags = 0x1 | (turn.x == 0 && turn.y == 0 && turn.z == 0 ? 0x2 : 0);
  }
  const Quaternion a = r.A.GetQuat(), b = r.B.GetQuat();
  Matrix4 m;
  switch (r.mode) {
  // Applies B as seen from the model's orientation, A * B * inverse A; if B is the identity,
  // nothing turns. The translation is cleared for the product and put back afterwards, so the node
  // turns in place.
  case 2: {
    Matrix4 turn = world;
    turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0;
    quat_to_matrix_conj(m, Product(Product(a, b), Inverse(a)));
    matrix_multiply(m, turn, m);
    for (int j = 0; j < 3; ++j) m.m[3][j] = world.m[3][j];
    world = m;
    break;
  }
  // Replaces the whole rotation: what animation and parent contributed is dropped, and only the
  // position remains.
  case 3: world = RotationAt(Product(restWorldRot, b), world); break;
  // Here m stands to the left of world, so the turn happens in the node's own space, before its
  // world transform.
  case 4:
    quat_to_matrix_conj(m, Product(Product(restWorldRot, a), Inverse(restWorldRot)));
    matrix_multiply(world, m, world);
    break;
  // Works on the angles of the world matrix, not on quaternions. With A's angles all 4 and world
  // angles all 10, the values passed on are -6, -14 and -14.
  case 5: {
    Vector3 e;
    matrix_get_angles(e, world);
    Quaternion turn;
    quat_from_euler(turn, -(e.x - r.A.angles.x), -(e.y + r.A.angles.y), -(e.z + r.A.angles.z));
    world = RotationAt(turn, world);
    break;
  }
  }
}

// A bound of zero is switched off; 5 and 9 let iObjeto 5 to 9 through. An unnamed node fails as
// soon as a name filter is set.
bool Nodo3D::PassesDebugView() const {
  if (gvR_ShowLBoxMin.value && iObjeto < gvR_ShowLBoxMin.value) return false;
  if (gvR_ShowLBoxMax.value && iObjeto > gvR_ShowLBoxMax.value) return false;
  const char* filter = gvR_ShowLBoxName.Str();
  return !*filter || (Nombre.Get() && match_wildcard_nocase(filter, Nombre.Get()));
}

void Nodo3D::Render(Direct3DDevice8* device, NodoR* nodoR) {
  if (bEngineDedicated || (gvR_ShowLocalBox.value && !PassesDebugView()) || gvR_SkipNodes.value) return;
  if (HasFlag(NODO_HIDDEN | NODO_NO_RENDER)) return;
  // Counted before the pass filters below, so nodes that those reject are included.
  ++RenderStats.counters[kStatNodesRendered];
  // Pass 100 draws just the nodes flagged NODO_DUDV_PASS, and no other pass draws them.
  if ((StencilPass == 100) != HasFlag(NODO_DUDV_PASS)) return;
  const unsigned clase = clase_obj3D() & CLASE_OBJ3D_BITS;
  if (StencilPass == 3) {
    // Pass 3 is left to nodes that refuse shadows and to the late classes; RenderFilter has no say
    // in it.
    if (!HasFlag(NODO_NO_RCVSHADOWS) && !(clase & CLASE_OBJ3D_LATE_BITS)) return;
  } else {
    if (clase & RenderFilter.classMask) return;
    const bool hasFlag = (flags & RenderFilter.flagMask) != 0;
    // Mode 1 keeps nodes with at least one of the mask's flags; any other mode keeps those with
    // none.
    if (RenderFilter.mode == 1 ? !hasFlag : hasFlag) return;
  }
  unsigned char v = 0;
  const bool animated = !gvR_SkipAnimVis.value && AnimatedVisibility(&v);
  const unsigned full = clase_obj3D();
  // Flares and particle systems vanish only at 2 or below, other objects below 128. At v = 100 a
  // mesh is skipped, a flare is drawn at about 0.39 intensity, and a particle system is drawn
  // without emitting.
  if (animated && (full == CLASE_OBJ3D_FLARE || full == CLASE_OBJ3D_SISTPART ? v <= 2 : v < 128)) return;
  Obj3D* obj = ObjectFor(nodoR);
  if (!obj) return;
  // The visibility track dims a flare and switches a particle system's
  // emission.
  if (animated && full == CLASE_OBJ3D_FLARE) {
    if (auto* flare = dynamic_cast<Flare*>(obj)) flare->intensity = static_cast<float>(v) / 255.0f;
  }
  if (animated && full == CLASE_OBJ3D_SISTPART) {
    auto* system = dynamic_cast<SistPart*>(obj);
    if (system && system->typeFound) system->emitting = v >= 128;
  }
  // The matrix comes from the shared node, not from nodoR, so the last UpdateTransform must have
  // been for this same instance.
  RenderSetWorld(world, true);
  obj->Render(device, nodoR);
}

bool Nodo3D::GetBoundingBox(Matrix4* matrix, BoundingBox* box, bool recalc) {
  bool skinned = false;
  switch (clase_obj3D()) {
  case CLASE_OBJ3D_MALLATRI: static_cast<MallaTri*>(obj3D)->GetBBox(box, recalc); break;
  case CLASE_OBJ3D_MALLAD3D: {
    MallaD3D* mesh = static_cast<MallaD3D*>(obj3D);
    mesh->GetBBox(box, recalc);
    skinned = mesh->pSkin != nullptr;
    break;
  }
  default: return false;
  }
  if (matrix) {
    // Vertices of a skinned mesh are stored in the bind pose, so they need the same product that
    // UpdateTransform stores as the skin matrix.
    if (skinned)
      matrix_multiply(*matrix, bindInverse, world);
    else
      *matrix = world;
  }
  // A mesh of a model file may be flat to a point, or hold no numbers: its
  // box counts for nothing.
  if (!(box->min.x <= box->max.x && box->min.y <= box->max.y && box->min.z <= box->max.z) ||
      Vector3::Equal(box->min, box->max)) {
    CEngineLog::Error("ERROR: '%s': the mesh has no box (bbox->Min != bbox->Max); it is left out of its scene's",
                      Name());
    // The box and matrix have already been written by now, so callers must go by the answer, not
    // by their contents.
    return false;
  }
  return true;
}
