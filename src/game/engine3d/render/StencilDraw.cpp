// The shadow volumes on the device: one static index buffer of quads for
// the sides and three dynamic vertex buffers (sides, far caps, near caps)
// that are filled once a frame and drawn twice, once per face direction.
#include "game/engine3d/render/Stencil.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Memory.h"
#include "platform/device/Device.h"

namespace {

// Three floats of 4 bytes. The fill loops write Vector3 straight into the locked memory, so that
// type must stay exactly this size.
constexpr UINT TAMFVF = 12; // D3DFVF_XYZ
// 4 * 8192 = 32768 vertices, so the highest index is 32767 and fits the 16-bit indices. Raising
// MAX_SEGS above 16384 would overflow them.
constexpr UINT kSideVertices = 4 * MAX_SEGS;
constexpr UINT kCapVertices = 3 * TAPAS_MAXTRI;

Direct3DIndexBuffer8* pIB_Stencil = nullptr;
Direct3DVertexBuffer8* pVB_Stencil = nullptr;
Direct3DVertexBuffer8* pVB_Stencil_Tapa1 = nullptr;
Direct3DVertexBuffer8* pVB_Stencil_Tapa2 = nullptr;

// A function static, so the material is constructed at first use and not during program start-up.
CMaterial& StencilMaterial() {
  static CMaterial material;
  return material;
}

// Quad i uses vertices 4i..4i+3 as (b, b+1, b+2) and (b+1, b+3, b+2).
Direct3DIndexBuffer8* CreateQuadIndices() {
  constexpr int kTriangles = 2 * MAX_SEGS;
  WORD* indices = static_cast<WORD*>(MemAlloc(sizeof(WORD) * 3 * kTriangles));
  for (int q = 0; q < MAX_SEGS; ++q) {
    const WORD b = static_cast<WORD>(4 * q);
    WORD* t = indices + 6 * q;
    t[0] = b;
    t[1] = static_cast<WORD>(b + 1);
    t[2] = static_cast<WORD>(b + 2);
    t[3] = static_cast<WORD>(b + 1);
    t[4] = static_cast<WORD>(b + 3);
    t[5] = static_cast<WORD>(b + 2);
  }
  Direct3DIndexBuffer8* buffer = nullptr;
  // A nonzero result counts as failure and gives null, which StencilVolumeBuffersReady later
  // detects. The temporary array is freed either way.
  if (Render_crear_IB(&buffer, indices, kTriangles, false) != 0) buffer = nullptr;
  MemFree(indices);
  return buffer;
}

// Dynamic buffers must live in the default pool, whose contents do not survive a device reset;
// hence the release before every reset and the new creation after it.
Direct3DVertexBuffer8* CreateDynamicVertices(UINT vertices) {
  Direct3DVertexBuffer8* buffer = nullptr;
  if (FAILED(_pd3dDevice->CreateVertexBuffer(vertices * TAMFVF, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFVF_XYZ,
                                             D3DPOOL_DEFAULT, &buffer)))
    return nullptr;
  return buffer;
}

// Takes the pointer by reference to clear it, so a repeated release does nothing and the readiness
// test sees the buffer as gone.
void Release(Direct3DVertexBuffer8*& b) {
  if (b) b->Release();
  b = nullptr;
}

// The groups' ranges follow each other: a group runs from the previous
// group's end to its own.
int SegmentsFrom(int group) { return group ? gStencilBlock[group - 1].useg : 0; }
int CapsFrom(int group) { return group ? gStencilBlock[group - 1].utri_inv : 0; }

// Goes straight to the device, past the renderer, so a function that uses it must call
// RenderInvalidateWorld when it has finished.
void SetWorld(const StencilBlock& g) {
  _pd3dDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&g.world));
}

void SetVolumeStates(bool showVolumes) {
  Direct3DDevice8* d = _pd3dDevice;
  // Volumes must not write depth: the count compares every face with the visible scene, not with
  // other volume faces.
  d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  d->SetRenderState(D3DRS_STENCILENABLE, showVolumes ? 0 : 1);
  d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
  d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
  d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
  d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
  d->SetRenderState(D3DRS_STENCILREF, 1);
  d->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
  d->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
  // Counts faces that pass the depth test, which StencilCountVolumes sets to GREATER, so these are
  // the faces behind the visible surface. INCR and DECR wrap around, so a count passing below 0 or
  // above the maximum still cancels out.
  d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
  d->SetRenderState(D3DRS_COLORWRITEENABLE, showVolumes ? 0xF : 0);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  // When the volumes are shown, their colours are added to the picture, so overlapping volumes
  // look brighter.
  d->SetRenderState(D3DRS_SRCBLEND, showVolumes ? D3DBLEND_ONE : D3DBLEND_ZERO);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void RestoreStates() {
  Direct3DDevice8* d = _pd3dDevice;
  d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  d->SetRenderState(D3DRS_STENCILENABLE, 0);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  RenderSetCullMode(D3DCULL_CCW);
}

// The pixel is drawn where its count is at least 1 and is cleared by it.
void SetShadingStates() {
  Direct3DDevice8* d = _pd3dDevice;
  d->SetRenderState(D3DRS_STENCILENABLE, 1);
  d->SetRenderState(D3DRS_STENCILREF, 1);
  // Direct3D compares the reference with the stored count, so this passes when 1 <= count. After
  // the first draw the count is 0, and a second polygon over the same pixel fails, so overlaps are
  // not drawn twice.
  d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
  d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_ZERO);
}

} // namespace

