/*
 * Computes new vertices on the CPU for skinned, vertex-animated and parent-blended meshes, draws
 * them and feeds stencil shadows. render_animated_mesh picks the path; each path asks Begin for
 * vertex slots, fills them and passes the target to Finish, which unlocks, draws and moves the
 * cursor on. The paths share one dynamic buffer with its cursor, plus a heap array for meshes that
 * cannot go there, so one mesh has to be finished before the next begins. For shadows, the moved
 * positions also go to the chain head's pVertOrig, from which triangle planes are rebuilt before
 * StencilAddMesh gets the head.
 */
#include "game/engine3d/render/RenderAnimated.h"

#include "game/engine3d/anim/AnimVert.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "platform/device/Device.h"

#include <vector>

// At 0, skinned meshes are drawn rigidly under the node's skin matrix and add no stencil shadow.
GVarInt gvR_UseSkin("R_UseSkin", 0, 1, "Use skinning (0/1)");
GVarInt gvR_ShowSkin("R_ShowSkin", 0, 0, "Show skinning (0/1)");
// At 0, these meshes are drawn at rest under the world matrix already set, again without a stencil
// shadow.
GVarInt gvR_UseEVA("R_UseEVA", 0, 1, "Use vertex anim. (0/1)");
GVarInt gvR_ShowEVA("R_ShowEVA", 0, 0, "Show vertex anim. (0/1)");

namespace {

constexpr DWORD kFvfTex1 = 0x112;
constexpr UINT kStride = sizeof(VerticeTEX1);
static_assert(kStride == 32);

Direct3DVertexBuffer8* gAnimVB = nullptr;
// First free slot of gAnimVB, counted in vertices rather than bytes.
int gAnimCursor = 0;
// Meshes too large for the shared buffer are drawn from this memory.
std::vector<VerticeTEX1> gLargeMesh;

// Where the n vertices of one mesh go this frame.
struct AnimTarget {
  VerticeTEX1* v = nullptr;
  // First slot of the mesh in the shared buffer. The draw adds it to each index, so the mesh's own
  // index buffer works wherever the vertices land.
  int base = 0;
  bool inBuffer = false;
};

// After a true answer the caller must reach Finish, as the shared buffer may still be locked. The
// heap pointer holds only until the next Begin, whose resize may move the array.
bool Begin(int n, AnimTarget& t) {
  if (n < MAX_VERT_VB && gAnimVB) {
    DWORD flags = D3DLOCK_NOOVERWRITE;
    // With the cursor at 4000, a mesh of 96 vertices ends exactly at 4096 and still fits; one of
    // 200 would reach 4200, so it restarts at 0. The discard gives fresh memory, while
    // no-overwrite promises the driver that slots used by earlier draws stay untouched.
    if (gAnimCursor + n > MAX_VERT_VB) {
      gAnimCursor = 0;
      flags = D3DLOCK_DISCARD;
    }
    BYTE* p = nullptr;
    if (FAILED(gAnimVB->Lock(gAnimCursor * kStride, n * kStride, &p, flags)) || !p) return false;
    t = {reinterpret_cast<VerticeTEX1*>(p), gAnimCursor, true};
    return true;
  }
  gLargeMesh.resize(static_cast<size_t>(n));
  t = {gLargeMesh.data(), 0, false};
  return true;
}

// Runs with draw false too, for a mesh that is computed only for its shadow: the lock still has to
// be closed and the slots still count as used.
HRESULT Finish(MallaD3D* mesh, const AnimTarget& t, bool draw) {
  const int n = mesh->numVert();
  HRESULT r = S_OK;
  if (t.inBuffer) {
    // Direct3D needs the buffer unlocked before it can draw from it.
    gAnimVB->Unlock();
    if (draw) {
      CheckText(mesh->pVertIB, "malla->pVertIB");
      _pd3dDevice->SetVertexShader(kFvfTex1);
      _pd3dDevice->SetStreamSource(0, gAnimVB, kStride);
      _pd3dDevice->SetIndices(mesh->pVertIB, t.base);
      r = _pd3dDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, n, 0, mesh->nTri);
    }
    // Advances only after the draw has used t.base, and by the full n, so the next no-overwrite
    // lock starts behind these vertices.
    gAnimCursor += n;
  } else if (draw) {
    _pd3dDevice->SetVertexShader(kFvfTex1);
    r = _pd3dDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, n, mesh->nTri, mesh->pTri, D3DFMT_INDEX16, t.v,
                                           kStride);
  }
  if (draw) {
    gRenderCounters.triangles += mesh->nTri;
    gRenderCounters.vertices += n;
  }
  return r;
}

