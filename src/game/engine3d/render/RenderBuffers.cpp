/*
 * Creates and fills vertex and index buffers and issues indexed triangle and line draws on the
 * global device. The two pools are created once with a fixed capacity and then filled by Add,
 * which advances Used; RenderIndexedVBRange later draws a part of them. Render_crear_VB and
 * Render_crear_IB instead make one filled buffer per call, which the caller then owns. Uploads go
 * through CopyIntoBuffer, and the triangle draws count themselves in gRenderCounters, while lines
 * have their own counter.
 */
#include "game/engine3d/render/RenderBuffers.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderQueues.h"
#include "platform/device/Device.h"

#include <cstring>

namespace {

// Locks exactly the range, copies and unlocks (vertex or index buffer).
template <typename Buffer>
bool CopyIntoBuffer(Buffer* buffer, UINT offset, UINT bytes, const void* data) {
  // Starts at null so that a lock that succeeds without giving memory is also caught before the
  // copy.
  BYTE* dst = nullptr;
  if (FAILED(buffer->Lock(offset, bytes, &dst, 0)) || !dst) return false;
  std::memcpy(dst, data, bytes);
  buffer->Unlock();
  return true;
}

} // namespace

BufferVB::BufferVB() { RenderCheck(!pVertVB, "!pVertVB"); }

bool BufferVB::Create(int numvert, UINT vertexSize, DWORD fvf) {
  // An existing buffer has to be released first, since creation would overwrite the only pointer
  // to it.
  RenderCheck(!pVertVB, "!pVertVB");
  Total = Used = 0;
  Size = vertexSize;
  FVF = fvf;
  // The largest pool holds 63999 vertices; 64000 is already refused.
  if (numvert < 0 || numvert >= kPoolLimit) {
    CEngineLog::Error("ERROR: BufferVB::Create: %d vertices exceed the pool limit of %d", numvert, kPoolLimit - 1);
    return false;
  }
  Total = numvert;
  // An empty pool counts as success but has no buffer, so a later Add is refused.
  if (numvert == 0) return true;
  if (!_pd3dDevice ||
      FAILED(_pd3dDevice->CreateVertexBuffer(Total * Size, D3DUSAGE_WRITEONLY, FVF, D3DPOOL_DEFAULT, &pVertVB))) {
    CEngineLog::Error("ERROR: BufferVB::Create: no vertex buffer of %d bytes", Total * static_cast<int>(Size));
    pVertVB = nullptr;
    // Back to zero, so that Total does not promise room that no buffer provides.
    Total = 0;
    return false;
  }
  return true;
}

// The answer is the end of the batch, not its start: with 100 used, adding 24 returns 124, and the
// batch begins at 124 - 24 = 100. The caller needs that start as baseVertex when drawing.
int BufferVB::Add(int numvert, const void* vertices) {
  if (!pVertVB || numvert <= 0 || !vertices || Used + numvert > Total) {
    CEngineLog::Error("ERROR: BufferVB::Add: %d vertices refused (%d of %d used)", numvert, Used, Total);
    return -1;
  }
  if (!CopyIntoBuffer(pVertVB, Used * Size, numvert * Size, vertices)) {
    CEngineLog::Error("ERROR: BufferVB::Add: the vertex buffer could not be locked");
    return -1;
  }
  // Moves only after a successful copy, so a failed lock leaves the pool as it was.
  Used += numvert;
  return Used;
}

// Size and FVF stay as they were; Create sets them anew.
void BufferVB::Release() {
  if (pVertVB) pVertVB->Release();
  pVertVB = nullptr;
  Total = Used = 0;
}

BufferIB::BufferIB() { RenderCheck(!pVertIB, "!pVertIB"); }

// Follows the vertex pool's rules, but counts in triangles: each takes three 16-bit indices, or 6
// bytes.
bool BufferIB::Create(int numtri) {
  RenderCheck(!pVertIB, "!pVertIB");
  Total = Used = 0;
  if (numtri < 0 || numtri >= kPoolLimit) {
    CEngineLog::Error("ERROR: BufferIB::Create: %d triangles exceed the pool limit of %d", numtri, kPoolLimit - 1);
    return false;
  }
  Total = numtri;
  if (numtri == 0) return true;
  if (!_pd3dDevice || FAILED(_pd3dDevice->CreateIndexBuffer(Total * 3 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                                            D3DPOOL_DEFAULT, &pVertIB))) {
    CEngineLog::Error("ERROR: BufferIB::Create: no index buffer of %d bytes", Total * 6);
    pVertIB = nullptr;
    Total = 0;
    return false;
  }
  return true;
}

int BufferIB::Add(int numtri, const WORD* indices) {
  if (!pVertIB || numtri <= 0 || !indices || Used + numtri > Total) {
    CEngineLog::Error("ERROR: BufferIB::Add: %d triangles refused (%d of %d used)", numtri, Used, Total);
    return -1;
  }
  // With 10 triangles used, the next go in at byte 60, which is index 30. That is the 3 *
  // firstTriangle that RenderIndexedVBRange starts from.
  if (!CopyIntoBuffer(pVertIB, Used * 6, numtri * 6, indices)) {
    CEngineLog::Error("ERROR: BufferIB::Add: the index buffer could not be locked");
    return -1;
  }
  Used += numtri;
  return Used;
}

// Releasing twice does no harm, as the pointer is cleared the first time.
void BufferIB::Release() {
  if (pVertIB) pVertIB->Release();
  pVertIB = nullptr;
  Total = Used = 0;
}

