#pragma once
#include "platform/device/D3DTypes.h"

// A vertex list: its flexible vertex format, the size of one vertex, the
// vertex count and the vertex memory (not owned here).
struct ListaVert {
  DWORD fvf = 0;
  UINT vertexSize = 0;
  int count = 0;
  const void* vertices = nullptr;
  int nVert() const { return count; }
};
