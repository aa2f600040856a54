/*
 * Manages a chain of device meshes linked through sig: node references, triangle filling, bounding
 * boxes, device buffers and destruction. Vertices and triangles must be in place before
 * CreateDeviceObjects, which builds each mesh's buffers from them; the arrays stay in memory, so
 * buffers can be released and built again. Update selects the vertex animation for a NodoR, and
 * Render passes the whole chain to the render queue. Calls that walk the chain start at the mesh
 * they are called on, so they are normally made on the first one.
 */
#include "game/engine3d/scene/MallaD3D.h"

#include "game/engine3d/anim/AnimNodo.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderQueues.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"
#include "platform/device/Device.h"

#include <vector>

MallaD3D::~MallaD3D() {
  if (pVertVB || pVertIB) {
    if (!_pd3dDevice) eng_assert_fail("g_pD3DApp && g_pD3DApp->m_pd3dDevice", __FILE__, __LINE__);
    ReleaseDeviceObjects(_pd3dDevice);
  }
  // A borrowed skin belongs to the first mesh of the chain; dropping the pointer here keeps the
  // MemFree below from freeing it twice.
  if (bSkinRef) pSkin = nullptr;
  if (nodo) Nodo3D::Release(nodo);
  nodo = nullptr;
  // The chain goes one mesh at a time, however long it is.
  for (MallaD3D* next = sig; next;) {
    MallaD3D* after = next->sig;
    // Unlinking before the delete stops the destructor from recursing down the chain.
    next->sig = nullptr;
    delete next;
    next = after;
  }
  sig = nullptr;
  MemFree(pTri);
  MemFree(vert_orig);
  MemFree(pSegmentos);
  MemFree(pTriSeg);
  MemFree(pVertOrig);
  MemFree(pTriFlags);
  MemFree(pSkin);
}

void MallaD3D::Update(NodoR* nodoR) {
  // The vertex animation of the node on channel 3, else channel 2.
  const AnimVert* eva = nullptr;
  int channel = 3;
  for (; channel >= 2 && !eva; --channel) {
    const AnimNodo* a = nodo ? nodo->AnimOfChannel(channel) : nullptr;
    eva = a ? a->EVA : nullptr;
  }
  // The loop steps once more after a hit, so this restores the channel: found on 3, it leaves with
  // 2 and returns to 3.
  ++channel;
  if (!eva) {
    if (nodoR) nodoR->EVA = nullptr;
    return;
  }
  CheckText(nodoR, "!EVA || nodoR");
  nodoR->EVA = eva;
  nodoR->evaCanal = static_cast<unsigned short>(channel);
  nodoR->evaFrame = static_cast<unsigned short>(nodo->ChannelState(channel)->frameA);
  const CModelo* model = nodoR->modelo;
  // With both morph values of the channel at zero the animation has no effect, so the mesh is
  // drawn from its own vertices.
  if (model && static_cast<unsigned>(channel) < static_cast<unsigned>(model->nCanales) &&
      model->canales[channel].morph == 0 && model->canales[channel].prevMorph == 0)
    nodoR->EVA = nullptr;
  CheckText(!sig, "!sig");
}

void MallaD3D::Render(Direct3DDevice8*, NodoR* nodoR) { queue_mesh_chain(this, nodoR); }

HRESULT MallaD3D::CreateDeviceObjects(Direct3DDevice8*) {
  HRESULT result = S_OK;
  for (MallaD3D* m = this; m; m = m->sig) {
    if (m->numVert() == 0 || m->nTri == 0) {
      // An empty first mesh makes the result E_FAIL, yet the later meshes still get their buffers;
      // an empty later mesh is just skipped.
      if (m == this) result = E_FAIL;
      continue;
    }
    if (!_pd3dDevice) eng_assert_fail("g_pD3DApp", __FILE__, __LINE__);
    m->ReleaseOwnBuffers();
    if (Render_crear_VB(&m->pVertVB, &m->Vert, false) != S_OK)
      eng_assert_fail("Render_crear_VB( &pVertVB, Vert ) == S_OK", __FILE__, __LINE__);
    if (Render_crear_IB(&m->pVertIB, m->pTri->v, m->nTri, false) != S_OK)
      eng_assert_fail("Render_crear_IB( &pVertIB, pTri->v, nTri ) == S_OK", __FILE__, __LINE__);
  }
  return result;
}