// A shadow-only model is still computed when its shadow is wanted, but its triangles are not
// drawn.
bool Drawn(const NodoR* nodoR) { return !nodoR->modelo || nodoR->modelo->visibility != MODEL_SHADOW_ONLY; }

// The first mesh of the chain, which carries the shadow data.
MallaD3D* ChainHead(MallaD3D* mesh) {
  Obj3D* head = mesh->nodo ? mesh->nodo->obj3D : nullptr;
  if (!head || head->obtClase() != CLASE_OBJ3D_MALLAD3D) eng_assert_fail("devNULL", __FILE__, __LINE__);
  return static_cast<MallaD3D*>(head);
}

// The triangle planes of one mesh of the chain from the new source positions.
void UpdatePlanes(MallaD3D* head, MallaD3D* mesh) {
  // The planes of the whole chain lie in one array on the head. A mesh owns the range from its own
  // iTriSeg up to that of the next mesh, or up to nTriSeg for the last one.
  const int end = mesh->sig ? mesh->sig->iTriSeg : head->nTriSeg;
  for (int t = mesh->iTriSeg; t < end && t - mesh->iTriSeg < mesh->nTri; ++t) {
    const TriD3D& tri = mesh->pTri[t - mesh->iTriSeg];
    // Triangles index the mesh's device vertices; vert_orig leads from there to the source vertex
    // whose position the head keeps.
    const Vector3& p0 = head->pVertOrig[mesh->vert_orig[tri.v[0]]];
    const Vector3& p1 = head->pVertOrig[mesh->vert_orig[tri.v[1]]];
    const Vector3& p2 = head->pVertOrig[mesh->vert_orig[tri.v[2]]];
    Vector3 a, b;
    a.Sub(p1, p0);
    b.Sub(p2, p0);
    head->pTriSeg[t].normal.Cross(a, b);
    // Makes normal·p + d zero on the plane. For (0,0,2), (1,0,2), (0,1,2) the normal is (0,0,1)
    // and d is -2. The normal keeps the length of the cross product, as it is not normalised.
    head->pTriSeg[t].d = -Vector3::Dot(head->pTriSeg[t].normal, p0);
  }
}

// Without pVertOrig on the head there is nowhere to keep moved positions, so no shadow is built.
bool ShadowOf(const MallaD3D* head) { return StencilPass == 1 && head->pVertOrig; }

void PrepareShadow(MallaD3D* head) {
  CheckText(!head->nodo->HasFlag(NODO_NO_CASTSHADOWS), "!MallaPral->obtNodo()->flags.ObtFlag( NODO_NO_CASTSHADOWS )");
  if (!head->pTriSeg) eng_assert_fail("MallaPral->pTriSeg", __FILE__, __LINE__);
}

// Drawn from the mesh's own buffers, as it stands.
HRESULT DrawRigid(MallaD3D* mesh, const Matrix4* world) {
  // A null world keeps the matrix that is already set on the device.
  CheckText(mesh->pVertVB, "malla->pVertVB");
  if (world) RenderSetWorldNow(*world);
  return RenderIndexedVB(mesh->pVertVB, mesh->pVertIB, mesh->Vert, mesh->nTri);
}

