// Blend weights of two-matrix meshes: the seam between a part and its parent
// part stays closed when the two turn, because the part's vertices on the
// seam are welded onto the parent's and follow the parent's matrix.
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/util/EnginePaths.h"

#include <cfloat>
#include <cstdint>

namespace {

// The parent vertex a vertex at P (world) with normal `normal` (its node's
// space) is welded onto, expressed in its node's space; false when none lies
// within the threshold.
struct WeldCandidate {
  Vector3 pos, normal;
};

bool NearestParentVertex(Nodo3D* parent, const Vector3& P, const Vector3& normal, float thresholdSq,
                         const Matrix4& nodeInverse, WeldCandidate* out) {
  float bestDistSq = FLT_MAX, bestDot = -2.0f;
  bool found = false;
  for (MallaD3D* m = static_cast<MallaD3D*>(parent->obj3D); m; m = m->sig) {
    for (int i = 0; i < m->Vert.nVert(); ++i) {
      Vector3 Q, d;
      transform_coord(Q, *m->Vert.GetPosition(i), parent->world);
      const float distSq = d.Sub(P, Q).LengthSq();
      if (distSq > thresholdSq || distSq > bestDistSq) continue;
      Vector3 turned, n;
      transform_normal(turned, *m->Vert.GetNormal(i), parent->world);
      transform_normal(n, turned, nodeInverse);
      if (n.LengthSq() > 0) n.Normalize(n);
      const float dot = Vector3::Dot(normal, n);
      if (distSq < bestDistSq || dot > bestDot) {
        bestDistSq = distSq;
        bestDot = dot;
        transform_coord(out->pos, Q, nodeInverse);
        out->normal = n;
        found = true;
      }
    }
  }
  return found;
}

} // namespace

bool MallaD3D::calcular_pesos(Nodo3D* node) {
  if (!bPesos1 && !bPesos2) return false;
  ENG_CHECK(node && node->escena);
  const float threshold = node->escena->UmbralUnirVert;
  const float thresholdSq = threshold * threshold;
  Nodo3D* parent = node->padre;
  if (parent == node || !parent || parent->clase_obj3D() != CLASE_OBJ3D_MALLAD3D) parent = nullptr;
  Matrix4 inverse;
  ENG_CHECK(MatrixInvert(inverse, node->world) == kMatrixInverted);
  for (MallaD3D* m = this; m; m = m->sig) {
    if (m->Vert.obt_frmt() != VERT_TEX1_B1) continue;
    for (int i = 0; i < m->Vert.nVert(); ++i) {
      VerticeTEX1_B1& v = *m->Vert.VertTEX1_B1(i);
      v.weight = 1.0f;
      if (!parent) continue;
      Vector3 P;
      transform_coord(P, v.pos, node->world);
      WeldCandidate c;
      if (!NearestParentVertex(parent, P, v.normal, thresholdSq, inverse, &c)) continue;
      v.pos = c.pos;
      v.normal = c.normal;
      v.weight = 0.0f;
    }
  }
  return true;
}

void CEscena::calcular_pesos() {
  bool anyMesh = false;
  for (Nodo3D* n = primero; n && !anyMesh; n = n->sig) anyMesh = n->clase_obj3D() == CLASE_OBJ3D_MALLAD3D;
  if (!anyMesh) return;
  const double start = app_timer(TIMER_GETABSOLUTETIME);
  TransformAllNodes();
  int weighted = 0;
  for (Nodo3D* n = primero; n; n = n->sig)
    if (n->clase_obj3D() == CLASE_OBJ3D_MALLAD3D && static_cast<MallaD3D*>(n->obj3D)->calcular_pesos(n)) ++weighted;
  if (!weighted) return;
  eng_debug_printf("\n CEscena::calcular_pesos(): %s (%08Xh) [%d nodos]", path_find_name(Name()),
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), weighted);
  eng_debug_printf(" [%.2f seg.]", app_timer(TIMER_GETABSOLUTETIME) - start);
}