void MallaD3D::ReleaseDeviceObjects(Direct3DDevice8*) {
  for (MallaD3D* m = this; m; m = m->sig) m->ReleaseOwnBuffers();
}

void MallaD3D::ReleaseOwnBuffers() {
  if (pVertVB) pVertVB->Release();
  if (pVertIB) pVertIB->Release();
  pVertVB = nullptr;
  pVertIB = nullptr;
}

void MallaD3D::SetNode(Nodo3D* node) {
  for (MallaD3D* m = this; m; m = m->sig) {
    // The new reference is taken before the old one is dropped, so setting the same node again
    // cannot bring its count to zero.
    if (node) ++node->Refs;
    if (m->nodo) Nodo3D::Release(m->nodo);
    m->nodo = node;
  }
}

void MallaD3D::AllocTri(int count) {
  ENG_CHECK(count > 0);
  ENG_CHECK(!pTri);
  pTri = static_cast<TriD3D*>(MemAlloc(sizeof(TriD3D) * static_cast<size_t>(count)));
  nTri = count;
}

void MallaD3D::SetTri(int i, WORD a, WORD b, WORD c) {
  // The unsigned comparison also rejects negative indices, as -1 becomes 4294967295.
  if (static_cast<unsigned>(i) >= static_cast<unsigned>(nTri)) eng_assert_fail("(dword)iTri < (dword)nTri", __FILE__, __LINE__);
  ENG_CHECK(pTri);
  pTri[i] = {{a, b, c}};
}

Vector3 MallaD3D::GetTriNormal(int i) {
  const TriD3D& t = pTri[i];
  const Vector3 p0 = *Vert.GetPosition(t.v[0]), p1 = *Vert.GetPosition(t.v[1]), p2 = *Vert.GetPosition(t.v[2]);
  Vector3 e1, e2, n;
  // Both edges start at corner 0, so swapping corners 1 and 2 reverses the normal.
  e1.Sub(p1, p0);
  e2.Sub(p2, p0);
  n.Cross(e1, e2);
  return n.Normalize(n);
}

void MallaD3D::CalcBoxes() {
  std::vector<MallaD3D*> chain;
  for (MallaD3D* m = this; m; m = m->sig) chain.push_back(m);
  // From the end, so that each mesh unites its own box with the rest's.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    MallaD3D* m = *it;
    m->Vert.CalcBBox(&m->Caja, true);
    m->Centro.Add(m->Caja.min, m->Caja.max);
    m->Centro.Scale(m->Centro, 0.5f);
    // Only the centre of a skinned mesh goes through the node's inverse bind matrix; Caja stays in
    // vertex space.
    if (m->pSkin && m->nodo) transform_coord(m->Centro, m->Centro, m->nodo->bindInverse);
    m->CajaTotal = m->Caja;
    // For a chain A, B, C, the total of C is its own box, B adds C's total, and A ends up covering
    // all three.
    if (m->sig) {
      m->CajaTotal.min.Min(m->CajaTotal.min, m->sig->CajaTotal.min);
      m->CajaTotal.max.Max(m->CajaTotal.max, m->sig->CajaTotal.max);
    }
  }
}

void MallaD3D::GetBBox(BoundingBox* box, bool recalc) {
  // Without recalc the stored total is returned, which does not reflect vertices changed since the
  // last CalcBoxes.
  if (recalc) CalcBoxes();
  *box = CajaTotal;
}
