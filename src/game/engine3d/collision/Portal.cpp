/*
 * Keeps a rectangular opening between two sectors and answers whether a segment crosses it, how
 * far a point is from it and what it covers on screen. These queries first call CalcPlane, which
 * derives the world corners and plane from the node's matrix and caches them, so a later change of
 * node or size goes unnoticed until planeValid is cleared, as loading does. Loading yields the
 * sides only as order indices; ResolveSides turns them into counted node references once the
 * scene's node list is there to search.
 */
#include "game/engine3d/collision/Portal.h"

#include "game/engine3d/collision/CollisionSphere.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/screen/DebugDraw.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kPortalBlockId[] = "PORT";
constexpr int kPortalBlockVersion = 1;

// A clip-space point: x, y, z and w.
struct Clip {
  float x, y, z, w;
};

Clip ToClip(const Matrix4& m, const Vector3& p) {
  const float (*r)[4] = m.m;
  return {p.x * r[0][0] + p.y * r[1][0] + p.z * r[2][0] + r[3][0], p.x * r[0][1] + p.y * r[1][1] + p.z * r[2][1] + r[3][1],
          p.x * r[0][2] + p.y * r[1][2] + p.z * r[2][2] + r[3][2], p.x * r[0][3] + p.y * r[1][3] + p.z * r[2][3] + r[3][3]};
}

// Low and high are tested separately, without else, so that the first point sets both ends of the
// reversed starting range.
void GrowRect(SectorRect* rect, float x, float y, float z) {
  if (x < rect->Min.x) rect->Min.x = x;
  if (y < rect->Min.y) rect->Min.y = y;
  if (z < rect->Min.z) rect->Min.z = z;
  if (x > rect->Max.x) rect->Max.x = x;
  if (y > rect->Max.y) rect->Max.y = y;
  if (z > rect->Max.z) rect->Max.z = z;
}

} // namespace

Portal::~Portal() {
  SetSideNode(0, nullptr);
  SetSideNode(1, nullptr);
}

void Portal::SetSideNode(int side, Nodo3D* node) {
  Nodo3D*& held = Lado[side & 1];
  // Counting the new node before releasing the old one keeps a node alive when it is set again on
  // its own side.
  if (node) ++node->Refs;
  if (held) Nodo3D::Release(held);
  held = node;
}

void Portal::ResolveSides() {
  if (Lado[0] || Lado[1] || !nodo || !nodo->escena) return;
  for (Nodo3D* n = nodo->escena->primero; n; n = n->sig) {
    // -1 stands for a missing side, so a node with a negative index must not match it.
    if (n->iNodeTab < 0) continue;
    if (n->iNodeTab == ladoId[0]) SetSideNode(0, n);
    if (n->iNodeTab == ladoId[1]) SetSideNode(1, n);
  }
}

bool Portal::SaveObject3D(CArchIO* f, ObjFileCtx* ctx) {
  Check(nodo == ctx->Nodo);
  f->escr_ini_bloque(kPortalBlockId);
  f->escr_int(kPortalBlockVersion);
  // The indices come from the held nodes, not from ladoId, so the sides must be resolved before
  // saving.
  for (Nodo3D* side : Lado) f->escr_int(side ? side->iNodeTab : -1);
  f->escr(&Ancho, sizeof Ancho);
  f->escr(&Alto, sizeof Alto);
  f->escr_fin_bloque(kPortalBlockId);
  return !f->error;
}