bool StencilVolumeBuffersReady() { return pIB_Stencil && pVB_Stencil && pVB_Stencil_Tapa1 && pVB_Stencil_Tapa2; }

void StencilCreateDeviceObjects() {
  const bool ok = StencilCheckBits();
  // -1 marks shadows as impossible on this device. When the stencil bits are there again, a
  // negative value becomes 1, while a 0 chosen earlier stays 0.
  if (!ok) gvR_StencilShadows.value = -1;
  else if (gvR_StencilShadows.value < 0) gvR_StencilShadows.value = 1;
  if (ok) {
    pIB_Stencil = CreateQuadIndices();
    pVB_Stencil = CreateDynamicVertices(kSideVertices);
    pVB_Stencil_Tapa1 = CreateDynamicVertices(kCapVertices);
    pVB_Stencil_Tapa2 = CreateDynamicVertices(kCapVertices);
    // Without its buffers a volume cannot be drawn: shadows stay off rather
    // than stopping at the next pass.
    if (!StencilVolumeBuffersReady()) {
      CEngineLog::Error("ERROR: Stencil shadows: the shadow volumes' device buffers could not be created");
      StencilReleaseDeviceObjects();
    }
  }
  // The level may keep its own shadows off.
  StencilEnable(ok && gvR_StencilShadows.value > 0 && LevelStencilSettings().use);
}

// Clears the current light and switches shadows off before the buffers go. Null buffers are
// skipped, so this also cleans up after a creation that succeeded only in part.
void StencilReleaseDeviceObjects() {
  StencilSetLight(nullptr);
  StencilSwitchOffWithTheDevice();
  Release(pVB_Stencil_Tapa2);
  Release(pVB_Stencil_Tapa1);
  Release(pVB_Stencil);
  if (pIB_Stencil) pIB_Stencil->Release();
  pIB_Stencil = nullptr;
}

// Pass 1 relies on the vertices that pass 0 wrote, so the collection must not change between the
// two calls.
void StencilDrawSides(int pass) {
  ENG_CHECK(pVB_Stencil);
  ENG_CHECK(pIB_Stencil);
  ENG_CHECK(num_segs <= MAX_SEGS);
  if (num_segs == 0) return;
  if (pass == 0) {
    // One lock for every group: the frame's vertices replace the last frame's.
    BYTE* bytes = nullptr;
    if (FAILED(pVB_Stencil->Lock(0, TAMFVF * 4 * UINT(num_segs), &bytes, D3DLOCK_DISCARD)))
      eng_assert_fail("pVB_Stencil->Lock( TAMFVF*seg*4, TAMFVF*(useg-seg)*4, (byte**)&pVBVertices, Flags ) == D3D_OK",
                      __FILE__, __LINE__);
    Vector3* out = reinterpret_cast<Vector3*>(bytes);
    const Vector3* segs = StencilSegmentPoints();
    for (int g = 0; g < nStencilBlock; ++g) {
      const StencilBlock& group = gStencilBlock[g];
      CheckText(group.useg <= num_segs, "gStencilBlock[grupo].useg <= num_segs");
      for (int s = SegmentsFrom(g); s < group.useg; ++s) {
        const Vector3& a = segs[2 * s];
        const Vector3& b = segs[2 * s + 1];
        // With the index pattern (0, 1, 2) and (1, 3, 2), this order gives the triangles (b, a,
        // b') and (a, a', b'), where the marked points are the extruded ones. Swapping a and b
        // would turn the side's winding round and reverse its count.
        out[4 * s] = b;
        out[4 * s + 1] = a;
        out[4 * s + 2] = StencilExtrude(group, b);
        out[4 * s + 3] = StencilExtrude(group, a);
      }
    }
    pVB_Stencil->Unlock();
  }
  Direct3DDevice8* d = _pd3dDevice;
  d->SetVertexShader(D3DFVF_XYZ);
  d->SetStreamSource(0, pVB_Stencil, TAMFVF);
  d->SetIndices(pIB_Stencil, 0);
  for (int g = 0; g < nStencilBlock; ++g) {
    const int s = SegmentsFrom(g), e = gStencilBlock[g].useg;
    // A group may have added cap triangles but no segments, and a draw call of no triangles is not
    // valid.
    if (e <= s) continue;
    SetWorld(gStencilBlock[g]);
    // For segments 10 to 12 (s = 10, e = 13) this draws from vertex 40 a range of 12 vertices,
    // from index 60, as 6 triangles.
    d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, UINT(4 * s), UINT(4 * (e - s)), UINT(6 * s), UINT(2 * (e - s)));
  }
  // The device now holds the last drawn group's matrix, so the renderer must not rely on the world
  // matrix it set before.
  RenderInvalidateWorld();
}