// Skin matrices are affine (rigid bone transforms and their bind inverse):
// points need no projective divide. Inline, as this runs per vertex and bone.
inline void AddAffine(Vector3& pos, Vector3& normal, const Vector3& p, const Vector3& n, const Matrix4& m, float w) {
  // Adds one bone's share to the running sums, so the caller has to start from zero. Points are
  // row vectors with the translation in row 3; normals leave that row out.
  pos.x += w * (p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0]);
  pos.y += w * (p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1]);
  pos.z += w * (p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
  normal.x += w * (n.x * m.m[0][0] + n.y * m.m[1][0] + n.z * m.m[2][0]);
  normal.y += w * (n.x * m.m[0][1] + n.y * m.m[1][1] + n.z * m.m[2][1]);
  normal.z += w * (n.x * m.m[0][2] + n.y * m.m[1][2] + n.z * m.m[2][2]);
}

bool SourceIndexOk(const MallaD3D* mesh, int i, int limit) { return mesh->vert_orig[i] < limit; }

} // namespace

HRESULT EVA_crear_VB() {
  CheckText(_pd3dDevice, "_pd3dDevice");
  // Frees an earlier buffer first, so calling this again does not leak it.
  EVA_release_VB();
  gAnimCursor = 0;
  if (FAILED(_pd3dDevice->CreateVertexBuffer(MAX_VERT_VB * kStride, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvfTex1,
                                             D3DPOOL_DEFAULT, &gAnimVB))) {
    // With a null buffer Begin falls back to the heap array, so meshes can still be drawn after a
    // failure here.
    gAnimVB = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT EVA_release_VB() {
  if (gAnimVB) gAnimVB->Release();
  gAnimVB = nullptr;
  gAnimCursor = 0;
  return S_OK;
}

int eva_vb_cursor() { return gAnimCursor; }

// Weights are used as stored, without being normalised: bones that put x at 4 and 8 with weights
// 0.75 and 0.25 give 5. The caller must provide room for numVert() vertices in out.
void skin_vertices(MallaD3D* mesh, const TabNodoR& bones, VerticeTEX1* out, Vector3* vertOrig, int nVertOrig) {
  const int n = mesh->numVert();
  const VerticeTEX1* src = mesh->Vert.VertTEX1(0);
  for (int i = 0; i < n; ++i) {
    VerticeTEX1 v{{0, 0, 0}, {0, 0, 0}, src[i].tex};
    const int source = mesh->vert_orig[i];
    // A vertex whose source has no skin entry keeps the zero position and normal.
    if (source < mesh->nSkin) {
      const SkinEntry& s = mesh->pSkin[source];
      for (int k = 0; k < s.nBones && k < SKIN_MAX_BONES; ++k) {
        // A bone outside the model's table moves nothing.
        if (s.bone[k] >= bones.n) continue;
        AddAffine(v.pos, v.normal, src[i].pos, src[i].normal, bones.p[s.bone[k]].skin, s.weight[k]);
      }
    }
    out[i] = v;
    // Several device vertices may share one source vertex; the last one written decides its
    // position.
    if (vertOrig && source < nVertOrig) vertOrig[source] = v.pos;
  }
}

HRESULT render_skinned_mesh(MallaD3D* mesh, NodoR* nodoR) {
  CheckText(mesh && nodoR, "malla && nodoR");
  CheckText(mesh->pSkin && mesh->vert_orig, "malla->pSkin && malla->vert_orig");
  if (mesh->Vert.obt_frmt() != VERT_TEX1) eng_assert_fail("malla->Vert.obt_frmt() == VERT_TEX1", __FILE__, __LINE__);
  CModelo* model = nodoR->modelo;
  CheckText(model && model->tabNodoR, "Modelo && Modelo->TabNodoR");
  MallaD3D* head = ChainHead(mesh);
  const bool draw = Drawn(nodoR), shadow = ShadowOf(head);
  // Leaves before Begin, so a mesh with nothing to show takes no buffer space.
  if (!draw && !shadow) return S_OK;
  if (!gvR_UseSkin.value) return draw ? DrawRigid(mesh, &nodoR->skin) : S_OK;
  const int n = mesh->numVert();
  AnimTarget t;
  if (!Begin(n, t)) return E_FAIL;
  // The skin matrices already lead to world space, so a further world matrix would move the mesh
  // twice.
  RenderSetWorldNow(kIdentityMatrix);
  // This pair marks the mesh as done for this instance and frame. The chain test below relies on
  // it, and it needs the instance too because several instances can share a mesh.
  mesh->pNodoRSkin = nodoR;
  mesh->iFrameSkin = EngineTime.frame;
  skin_vertices(mesh, *model->tabNodoR, t.v, shadow ? head->pVertOrig : nullptr, head->nVertOrig);
  // Draws each vertex's normal as a line, coloured by the low two bits of its bone count.
  if (gvR_ShowSkin.value) {
    static constexpr D3DCOLOR kByCount[4] = {0xFF00FF, 0x00FF00, 0x0000FF, 0xFF0000};
    for (int i = 0; i < n; ++i) {
      const int source = mesh->vert_orig[i];
      Vector3 tip;
      tip.Add(t.v[i].pos, t.v[i].normal);
      RenderLine3D(t.v[i].pos, tip, kByCount[source < mesh->nSkin ? mesh->pSkin[source].nBones & 3 : 0]);
    }
  }
  const HRESULT r = Finish(mesh, t, draw);
  if (shadow) {
    PrepareShadow(head);
    // Must follow skin_vertices, which has just refreshed the source positions that the planes are
    // built from.
    UpdatePlanes(head, mesh);
    bool chainDone = true;
    // The meshes of a chain arrive in separate calls, but the shadow needs all their planes. In a
    // chain of three, the first two calls find an unmarked mesh and the third hands over the head.
    for (const MallaD3D* m = head; m; m = m->sig) chainDone &= m->iFrameSkin == EngineTime.frame && m->pNodoRSkin == nodoR;
    if (chainDone) StencilAddMesh(head, nodoR);
  }
  return r;
}

// Works in the mesh's own space and leaves the world matrix alone, unlike the other two paths.
HRESULT render_eva_mesh(MallaD3D* mesh, NodoR* nodoR, const AnimVert* eva) {
  CheckText(eva && eva->AnimV, "EVA->AnimV");
  CheckText(mesh->vert_orig, "malla->vert_orig");
  MallaD3D* head = ChainHead(mesh);
  // This path takes single-mesh chains only, so the shadow can be handed over without waiting for
  // other meshes.
  CheckText(!head->sig, "!MallaPral->sig");
  const bool draw = Drawn(nodoR), shadow = ShadowOf(head);
  if (!draw && !shadow) return S_OK;
  if (!gvR_UseEVA.value) return draw ? DrawRigid(mesh, nullptr) : S_OK;
  CModelo* model = nodoR->modelo;
  const unsigned ch = nodoR->evaCanal;
  // The cast to unsigned turns a negative channel count into a huge one, so ch is compared as
  // unsigned on both sides.
  if (!model || ch >= static_cast<unsigned>(model->nCanales)) eng_assert_fail("p && (dword)i<(dword)n", __FILE__, __LINE__);
  const CanalModelo& channel = model->canales[ch];
  const float b = channel.blend;
  // Smoothstep: starts and ends gently, with 0 and 1 kept. A blend of 0.25 becomes 0.0625 * 2.5 =
  // 0.15625, and 0.5 stays 0.5.
  const float smooth = b * b * (3 - 2 * b);
  const int f1 = channel.morph, f2 = channel.prevMorph;
  const int n = mesh->numVert();
  AnimTarget t;
  if (!Begin(n, t)) return E_FAIL;
  for (int i = 0; i < n; ++i) {
    VerticeTEX1 v = *mesh->Vert.VertTEX1(i);
    const int source = mesh->vert_orig[i];
    // A source vertex beyond the animation's table has no entry and is copied unchanged.
    const AnimVertEntry* e = SourceIndexOk(mesh, i, static_cast<int>(eva->nV)) ? eva->GetVertex(source) : nullptr;
    // Frames outside the entry's animation leave the vertex at rest.
    const bool moves = e && e->Tr2 && static_cast<unsigned>(f1) < e->nTr && static_cast<unsigned>(f2) < e->nTr;
    if (moves) e->AddOffset(f1, f2, smooth, v.pos);
    t.v[i] = v;
    // Vertices at rest are stored as well, since the planes need a current position for every
    // corner.
    if (shadow && source < head->nVertOrig) head->pVertOrig[source] = v.pos;
    if (gvR_ShowEVA.value) {
      Vector3 tip;
      tip.Add(v.pos, v.normal);
      RenderLine3D(v.pos, tip, moves ? 0xFF0000 : 0x00FF00);
    }
  }
  const HRESULT r = Finish(mesh, t, draw);
  if (shadow) {
    PrepareShadow(head);
    UpdatePlanes(head, mesh);
    StencilAddMesh(head, nodoR);
  }
  return r;
}

HRESULT render_blend_mesh(MallaD3D* mesh, NodoR* nodoR) {
  if (mesh->Vert.obt_frmt() != VERT_TEX1_B1 || !mesh->nodo || !Drawn(nodoR)) return S_OK;
  const Nodo3D* node = mesh->nodo;
  const Matrix4& own = nodoR ? nodoR->world : node->world;
  // Weight 0 follows the parent: the node's rest place under the parent's
  // matrix of this frame.
  Matrix4 parent = own;
  // A root node keeps parent equal to own, so the weights then have no effect on the result.
  if (node->padre) {
    Matrix4 rest;
    quat_to_matrix_conj(rest, node->rot);
    rest.m[3][0] = node->pos.x;
    rest.m[3][1] = node->pos.y;
    rest.m[3][2] = node->pos.z;
    const NodoR* parentR = nodoR && nodoR->modelo && nodoR->modelo->tabNodoR &&
                                   static_cast<unsigned>(node->padre->iNodeTab) < static_cast<unsigned>(nodoR->modelo->tabNodoR->n)
                               ? &nodoR->modelo->tabNodoR->p[node->padre->iNodeTab]
                               : nullptr;
    // Rest place first, then the parent's matrix, in row-vector order. The parent's matrix comes
    // from this instance's node table when its index is in range; the unsigned comparison also
    // rejects -1. Otherwise the scene node's own matrix serves.
    matrix_multiply(parent, rest, parentR ? parentR->world : node->padre->world);
  }
  const int n = mesh->numVert();
  AnimTarget t;
  if (!Begin(n, t)) return E_FAIL;
  // Both matrices lead to world space, so the blended vertices must not be transformed again.
  RenderSetWorldNow(kIdentityMatrix);
  for (int i = 0; i < n; ++i) {
    const VerticeTEX1_B1& s = *mesh->Vert.VertTEX1_B1(i);
    Vector3 a, b, na, nb;
    transform_coord(a, s.pos, own);
    transform_coord(b, s.pos, parent);
    transform_normal(na, s.normal, own);
    transform_normal(nb, s.normal, parent);
    // With weight 0.25, x at 8 under own and at 4 under parent gives 0.25 * 8 + 0.75 * 4 = 5.
    // Normals are mixed alike and not renormalised.
    const float w = s.weight;
    t.v[i] = {{w * a.x + (1 - w) * b.x, w * a.y + (1 - w) * b.y, w * a.z + (1 - w) * b.z},
              {w * na.x + (1 - w) * nb.x, w * na.y + (1 - w) * nb.y, w * na.z + (1 - w) * nb.z},
              s.tex};
  }
  return Finish(mesh, t, true);
}

// Skin data wins over vertex animation, and that over blend weights. On false, *result is left
// untouched and the caller has to draw the mesh.
bool render_animated_mesh(MallaD3D* mesh, NodoR* nodoR, HRESULT* result) {
  if (mesh->pSkin && nodoR)
    *result = render_skinned_mesh(mesh, nodoR);
  else if (nodoR && nodoR->EVA)
    *result = render_eva_mesh(mesh, nodoR, static_cast<const AnimVert*>(nodoR->EVA));
  else if (mesh->Vert.obt_frmt() == VERT_TEX1_B1)
    *result = render_blend_mesh(mesh, nodoR);
  else
    return false;
  return true;
}
