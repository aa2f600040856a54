#pragma once
#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/scene/Obj3D.h"
#include "game/engine3d/util/EngineMath.h"

class Direct3DIndexBuffer8;
class Direct3DVertexBuffer8;
class MallaTri;
struct SkinEntry;

// Conversion flags of MallaD3D::FromMallaTri.
constexpr unsigned MD3D_NO_TWOSIDED = 0x1; // no back copies of two-sided triangles
constexpr unsigned MD3D_VERT_ORIG = 0x2;   // keep each vertex's source vertex index
constexpr unsigned MD3D_PESOS1 = 0x4;      // blend-weight option 1
constexpr unsigned MD3D_PESOS2 = 0x8;      // blend-weight option 2
constexpr unsigned MD3D_SHADOW = 0x10;     // source positions, planes and edges for shadow volumes
constexpr unsigned MD3D_TRI_FLAGS = 0x20;  // keep the source triangles' flags

// Most triangles of one mesh of a chain, so that one draw with 16-bit
// indices covers it.
constexpr int kMaxTrisPerMesh = 2048;

struct TriD3D {
  WORD v[3];
};

// A triangle plane of the shadow data: d = -(normal · first corner).
struct TriSeg {
  float d;
  Vector3 normal;
};
static_assert(sizeof(TriSeg) == 16);

// An edge of the shadow data, between two triangles (0xFFFF: open edge),
// with its end points as source vertex indices.
struct Segmento {
  WORD tri[2];
  WORD a1, a2;
};
static_assert(sizeof(Segmento) == 8);

// The device-ready mesh of a node: one vertex list and one 16-bit triangle
// list per material, chained through `sig` when the node uses several.
// The first mesh of a chain also carries the shadow-volume data and the skin.
class MallaD3D : public Obj3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_MALLAD3D;
  MallaD3D() : Obj3D(kClase) {}
  ~MallaD3D() override;

  void Update(NodoR* nodoR) override;
  void Render(Direct3DDevice8* device, NodoR* nodoR) override;
  HRESULT CreateDeviceObjects(Direct3DDevice8* device) override;
  void ReleaseDeviceObjects(Direct3DDevice8* device) override;
  bool SaveObject3D(CArchIO* f, ObjFileCtx* ctx) override;
  bool LoadObject3D(CArchIO* f, ObjFileCtx* ctx) override;

  // Builds the chain from a triangle mesh. With a node, the node's object
  // (the source) is deleted and this mesh takes its place.
  void FromMallaTri(MallaTri* source, unsigned meshFlags, Nodo3D* node);
  // The blend weights of this mesh and the meshes chained after it on
  // `node`: a vertex lying on a vertex of the parent node's meshes (within
  // the scene's weld threshold) is moved onto it and bound to the parent
  // (weight 0); every other vertex is bound to its own node (weight 1).
  // False when the mesh asks for no weights.
  bool calcular_pesos(Nodo3D* node);
  // Every mesh of the chain moves its node reference to `node`.
  void SetNode(Nodo3D* node);
  void AllocTri(int count);
  void SetTri(int i, WORD a, WORD b, WORD c);
  Vector3 GetTriNormal(int i);
  // Recomputes Caja, Centro and CajaTotal of the chain from this mesh on.
  void CalcBoxes();
  void GetBBox(BoundingBox* box, bool recalc);
  int numVert() const { return Vert.nVert(); }
  int numTri() const { return nTri; }

  MallaD3D* sig = nullptr;
  int nTri = 0;
  TriD3D* pTri = nullptr;
  ListaVert Vert;
  WORD* vert_orig = nullptr;
  int iTriSeg = 0;
  int nTriSeg = 0;
  int nSegmentos = 0;
  int nVertOrig = 0;
  TriSeg* pTriSeg = nullptr;
  Segmento* pSegmentos = nullptr;
  Vector3* pVertOrig = nullptr;
  unsigned* pTriFlags = nullptr;
  CMaterial* Material = nullptr;
  unsigned char bPesos1 = 0, bPesos2 = 0;
  BoundingBox CajaTotal{{0, 0, 0}, {0, 0, 0}};
  BoundingBox Caja{{0, 0, 0}, {0, 0, 0}};
  Vector3 Centro{0, 0, 0};
  int nSkin = 0;
  SkinEntry* pSkin = nullptr;
  unsigned char bSkinRef = 0;
  Direct3DVertexBuffer8* pVertVB = nullptr;
  Direct3DIndexBuffer8* pVertIB = nullptr;
  Nodo3D* nodo = nullptr;
  NodoR* pNodoRSkin = nullptr;
  int iFrameSkin = 0;

private:
  void ReleaseOwnBuffers();
  void WriteFields(CArchIO* f, ObjFileCtx* ctx);
  // One mesh's block up to its end; `end` is where it must end.
  bool ReadFields(CArchIO* f, ObjFileCtx* ctx, int* end, bool* hasNext);
  bool CheckIndices(CArchIO* f, const MallaD3D* first);
};

// The shadow-volume tables of a chain (on its first mesh): one plane per
// triangle and the edges between triangles, on the source vertices.
void calcular_segmentos(MallaD3D* first, bool wholeChain);