// On success the caller holds the reference and has to release it. *out is cleared before the
// first attempt, and again if the copy fails, so no half-filled buffer gets out.
HRESULT Render_crear_VB(Direct3DVertexBuffer8** out, const ListaVert* list, bool systemMemory) {
  RenderCheck(out != nullptr, "pVertVB");
  RenderCheck(list != nullptr, "lvert");
  // An empty list has to be kept out by the caller, since there is no such thing as a buffer of
  // zero bytes.
  RenderCheck(list->nVert() > 0, "Vert.nVert() > 0");
  *out = nullptr;
  if (!_pd3dDevice) return E_FAIL;
  const UINT bytes = list->nVert() * list->tam_frmt();
  if (FAILED(_pd3dDevice->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, list->obt_D3DFVF(),
                                             systemMemory ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT, out)))
    return E_FAIL;
  if (!CopyIntoBuffer(*out, 0, bytes, list->Datos())) {
    (*out)->Release();
    *out = nullptr;
    return E_FAIL;
  }
  return 0;
}

// Same ownership and failure rules as Render_crear_VB; triangles must hold 3 * triangleCount
// indices.
HRESULT Render_crear_IB(Direct3DIndexBuffer8** out, const WORD* triangles, int triangleCount, bool systemMemory) {
  RenderCheck(out != nullptr, "pVertIB");
  RenderCheck(triangles != nullptr, "pTri");
  RenderCheck(triangleCount > 0, "(int)nTri > 0");
  *out = nullptr;
  if (!_pd3dDevice) return E_FAIL;
  const UINT bytes = triangleCount * 6;
  if (FAILED(_pd3dDevice->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                            systemMemory ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT, out)))
    return E_FAIL;
  if (!CopyIntoBuffer(*out, 0, bytes, triangles)) {
    (*out)->Release();
    *out = nullptr;
    return E_FAIL;
  }
  return 0;
}

// Draws straight from the caller's memory. In Direct3D 8 such a call leaves stream 0 and the
// indices unset, so a later buffer draw has to bind its own, as RenderIndexedVBRange does.
HRESULT RenderIndexedUP(const ListaVert& list, const WORD* indices, int triangleCount, bool countStats) {
  if (!_pd3dDevice) return E_FAIL;
  ++gRenderCounters.draws;
  // The draw itself is counted either way; the flag covers only triangles and vertices.
  if (countStats) {
    gRenderCounters.triangles += triangleCount;
    gRenderCounters.vertices += list.nVert();
  }
  _pd3dDevice->SetVertexShader(list.obt_D3DFVF());
  return _pd3dDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, list.nVert(), triangleCount, indices,
                                             D3DFMT_INDEX16, list.Datos(), list.tam_frmt());
}

HRESULT RenderIndexedVB(Direct3DVertexBuffer8* vb, Direct3DIndexBuffer8* ib, const ListaVert& list,
                        int triangleCount) {
  return RenderIndexedVBRange(vb, ib, list, triangleCount, 0, 0);
}

// Counts the draw but not its triangles or vertices, so a caller that wants those in the
// statistics adds them itself.
HRESULT RenderIndexedVBRange(Direct3DVertexBuffer8* vb, Direct3DIndexBuffer8* ib, const ListaVert& list,
                             int triangleCount, int baseVertex, int firstTriangle) {
  if (!_pd3dDevice) return E_FAIL;
  ++gRenderCounters.draws;
  _pd3dDevice->SetVertexShader(list.obt_D3DFVF());
  _pd3dDevice->SetStreamSource(0, vb, list.tam_frmt());
  // The device adds baseVertex to each index, so a batch keeps indices that start at 0: with a
  // base of 100, index 5 reads vertex 105.
  _pd3dDevice->SetIndices(ib, baseVertex);
  return _pd3dDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, list.nVert(), 3 * firstTriangle, triangleCount);
}

namespace {
unsigned gLineDraws = 0;
}

unsigned RenderLineDraws() { return gLineDraws; }

HRESULT RenderLine3D(const Vector3& from, const Vector3& to, D3DCOLOR colour) {
  // The pair is a local copy, so the colour change in RenderLines3D does not reach the caller's
  // values.
  LineVertex3D line[2] = {{from.x, from.y, from.z, colour}, {to.x, to.y, to.z, colour}};
  return RenderLines3D(line, 1);
}

// The array is changed when diffuseMod4x is on, so it must be refilled before it is drawn again,
// or the colours are quartered twice.
HRESULT RenderLines3D(LineVertex3D* vertices, int lineCount) {
  if (!_pd3dDevice) return E_FAIL;
  if (lineCount <= 0) return 0;
  ++gLineDraws;
  // Quarters red, green and blue and keeps alpha. The mask drops bits shifted in from the
  // neighbouring channel: 0xFFFF8040 becomes 0xFF3F2010.
  if (gRenderSettings.diffuseMod4x)
    for (int i = 0; i < 2 * lineCount; ++i)
      vertices[i].colour = (vertices[i].colour & 0xFF000000u) | ((vertices[i].colour >> 2) & 0x003F3F3Fu);
  MatLog(RenderLineMaterial(), 0);
  // LineVertex3D has to keep the order this format names: three floats of position, then the
  // colour.
  _pd3dDevice->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  return _pd3dDevice->DrawPrimitiveUP(D3DPT_LINELIST, UINT(lineCount), vertices, sizeof(LineVertex3D));
}

void RenderFlush() {
  if (vp8.Width == 0) return;
  // Pending 2D work goes to the device before the queued meshes, so this order decides what is
  // drawn over what.
  Flush2DPending();
  render_queues_flush();
}
