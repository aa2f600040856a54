#pragma once
#include "game/engine3d/util/EngineMath.h"
#include "platform/device/D3DTypes.h"

class CArchIO;
class CMapaMat;

// The engine's nine vertex formats. Their byte layouts are what goes into
// device vertex buffers and into files; ids 9 and 11 name no format.
enum VertFormat {
  VERT_NULO = 0,
  VERT_TEX1 = 1,
  VERT_TEX2 = 2,
  VERT_LTEX1 = 3,
  VERT_TEX1_B1 = 4,
  VERT_LTEX2N = 5,
  VERT_LTEX3 = 6,
  VERT_LTEX1N = 7,
  VERT_TLTEX1 = 8,
  VERT_LTEX2 = 10,
  VERT_TOTAL = 12,
};

// Parts of a vertex for ListaVert::GetComponent; no format has id 1.
enum VertComponent {
  LVERT_POS = 0,
  LVERT_NORMAL = 2,
  LVERT_DIFFUSE = 3,
  LVERT_SPECULAR = 4,
  LVERT_TEX2D_SET1 = 5,
  LVERT_TEX2D_SET8 = 12,
};

struct TexCoord {
  float u, v;
};

struct VerticeTEX1 {
  Vector3 pos, normal;
  TexCoord tex;
};
struct VerticeTEX2 {
  Vector3 pos, normal;
  TexCoord tex, tex2;
};
struct VerticeLTEX1 {
  Vector3 pos;
  D3DCOLOR diffuse, specular;
  TexCoord tex;
};
struct VerticeTEX1_B1 {
  Vector3 pos;
  float weight;
  Vector3 normal;
  TexCoord tex;
};
struct VerticeLTEX2N {
  Vector3 pos, normal;
  D3DCOLOR diffuse;
  TexCoord tex, tex2;
};
struct VerticeLTEX3 {
  Vector3 pos, normal;
  D3DCOLOR diffuse;
  TexCoord tex, tex2, tex3;
};
struct VerticeLTEX1N {
  Vector3 pos, normal;
  D3DCOLOR diffuse;
  TexCoord tex;
};
struct VerticeTLTEX1 {
  float x, y, z, rhw;
  D3DCOLOR diffuse, specular;
  TexCoord tex;
};
struct VerticeLTEX2 {
  Vector3 pos;
  D3DCOLOR diffuse;
  TexCoord tex, tex2;
};

// Size in bytes, flexible vertex format code and short name of a format; a
// format id that names no format is an engine check.
int vert_format_size(int format);
DWORD vert_format_fvf(int format);
const char* vert_format_name(int format);

// A typed vertex array in one block of tracked memory. Accessors check the
// index against the capacity and the list's format in every build.
class ListaVert {
public:
  ListaVert() = default;
  ~ListaVert() { Free(); }
  ListaVert(const ListaVert&) = delete;
  ListaVert& operator=(const ListaVert&) = delete;

  void Free();
  // Frees the vertices and sets the format (0..11).
  void SetFormat(int format);
  int obt_frmt() const { return frmt; }
  int nVert() const { return numVerts; }
  int capacidad() const { return totVert; }
  // Sets the count; capacity is the count the first time, then count + count/4
  // on every call (the contents kept). `reasignar` allows a list with vertices.
  void Alloc(int count, bool reasignar);
  int tam_frmt() const { return vert_format_size(frmt); }
  DWORD obt_D3DFVF() const { return vert_format_fvf(frmt); }
  const char* FormatName() const { return vert_format_name(frmt); }
  const void* Datos() const { return pVert; }

  VerticeTEX1* VertTEX1(int i);
  VerticeTEX2* VertTEX2(int i);
  VerticeLTEX1* VertLTEX1(int i);
  VerticeLTEX2* VertLTEX2(int i);
  VerticeLTEX3* VertLTEX3(int i);
  VerticeLTEX1N* VertLTEX1N(int i);
  VerticeLTEX2N* VertLTEX2N(int i);
  VerticeTEX1_B1* VertTEX1_B1(int i);
  VerticeTLTEX1* VertTLTEX1(int i);
  void SetVertTEX1(int i, const VerticeTEX1& v) { *VertTEX1(i) = v; }
  void SetVertTEX2(int i, const VerticeTEX2& v) { *VertTEX2(i) = v; }
  void SetVertTEX1_B1(int i, const VerticeTEX1_B1& v) { *VertTEX1_B1(i) = v; }

  // One part of vertex i, or null where the format has none.
  void* GetComponent(int component, int i);
  // Vertex i's position: every format but VERT_TLTEX1.
  Vector3* GetPosition(int i);
  // Vertex i's normal: VERT_TEX1, VERT_TEX2, VERT_TEX1_B1 and VERT_LTEX1N.
  Vector3* GetNormal(int i);
  // Vertex i's first texture coordinates: every format but VERT_LTEX2N.
  TexCoord* GetTexCoord(int i);

  // Widens `box` by every position; with `reset` it starts empty.
  void CalcBBox(BoundingBox* box, bool reset);
  // Positions as points, normals as directions (VERT_TEX1, VERT_TEX2,
  // VERT_TEX1_B1), normals then made unit length when asked.
  void Transform(const Matrix4& m, bool normalize);
  // Environment-mapping coordinates into texture set itexcoord + 1.
  void GenTexCoords(const Matrix4& world, const Matrix4& view, const CMapaMat* map, int itexcoord);
  void MaskColors(DWORD andMask, DWORD orMask);
  void Swap(ListaVert& other);

  // The block "LFVF". Save answers false when the file failed; Load records
  // the first failed check (BlockRead.h) and answers false.
  bool Save(CArchIO* f);
  bool Load(CArchIO* f);

private:
  BYTE* Vertex(int i, int format);

  BYTE* pVert = nullptr;
  int numVerts = 0;
  int totVert = 0;
  int frmt = VERT_NULO;
};
