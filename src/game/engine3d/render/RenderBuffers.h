#pragma once
#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

class Direct3DIndexBuffer8;
class Direct3DVertexBuffer8;
class ListaVert;
class MallaD3D;
class NodoR;

// The renderer's lowest drawing layer: vertex and index buffers, the two
// append-only pools the map geometry packs its static batches into, indexed
// triangle-list draws with 16-bit indices, a coloured line and the flush of
// the render queues.

constexpr int kPoolLimit = 64000;

// A shared write-only vertex pool: appended to at load time, never wrapped,
// discarded or reset; ranges are drawn with RenderIndexedVBRange.
struct BufferVB {
  BufferVB();
  // Records the format; with a count, creates the buffer. A count at or above
  // the pool limit, or a failed creation, is logged and leaves no buffer.
  bool Create(int numvert, UINT vertexSize, DWORD fvf);
  // Appends vertices; answers the new Used, or -1 (logged, nothing written)
  // when the pool has no buffer or the vertices do not fit.
  int Add(int numvert, const void* vertices);
  void Release();

  Direct3DVertexBuffer8* pVertVB = nullptr;
  int Total = 0;
  int Used = 0;
  UINT Size = 0;
  DWORD FVF = 0;
};

// The same for triangles of three 16-bit indices.
struct BufferIB {
  BufferIB();
  bool Create(int numtri);
  int Add(int numtri, const WORD* indices);
  void Release();

  Direct3DIndexBuffer8* pVertIB = nullptr;
  int Total = 0;
  int Used = 0;
};

HRESULT Render_crear_VB(Direct3DVertexBuffer8** out, const ListaVert* list, bool systemMemory);
HRESULT Render_crear_IB(Direct3DIndexBuffer8** out, const WORD* triangles, int triangleCount, bool systemMemory);

HRESULT RenderIndexedUP(const ListaVert& list, const WORD* indices, int triangleCount, bool countStats);
HRESULT RenderIndexedVB(Direct3DVertexBuffer8* vb, Direct3DIndexBuffer8* ib, const ListaVert& list,
                        int triangleCount);
HRESULT RenderIndexedVBRange(Direct3DVertexBuffer8* vb, Direct3DIndexBuffer8* ib, const ListaVert& list,
                             int triangleCount, int baseVertex, int firstTriangle);
HRESULT RenderLine3D(const Vector3& from, const Vector3& to, D3DCOLOR colour);
struct LineVertex3D {
  float x, y, z;
  D3DCOLOR colour;
};
// Draws `lineCount` lines (vertex pairs) in one call with the line material;
// the colours are turned into the device's in place.
HRESULT RenderLines3D(LineVertex3D* vertices, int lineCount);
// Device draws of lines so far (for statistics and benchmarks).
unsigned RenderLineDraws();

// Draws one device mesh of a chain with its material and the world matrix
// set for it.
HRESULT RenderMesh(MallaD3D* mesh, NodoR* nodoR);

// Draws the queued opaque and transparent mesh groups and effects; nothing
// while no scene is open.
void RenderFlush();
