#pragma once
#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/scene/Obj3D.h"
#include "game/engine3d/util/EngineMath.h"

class MallaD3D;

constexpr int SKIN_MAX_BONES = 3;

// How bones move one vertex: up to three render-node indices and weights.
// 16 bytes in memory and in files.
struct SkinEntry {
  unsigned char nBones;
  unsigned char bone[SKIN_MAX_BONES];
  float weight[SKIN_MAX_BONES];
};
static_assert(sizeof(SkinEntry) == 16);

// A triangle of the editable mesh: vertex and texture-vertex indices, one
// normal per corner, a material (not owned) and flags.
struct TriMalla {
  int v[3];
  int tv[3];
  Vector3 normal[3];
  CMaterial* material;
  unsigned flags;
};

// One corner of a triangle: position, normal and texture coordinates.
struct EsquinaTri {
  Vector3 pos;
  Vector3 normal;
  TexCoord tex;
};

// The editable triangle mesh: what the model reader fills and the scene
// tools merge, transform and scale. It is never drawn or stored: a scene
// converts it to device meshes first.
class MallaTri : public Obj3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_MALLATRI;
  MallaTri() : Obj3D(kClase) {}
  // An empty mesh with the source appended.
  MallaTri(const MallaTri& source);
  ~MallaTri() override { Free(); }

  void Update(NodoR*) override {}
  void Render(Direct3DDevice8*, NodoR*) override;
  HRESULT CreateDeviceObjects(Direct3DDevice8*) override { return 0; }
  void ReleaseDeviceObjects(Direct3DDevice8*) override {}

  void Free();
  // Sets a count; the first array holds exactly `count`, a growing one
  // doubles the count asked for; shrinking keeps the array.
  void AllocVert(int count, bool reasignar);
  void AllocTVert(int count, bool reasignar); // 0 frees the texture vertices
  void AllocTri(int count, bool reasignar);   // new triangles: no material, flags 0
  void AllocSkin();
  int AddVertex();
  int AddTVert();
  int AddTri();

  void SetVertex(int i, const Vector3& p);
  void SetTVert(int i, const TexCoord& t);
  void SetTriVerts(int i, int a, int b, int c);
  void SetTriTVerts(int i, int a, int b, int c);
  void SetTriMaterial(int i, CMaterial* material);
  void SetTriNormals(int i, const Vector3& a, const Vector3& b, const Vector3& c);
  void SetTriFlags(int i, unsigned flags);
  const TriMalla& GetTri(int i) const;
  Vector3 GetVertex(int i) const;
  const SkinEntry& GetSkin(int i) const;
  EsquinaTri GetCorner(int tri, int corner) const;
  // The same with the fatal check instead of the engine check.
  EsquinaTri GetCornerChecked(int tri, int corner) const;

  // Appends three new vertices (and texture vertices with `withTexture`)
  // and one triangle over them.
  void AddTriangle(const EsquinaTri corners[3], CMaterial* material, unsigned flags, bool withTexture);
  // Appends the source's triangles whose flags meet `mask` (select true) or
  // do not (select false), with all its vertices and skin.
  void Append(const MallaTri* orig, unsigned mask, bool select);
  // Appends the device mesh (and with `wholeChain` the meshes after it), one
  // vertex per device vertex.
  void AppendMallaD3D(MallaD3D* mesh, bool wholeChain);
  // Gives an untextured mesh one texture vertex (0, 0) used by every corner.
  void EnsureTVerts();
  // Positions as points, corner normals as unit directions.
  void Transform(const Matrix4& m);
  void CalcBBox(BoundingBox* box, bool replace);
  void GetBBox(BoundingBox* box, bool recalc);

  int nVert = 0, nTVert = 0, nTri = 0;
  int totVert = 0, totTVert = 0, totTri = 0;
  Vector3* pVert = nullptr;
  TexCoord* pTVert = nullptr;
  TriMalla* pTri = nullptr;
  SkinEntry* pSkin = nullptr;
  BoundingBox Caja{{0, 0, 0}, {0, 0, 0}};
};
