/*
 * Owns a model's nodes in a doubly linked list and runs the transform and draw passes over them.
 * Links count as references, so adding, removing and deleting nodes must keep the counts and the
 * back pointer to the scene in step. Each pass follows the context's node table if there is one,
 * else the whole list, and publishes the context in rc only while it runs.
 */
#include "game/engine3d/scene/Escena.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderCtx.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/NodeFX.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"

CEscena::CEscena() = default;

CEscena::~CEscena() {
  const unsigned address = static_cast<unsigned>(reinterpret_cast<uintptr_t>(this));
  eng_debug_printf("\n> Escena::~Escena(): '%s' (%08Xh)", Name(), address);
  rc = nullptr;
  CEngineLog::Detail(" Scene deleted: %s", Name());
  ReleaseMaterials();
  DeleteAllNodes();
  delete animM3D;
  delete FileINI;
  delete particleINI;
  delete CollideMesh;
  animM3D = nullptr;
  FileINI = particleINI = nullptr;
  CollideMesh = nullptr;
  eng_debug_printf("\n< Escena::~Escena(): '%s' (%08Xh)", Name(), address);
  Check(!Refs);
}

void CEscena::Release() {
  // A new scene starts at 0 references, so its holder must call AddRef before this can bring the
  // count back to 0.
  if (--Refs == 0) delete this;
}

void CEscena::SetFirst(Nodo3D* nodo) {
  // The new node is counted before the old one is dropped. The drop is a bare decrement and never
  // deletes the node.
  if (nodo) ++nodo->Refs;
  if (primero) --primero->Refs;
  primero = nodo;
}

void CEscena::AddNode(Nodo3D* nodo) {
  // The node must be in no list yet; it goes to the tail, which keeps parents first if they are
  // added first.
  Check(nodo && !nodo->sig && !nodo->ant && !nodo->escena);
  nodo->escena = this;
  if (!primero) {
    SetFirst(nodo);
    return;
  }
  Nodo3D* last = primero;
  while (last->sig) last = last->sig;
  last->SetSig(nodo);
  nodo->SetAnt(last);
}

void CEscena::RemoveNode(Nodo3D* nodo) {
  Check(nodo && nodo->escena == this);
  // Exactly one side may be true: the first node has no predecessor, and every other node has one.
  Check((!nodo->ant) ^ (nodo != primero));
  // Must come before Unlink, while sig still names the successor.
  if (nodo == primero) SetFirst(nodo->sig);
  nodo->escena = nullptr;
  nodo->Unlink();
}

void CEscena::DeleteAllNodes() {
  // First strips every node while the list is whole, cutting the parent links between nodes; the
  // second loop then empties the list from its head.
  for (Nodo3D* n = primero; n; n = n->sig) {
    delete n->nodeFX;
    n->nodeFX = nullptr;
    n->DeleteObj3D();
    n->SetParent(nullptr);
    delete n->UserProp;
    n->UserProp = nullptr;
  }
  while (primero) {
    Nodo3D* n = primero;
    // Keeps n alive while RemoveNode drops the list's references; Release below gives this one
    // back.
    ++n->Refs;
    RemoveNode(n);
    Nodo3D::Release(n);
  }
}

Nodo3D* CEscena::FindNode(const char* name) {
  Check(primero);
  return primero->buscar_nodo(name, true);
}

Nodo3D* CEscena::FindNodeByIndex(int iObjeto) {
  for (Nodo3D* n = primero; n; n = n->sig)
    if (n->iObjeto == iObjeto) return n;
  return nullptr;
}

Nodo3D* CEscena::NextNodeOfClass(Nodo3D* after, unsigned clase) {
  // Passing each result back in as `after` visits every match once, as CountNodesOfClass does.
  for (Nodo3D* n = after ? after->sig : primero; n; n = n->sig)
    if (clase == CLASE_OBJ3D_NOVALIDA || n->clase_obj3D() == clase) return n;
  return nullptr;
}

int CEscena::CountNodes() { return CountNodesOfClass(CLASE_OBJ3D_NOVALIDA); }

int CEscena::CountNodesOfClass(unsigned clase) {
  int count = 0;
  for (Nodo3D* n = NextNodeOfClass(nullptr, clase); n; n = NextNodeOfClass(n, clase)) ++count;
  return count;
}

void CEscena::ResetNodeOrder(unsigned value) {
  for (Nodo3D* n = primero; n; n = n->sig) n->scratch = value;
}

void CEscena::TransformNodes(RenderCtx* ctx) {
  rc = ctx;
  if (!ctx->tabNodoR) {
    for (Nodo3D* n = primero; n; n = n->sig) n->UpdateTransform(nullptr);
  } else {
    TabNodoR* table = ctx->tabNodoR;
    for (int i = 0; i < table->n; ++i) {
      Nodo3D* n = table->p[i].Nodo;
      // A node with this flag ends the pass instead of being skipped, so table entries behind it
      // are not transformed.
      if (n->HasFlag(NODO_NO_TABNODOR)) break;
      n->UpdateTransform(&table->p[i]);
    }
  }
  rc = nullptr;
}

void CEscena::DrawNodes(bool late) {
  for (Nodo3D* n = primero; n; n = n->sig)
    if (((n->clase_obj3D() & CLASE_OBJ3D_LATE_BITS) != 0) == late) n->Render(_pd3dDevice, nullptr);
}

void CEscena::RenderNodes(RenderCtx* ctx) {
  rc = ctx;
  if (!ctx->tabNodoR) {
    // Two walks draw the objects with late class bits after all others. A table is drawn in its
    // own order instead.
    DrawNodes(false);
    DrawNodes(true);
  } else {
    TabNodoR* table = ctx->tabNodoR;
    for (int i = 0; i < table->n; ++i) {
      Nodo3D* n = table->p[i].Nodo;
      if (n->HasFlag(NODO_NO_TABNODOR)) break;
      n->Render(_pd3dDevice, &table->p[i]);
    }
  }
  rc = nullptr;
}

void CEscena::TransformAllNodes() {
  for (Nodo3D* n = primero; n; n = n->sig) n->UpdateTransform(nullptr);
}

// Both device walks cover the whole list, whatever a render table holds, and pass over nodes
// without an object.
void CEscena::CreateDeviceObjects(Direct3DDevice8* device) {
  for (Nodo3D* n = primero; n; n = n->sig)
    if (n->obj3D) n->obj3D->CreateDeviceObjects(device);
}

void CEscena::ReleaseDeviceObjects(Direct3DDevice8* device) {
  for (Nodo3D* n = primero; n; n = n->sig)
    if (n->obj3D) n->obj3D->ReleaseDeviceObjects(device);
}