// Closes the volumes at both ends; without caps, faces behind a surface would go uncounted. Like
// the sides, pass 0 fills the buffers and pass 1 reuses them.
void StencilDrawCaps(int pass) {
  ENG_CHECK(num_tri_inv <= TAPAS_MAXTRI);
  ENG_CHECK(pVB_Stencil_Tapa1);
  ENG_CHECK(pVB_Stencil_Tapa2);
  if (num_tri_inv == 0) return;
  if (pass == 0) {
    BYTE* farCaps = nullptr;
    BYTE* nearCaps = nullptr;
    const UINT bytes = TAMFVF * 3 * UINT(num_tri_inv);
    if (FAILED(pVB_Stencil_Tapa1->Lock(0, bytes, &farCaps, D3DLOCK_DISCARD)))
      eng_assert_fail("pVB_Stencil_Tapa1->Lock( TAMFVF*tri*3, TAMFVF*ntris*3, (byte**)&pVBVertices1, Flags ) == D3D_OK",
                      __FILE__, __LINE__);
    if (FAILED(pVB_Stencil_Tapa2->Lock(0, bytes, &nearCaps, D3DLOCK_DISCARD)))
      eng_assert_fail("pVB_Stencil_Tapa2->Lock( TAMFVF*tri*3, TAMFVF*ntris*3, (byte**)&pVBVertices2, Flags ) == D3D_OK",
                      __FILE__, __LINE__);
    Vector3* outFar = reinterpret_cast<Vector3*>(farCaps);
    Vector3* outNear = reinterpret_cast<Vector3*>(nearCaps);
    const Vector3* caps = StencilCapPoints();
    for (int g = 0; g < nStencilBlock; ++g) {
      const StencilBlock& group = gStencilBlock[g];
      CheckText(group.utri_inv <= num_tri_inv, "gStencilBlock[grupo].utri_inv <= num_tri_inv");
      for (int t = CapsFrom(g); t < group.utri_inv; ++t) {
        const Vector3* p = caps + 3 * t;
        outFar[3 * t] = StencilExtrude(group, p[0]);
        outFar[3 * t + 1] = StencilExtrude(group, p[1]);
        outFar[3 * t + 2] = StencilExtrude(group, p[2]);
        // The near cap stays on the mesh with its last two points swapped. The triangles face away
        // from the light, which suits the far end; the reversed winding makes the near end face
        // the light, so the whole volume faces outwards.
        outNear[3 * t] = p[0];
        outNear[3 * t + 1] = p[2];
        outNear[3 * t + 2] = p[1];
      }
    }
    pVB_Stencil_Tapa2->Unlock();
    pVB_Stencil_Tapa1->Unlock();
  }
  Direct3DDevice8* d = _pd3dDevice;
  d->SetVertexShader(D3DFVF_XYZ);
  for (int g = 0; g < nStencilBlock; ++g) {
    const int t = CapsFrom(g), u = gStencilBlock[g].utri_inv;
    if (u <= t) continue;
    SetWorld(gStencilBlock[g]);
    // Both buffers use the same layout, so one range serves both: t = 5 and u = 8 draw 3 triangles
    // from vertex 15 in each.
    d->SetStreamSource(0, pVB_Stencil_Tapa1, TAMFVF);
    d->DrawPrimitive(D3DPT_TRIANGLELIST, UINT(3 * t), UINT(u - t));
    d->SetStreamSource(0, pVB_Stencil_Tapa2, TAMFVF);
    d->DrawPrimitive(D3DPT_TRIANGLELIST, UINT(3 * t), UINT(u - t));
  }
  RenderInvalidateWorld();
}

// A surface inside one volume has just one of the volume's two faces behind it, so its count ends
// off 0. A surface in front of the volume has both faces behind it and one beyond the volume has
// none, so either ends at 0. This holds even when the camera is inside a volume.
void StencilCountVolumes() {
  const bool showVolumes = gvR_ShowStencil.value == 2;
  RenderSetWorldNow(kIdentityMatrix);
  CMaterial& material = StencilMaterial();
  material.params.lighting = 0;
  material.params.zfunc = showVolumes ? D3DCMP_LESSEQUAL : D3DCMP_GREATER;
  // Applied before SetVolumeStates, so that the volume states are the last ones set.
  MatLog(&material, 0);
  SetVolumeStates(showVolumes);
  StencilDrawSides(0);
  StencilDrawCaps(0);
  // The second pass draws the opposite faces of the same vertices and counts down.
  _pd3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  _pd3dDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
  StencilDrawSides(1);
  StencilDrawCaps(1);
  RestoreStates();
  // Must follow RestoreStates, which turns the stencil test off.
  SetShadingStates();
}
