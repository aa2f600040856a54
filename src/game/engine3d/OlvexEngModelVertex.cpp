// Points on a model's meshes for effects: random vertices or surface points,
// vertices by running index, and the vertex nearest to a point. Node
// transforms are refreshed at most once a frame per handle, and the tables of
// eligible nodes are fixed arrays, so the queries allocate nothing.
#include "game/engine3d/OlvexEngModel.h"

#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/RenderCtx.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Random.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

GVarInt gvR_GetModelVertex("R_GetModelVertex", 0, 1, "Model GetVertex Active");
GVarInt gvR_ForcePreRenderTransform("R_ForcePreRenderTransform", 0, 0, "Force PreRender Transforms");

namespace {

constexpr int MAX_VALIDOS = 256;
constexpr int MAX_SUBMALLAS = 512;

CModelo* WithModel(const CEngModel& handle) {
  CheckText(handle.Model, "Model");
  return handle.Model;
}

// A model (or node) without a mesh, as a data file may make one: every point
// asked for is the model's position; false.
bool AtModelPosition(const CModelo* model, Vector3* pos, float* areas, int count) {
  std::fill(pos, pos + count, model->position);
  if (areas) std::fill(areas, areas + count, 0.0f);
  return false;
}

NodoR& RenderNodeAt(CModelo* model, int node) {
  CheckText(model->tabNodoR && static_cast<unsigned>(node) < static_cast<unsigned>(model->tabNodoR->n),
            "p && (dword)i<(dword)n");
  return model->tabNodoR->p[node];
}

// Sub-meshes with the shadow-only material flag take no part.
bool Usable(const MallaD3D* mesh) {
  return !mesh->Material || !(mesh->Material->params.atrib & MAT_EXTRA_SHADOW);
}

MallaD3D* MeshChain(const NodoR& r) {
  return r.Nodo->clase_obj3D() == CLASE_OBJ3D_MALLAD3D ? static_cast<MallaD3D*>(r.Nodo->obj3D) : nullptr;
}

bool HasUsableMesh(const MallaD3D* chain) {
  for (const MallaD3D* m = chain; m; m = m->sig)
    if (Usable(m)) return true;
  return false;
}

// Skinned sub-meshes hold their points in bind space.
const Matrix4& MeshMatrix(const NodoR& r, const MallaD3D* mesh) { return mesh->pSkin ? r.skin : r.world; }

// Node matrices are affine: no projective divide.
Vector3 PlacePoint(const Vector3& p, const Matrix4& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// Positions of a sub-mesh as a strided array: every vertex format with a
// position keeps it first.
struct Positions {
  explicit Positions(MallaD3D* mesh)
      : count(mesh->numVert()),
        stride(mesh->Vert.tam_frmt()),
        base(count > 0 ? reinterpret_cast<const unsigned char*>(mesh->Vert.GetPosition(0)) : nullptr) {}
  const Vector3& operator[](int i) const {
    return *reinterpret_cast<const Vector3*>(base + static_cast<size_t>(i) * static_cast<size_t>(stride));
  }
  int count;
  int stride;
  const unsigned char* base;
};

// The usable sub-mesh holding the chain's usable vertex `local`; `local`
// becomes the index within it.
MallaD3D* SubMeshOfVertex(MallaD3D* chain, int& local) {
  for (MallaD3D* m = chain; m; m = m->sig) {
    if (!Usable(m)) continue;
    if (local < m->numVert()) return m;
    local -= m->numVert();
  }
  CheckText(false, "0");
  return nullptr;
}

// The render nodes that may give points, in table order, with the running
// total of their usable vertices. With a node index only that node, and
// without one hidden and unrendered nodes are left out. A model with more
// such nodes than the table holds gives points on the first ones rather than
// ending the program.
struct EligibleNodes {
  void Gather(CModelo* model, int node) {
    TabNodoR* table = model->tabNodoR;
    count = 0;
    firstVertex[0] = 0;
    const int from = node >= 0 ? node : 0, to = node >= 0 ? node + 1 : table->n;
    for (int i = from; i < to && count < MAX_VALIDOS; ++i) {
      const NodoR& r = table->p[i];
      if (r.Nodo->HasFlag(NODO_NO_TABNODOR)) break;  // never transformed for this model
      if (node < 0 && r.Nodo->HasFlag(NODO_HIDDEN | NODO_NO_RENDER)) continue;
      MallaD3D* meshes = MeshChain(r);
      if (!meshes || !HasUsableMesh(meshes)) continue;
      index[count] = i;
      chain[count] = meshes;
      int vertices = firstVertex[count];
      for (MallaD3D* m = meshes; m; m = m->sig) {
        if (!Usable(m)) continue;
        if (subCount < MAX_SUBMALLAS) {
          sub[subCount] = m;
          subEntry[subCount] = count;
          subFirst[subCount] = vertices;
        } else {
          subComplete = false;
        }
        ++subCount;
        vertices += m->numVert();
      }
      firstVertex[count + 1] = vertices;
      ++count;
    }
  }
  // A node taken as it is, for the random points on a node asked for.
  void Only(int node, MallaD3D* meshes) {
    count = 1;
    index[0] = node;
    chain[0] = meshes;
  }
  int total() const { return firstVertex[count]; }
  // The entry holding a running vertex index below total().
  int EntryOf(int vertex) const {
    return static_cast<int>(std::upper_bound(firstVertex + 1, firstVertex + count + 1, vertex) - (firstVertex + 1));
  }
  // The usable sub-mesh holding a running vertex index below total(), its
  // entry, and the index within it. A large hull is split into many
  // sub-meshes: the table of them is searched rather than each node's chain
  // walked, unless the model has more than the table holds.
  MallaD3D* SubMeshOf(int vertex, int& entry, int& local) const {
    if (!subComplete) {
      entry = EntryOf(vertex);
      local = vertex - firstVertex[entry];
      return SubMeshOfVertex(chain[entry], local);
    }
    // The last sub-mesh starting at or before the vertex, halving without a
    // branch: random vertices would mispredict every step of a branching one.
    int s = 0;
    for (int n = subCount; n > 1;) {
      const int half = n / 2;
      s = subFirst[s + half] <= vertex ? s + half : s;
      n -= half;
    }
    entry = subEntry[s];
    local = vertex - subFirst[s];
    return sub[s];
  }

  int count = 0;
  int index[MAX_VALIDOS];
  MallaD3D* chain[MAX_VALIDOS];
  int firstVertex[MAX_VALIDOS + 1];
  // The usable sub-meshes of the entries in order: their entry and the
  // running index of their first vertex.
  int subCount = 0;
  bool subComplete = true;
  MallaD3D* sub[MAX_SUBMALLAS];
  int subEntry[MAX_SUBMALLAS];
  int subFirst[MAX_SUBMALLAS];
};

// Among the usable sub-meshes each draws a number; the highest wins, a tie
// going to the later one.
MallaD3D* DrawSubMesh(MallaD3D* chain) {
  MallaD3D* chosen = nullptr;
  int best = -1;
  for (MallaD3D* m = chain; m; m = m->sig) {
    if (!Usable(m)) continue;
    const int draw = Random15();
    if (draw >= best) {
      best = draw;
      chosen = m;
    }
  }
  CheckText(chosen && chosen->pTri && chosen->nTri > 0, "Mesh->pTri");
  return chosen;
}

// A point inside a random triangle, and twice that triangle's area.
Vector3 DrawSurfacePoint(MallaD3D* mesh, float* doubleArea) {
  const TriD3D& t = mesh->pTri[Random15() % mesh->nTri];
  const Vector3 a = *mesh->Vert.GetPosition(t.v[0]);
  const Vector3 b = *mesh->Vert.GetPosition(t.v[1]);
  const Vector3 c = *mesh->Vert.GetPosition(t.v[2]);
  Vector3 ab, ac, n;
  ab.Sub(b, a);
  ac.Sub(c, a);
  *doubleArea = n.Cross(ab, ac).Length();
  return {0.3f * a.x + 0.35f * b.x + 0.35f * c.x, 0.3f * a.y + 0.35f * b.y + 0.35f * c.y,
          0.3f * a.z + 0.35f * b.z + 0.35f * c.z};
}

float DistanceSq(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void CEngModel::RefreshNodeTransforms() {
  if (!gvR_ForcePreRenderTransform.value && VertexFrameStamp == EngineTime.frame) return;
  VertexFrameStamp = EngineTime.frame;
  RenderCtx ctx;
  Model->SetupRenderCtx(&ctx);
  Model->Escena->TransformNodes(&ctx);
}

CModelo* CEngModel::StartPointQuery(Vector3* pos, const Vector3* normal, int count) {
  CModelo* model = WithModel(*this);
  CheckText(pos, "Pos");
  CheckText(!normal, "!Normal");
  CheckText(count > 0, "Count > 0");
  if (!gvR_GetModelVertex.value) {
    std::fill(pos, pos + count, model->position);
    return nullptr;
  }
  RefreshNodeTransforms();
  return model;
}

bool CEngModel::GetRandomVertices(Vector3* pos, Vector3* normal, float* areas, int count, int node) {
  CModelo* model = StartPointQuery(pos, normal, count);
  if (!model) {
    if (areas) std::fill(areas, areas + count, 0.0f);
    return true;
  }
  EligibleNodes eligible;
  if (node >= 0) {
    MallaD3D* chain = MeshChain(RenderNodeAt(model, node));
    if (!chain) return AtModelPosition(model, pos, areas, count);
    eligible.Only(node, chain);
  } else {
    eligible.Gather(model, -1);
    if (eligible.count <= 0) return AtModelPosition(model, pos, areas, count);
  }
  for (int i = 0; i < count; ++i) {
    const int k = node >= 0 ? 0 : Random15() % eligible.count;
    const NodoR& r = model->tabNodoR->p[eligible.index[k]];
    MallaD3D* mesh = DrawSubMesh(eligible.chain[k]);
    Vector3 p;
    if (areas)
      p = DrawSurfacePoint(mesh, &areas[i]);
    else
      p = *mesh->Vert.GetPosition(Random15() % mesh->numVert());
    pos[i] = PlacePoint(p, MeshMatrix(r, mesh));
  }
  return true;
}

bool CEngModel::GetRandomVerticesEx(Vector3* pos, Vector3* normal, int* outA, int count, int first, int* outIndex,
                                    int node, const int* indexes) {
  CModelo* model = StartPointQuery(pos, normal, count);
  if (!model) {
    if (outA) std::fill(outA, outA + count, 0);
    if (outIndex) std::fill(outIndex, outIndex + count, 0);
    return true;
  }
  if (node >= 0) RenderNodeAt(model, node);
  EligibleNodes eligible;
  eligible.Gather(model, node);
  const int total = eligible.total();
  if (total <= 0) {
    if (outA) std::fill(outA, outA + count, 0);
    if (outIndex) std::fill(outIndex, outIndex + count, 0);
    return AtModelPosition(model, pos, nullptr, count);
  }
  CheckText(first >= -1, "First >= 0");
  // Random vertices of a large hull lie far apart in memory: each batch
  // finds its vertices' addresses and asks for them first, then reads them,
  // so the cache misses overlap instead of following one another.
  constexpr int kBatch = 64;
  for (int start = 0; start < count; start += kBatch) {
    const int n = std::min(kBatch, count - start);
    const Vector3* at[kBatch];
    const Matrix4* placement[kBatch];
    for (int j = 0; j < n; ++j) {
      const int i = start + j;
      int vertex;
      if (indexes)
        vertex = std::clamp(indexes[i], 0, total - 1);
      else if (first != -1)
        vertex = static_cast<int>(std::min<long long>(static_cast<long long>(first) + i, total - 1));
      else
        vertex = Random15() % total;
      int entry, local;
      MallaD3D* mesh = eligible.SubMeshOf(vertex, entry, local);
      const NodoR& r = model->tabNodoR->p[eligible.index[entry]];
      at[j] = mesh->Vert.GetPosition(local);
      __builtin_prefetch(at[j]);
      placement[j] = &MeshMatrix(r, mesh);
      if (outIndex) outIndex[i] = vertex;
    }
    for (int j = 0; j < n; ++j) pos[start + j] = PlacePoint(*at[j], *placement[j]);
  }
  return true;
}

bool CEngModel::GetNearestVertex(const Vector3& point, Vector3* pos, int* index, int node) {
  CModelo* model = WithModel(*this);
  CheckText(pos, "Pos");
  if (!gvR_GetModelVertex.value) {
    pos->Set((model->position.x + point.x) * 0.5f, (model->position.y + point.y) * 0.5f,
             (model->position.z + point.z) * 0.5f);
    if (index) *index = 0;
    return true;
  }
  RefreshNodeTransforms();
  if (node >= 0) RenderNodeAt(model, node);
  EligibleNodes eligible;
  eligible.Gather(model, node);
  float best = FLT_MAX;
  const NodoR* bestNode = nullptr;
  MallaD3D* bestMesh = nullptr;
  int bestLocal = 0, bestIndex = 0, running = 0;
  for (int k = 0; k < eligible.count; ++k) {
    const NodoR& r = model->tabNodoR->p[eligible.index[k]];
    for (MallaD3D* m = eligible.chain[k]; m; m = m->sig) {
      if (!Usable(m)) continue;
      const Positions v(m);
      // The point in the sub-mesh's own space; a matrix without an inverse
      // compares in world space instead.
      const Matrix4& matrix = MeshMatrix(r, m);
      Matrix4 inverse;
      Vector3 local;
      const bool inSpace = MatrixInvert(inverse, matrix) == kMatrixInverted;
      if (inSpace) local = PlacePoint(point, inverse);
      for (int i = 0; i < v.count; ++i) {
        float d;
        if (inSpace) {
          d = DistanceSq(v[i], local);
        } else {
          d = DistanceSq(PlacePoint(v[i], matrix), point);
        }
        if (d < best || !bestMesh) {
          best = d;
          bestNode = &r;
          bestMesh = m;
          bestLocal = i;
          bestIndex = running + i;
        }
      }
      running += v.count;
    }
  }
  const int nVertex = running;
  CheckText(nVertex > 0, "nVertex > 0");
  *pos = PlacePoint(Positions(bestMesh)[bestLocal], MeshMatrix(*bestNode, bestMesh));
  if (index) *index = bestIndex;
  return true;
}