bool Portal::LoadObject3D(CArchIO* f, ObjFileCtx* ctx) {
  SetNode(ctx->Nodo);
  int end = 0, version = 0;
  if (!blk_begin(f, kPortalBlockId, &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kPortalBlockVersion, "f->lee_int() == 1");
  if (!blk_int(f, &ladoId[0]) || !blk_int(f, &ladoId[1]) || !blk_floats(f, &Ancho, 1) || !blk_floats(f, &Alto, 1))
    return false;
  planeValid = 0;
  return blk_end(f, kPortalBlockId, end);
}

void Portal::Render(Direct3DDevice8*, NodoR* nodoR) {
  if (nodoR) CheckFailed("!nodoR", __FILE__, __TIMESTAMP__, __LINE__);
  if (!nodo) CheckFailed("nodo", __FILE__, __TIMESTAMP__, __LINE__);
  if (gvR_ShowPortals.value) DrawDebug(0x808080);
}

void Portal::DrawDebug(unsigned colour) {
  if (!gvR_ShowPortals.value) CheckFailed("gvRenderShowPortals.Value", __FILE__, __TIMESTAMP__, __LINE__);
  if (!nodo) return;
  debug_box_m(nodo->world, {-Ancho * 0.5f, 0, -Alto * 0.5f}, {Ancho * 0.5f, 0, Alto * 0.5f}, colour);
}

bool Portal::CalcPlane() {
  // Failure is cached as 2, which keeps the error below from being logged at every query.
  if (planeValid) return planeValid == 1;
  // The corners go round the rectangle; InsideRectangle and the edge loops depend on that order.
  // Ancho 4 and Alto 2 give (-2,0,1), (2,0,1), (2,0,-1), (-2,0,-1).
  const Vector3 local[4] = {{-Ancho * 0.5f, 0, Alto * 0.5f},
                            {Ancho * 0.5f, 0, Alto * 0.5f},
                            {Ancho * 0.5f, 0, -Alto * 0.5f},
                            {-Ancho * 0.5f, 0, -Alto * 0.5f}};
  for (int i = 0; i < 4; ++i) {
    if (nodo)
      nodo->world.TransformPointParts(local[i], &corner[i].x, &corner[i].y, &corner[i].z, nullptr);
    else
      corner[i] = local[i];
  }
  PlaneFromPoints(plane, corner[0], corner[1], corner[2]);
  // Corners on one line give a zero normal; the finite test on the sum catches NaN and infinity
  // from the matrix or the sizes.
  if (!(plane.a != 0 || plane.b != 0 || plane.c != 0) || !std::isfinite(plane.a + plane.b + plane.c + plane.d)) {
    // A portal without area cannot be crossed or seen through.
    LogError("ERROR: Portal %s has no plane (width %f, height %f); it joins nothing\n", nodo ? nodo->Name() : "",
             Ancho, Alto);
    planeValid = 2;
    return false;
  }
  // The tilt from horizontal: b = 0.001 gives about 89.94 degrees and a warning, but the plane is
  // still used. The min keeps rounding above 1 from making acos return NaN.
  const float angle = std::acos(std::min(1.0f, std::fabs(plane.b))) * static_cast<float>(kRadToDeg);
  if (angle > 89.9f && angle < 91.1f && angle != 90.0f)
    CEngineLog::Debug1("WARN: unaligned vertical portal: %s", nodo ? nodo->Name() : "");
  planeValid = 1;
  return true;
}

float Portal::PlaneDistance(const Vector3& point) {
  if (!CalcPlane()) return 0;
  return ::PlaneDistance(plane, point);
}

bool Portal::InsideRectangle(const Vector3& p) const {
  // Reads the cached corners without computing them, so CalcPlane must have succeeded first.
  return PointInTriangle(p, corner[0], corner[1], corner[2]) || PointInTriangle(p, corner[0], corner[2], corner[3]);
}

float Portal::DistanceTo(const Vector3& point) {
  if (!CalcPlane()) return 3.4028235e38f;
  const float d = ::PlaneDistance(plane, point);
  const Vector3 onPlane{point.x - plane.a * d, point.y - plane.b * d, point.z - plane.c * d};
  if (InsideRectangle(onPlane)) return std::fabs(d);
  float best = 3.4028235e38f;
  for (int i = 0; i < 4; ++i) best = std::min(best, SegmentPointDist2(corner[(i + 3) & 3], corner[i], point, nullptr));
  return std::sqrt(best);
}

bool Portal::SegmentCrosses(const Vector3& from, const Vector3& to, Vector3* out) {
  if (!CalcPlane()) return false;
  const float dFrom = ::PlaneDistance(plane, from), dTo = ::PlaneDistance(plane, to);
  // A distance of 0 counts as the positive side, so a path going 2, 0, -1 in two segments crosses
  // once, in the second. Differing sides also keep the divisor below from being zero.
  if ((dFrom < 0) == (dTo < 0)) return false;
  Vector3 delta;
  delta.Sub(to, from);
  const Vector3 p = PointAlong(from, delta, dFrom / (dFrom - dTo));
  if (!InsideRectangle(p)) return false;
  if (out) *out = p;
  return true;
}

bool Portal::ProjectToScreen(const Matrix4& viewProj, SectorRect* rect) {
  if (!CalcPlane()) return false;
  Clip c[4] = {};
  int behind = 0, beyond = 0;
  for (int i = 0; i < 4; ++i) {
    c[i] = ToClip(viewProj, corner[i]);
    if (c[i].z <= 0) ++behind;
    if (c[i].z > c[i].w) ++beyond;
  }
  // Only a portal wholly outside one depth limit is dropped here; the sides of the screen are not
  // tested, so the rectangle may reach past -1 .. 1.
  if (behind == 4 || beyond == 4) return false;
  rect->Min.Set(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
  rect->Max.Set(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
  for (int i = 0; i < 4; ++i) {
    const Clip& a = c[i];
    if (a.z > 0 && a.w > 0) GrowRect(rect, a.x / a.w, a.y / a.w, a.z / a.w);
    // Where the edge to the next corner crosses the near plane.
    const Clip& b = c[(i + 1) & 3];
    // Without these points a portal partly behind the near plane would get too small a rectangle.
    // Depths 3 and -1 cross at t = 0.75.
    if ((a.z > 0) != (b.z > 0)) {
      const float t = a.z / (a.z - b.z);
      const float w = a.w + (b.w - a.w) * t;
      if (w > 0) GrowRect(rect, (a.x + (b.x - a.x) * t) / w, (a.y + (b.y - a.y) * t) / w, 0);
    }
  }
  // If no point was added, Min is still above Max and the answer is false.
  return rect->Min.x <= rect->Max.x;
}
