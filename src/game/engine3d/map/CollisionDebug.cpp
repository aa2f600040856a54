// Debug views of the floor's collision: its triangles coloured by what this
// frame's queries touched, by origin or by sector; the quads' lists as boxes;
// and a one-shot check that no triangle reaches into its list's free band.
#include "game/engine3d/map/CollisionDebug.h"

#include "game/engine3d/collision/RunningWorld.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/screen/DebugDraw.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>

// DrawCollisionDebug overwrites this in display modes 0, 6 and 7 with 0, 1 and 2, so a value set
// by hand lasts only in modes 1 to 5.
GVarInt gvShowMapSolid("ShowMapSolid", 0, 0, "Show map collision solid mode (0/1/2)");
// DrawQuads takes values past 1 too: 2 shrinks the boxes, 3 to 5 colour them by triangle count, 6
// shows the free band, and from 7 on no box is drawn.
GVarInt gvShowMapQuads("ShowMapQuads", 0, 0, "Show map collision quads (0/1)");
// Measured in the horizontal plane from the camera to the middle of a cell; 0 means no limit.
GVarFloat gvShowMapQDist("ShowMapQDist", 0, 0.0f, "Show map collision quads distance");
GVarInt gvAnalizeQuads("AnalizeQuads", 0, 0, "Analize problems in quads.");

namespace {

constexpr DWORD kDebugFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Lists use all 15 entries, while sectors wrap at 14, so the closing white stays out of the sector
// cycle.
const unsigned kPalette[15] = {0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
                               0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Triangles are gathered and drawn a batch at a time.
constexpr int kBatchTriangles = 512;
CollisionDebugVertex gBatch[kBatchTriangles * 3];
int gBatchCount = 0;
// Added to the shaded colour of solid triangles only; the flat branch of DrawCollisionTri returns
// before reading it.
float gColourOffset[4] = {0, 0, 0, 1};

// Built on the first call and kept for the rest of the run. Both blend factors are one and depth
// is not written, so overlapping triangles add up and get brighter.
CMaterial* DebugMaterial() {
  static CMaterial* material = [] {
    auto* m = new CMaterial;
    m->params.orig = D3DBLEND_ONE;
    m->params.dest = D3DBLEND_ONE;
    m->params.lighting = 0;
    m->params.dif_alpha = 1;
    m->params.atrib = MAT_DECAL;
    m->params.zwrite = 0;
    return m;
  }();
  return material;
}

// The batch is emptied even when there is no device; otherwise gBatchCount would stay at its limit
// and the next triangle would be written past the array.
void FlushBatch() {
  if (!gBatchCount) return;
  if (_pd3dDevice) {
    _pd3dDevice->SetVertexShader(kDebugFvf);
    _pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, gBatchCount, gBatch, sizeof(CollisionDebugVertex));
  }
  gBatchCount = 0;
}

// The first matching test wins: a hit hides the tested mark, and both hide the no-collision flag.
// Mode 5 ignores them all and colours by sector: sector 16 gives 16 % 14 = 2, so 0x008080, and
// sector 0 gives white.
unsigned TriangleColour(int mode, uint16_t flags, const CCollideMesh* mesh) {
  const bool model = flags & TRI_OF_MODEL;
  if (mode == 5) {
    if (model) return 0x000000;
    return mesh->Sector ? kPalette[mesh->Sector % 14] : 0xFFFFFF;
  }
  if (flags & TRI_MARK_HIT) return model ? 0x301030 : 0x301010;
  if (flags & TRI_MARK_TESTED) return model ? 0x103030 : 0x303010;
  if ((flags & TRI_ALT_NO_COLISIONES) || (mesh->Flags & TRI_ALT_NO_COLISIONES)) return model ? 0x103010 : 0x101030;
  return model ? 0x081010 : 0x101008;
}

// Draws a mesh in two passes: the outer call draws it once, changes one render state and calls
// itself with nested set, which stops the recursion after the second pass.
void DrawCollisionMesh(CCollideMesh* mesh, int nested, int mode, int solid) {
  for (int i = 0; i < mesh->Tri.n; ++i) {
    TriColision& tri = mesh->Tri.p[i];
    // A cached triangle is judged by the flags of its cache entry, the others by those in the
    // mesh.
    TriCache* cached = tri.index != kTriNotCached ? mesh->GetCachedTri(i) : nullptr;
    uint16_t flags = cached ? cached->flags : tri.flags;
    if (mode == 1 && !(flags & TRI_MARKS)) continue;
    if (mode == 3 && !(flags & TRI_OF_MODEL)) continue;
    // Without the marks TriangleColour falls through to the colours that tell model triangles from
    // map ones.
    if (mode == 4) flags &= static_cast<uint16_t>(~TRI_MARKS);
    const Vector3* v = mesh->Vert.p;
    // Flushing before the write keeps the start index at most 511 * 3 = 1533, so the three
    // vertices end at 1535, the last of the array.
    if (gBatchCount == kBatchTriangles) FlushBatch();
    DrawCollisionTri(&gBatch[gBatchCount * 3], v[tri.v[0]], v[tri.v[1]], v[tri.v[2]],
                     TriangleColour(mode, flags, mesh), solid);
    ++gBatchCount;
    // Each frame shows the marks of the queries made since the last one.
    tri.flags &= static_cast<uint16_t>(~TRI_MARKS);
    if (cached) cached->flags &= static_cast<uint16_t>(~TRI_MARKS);
  }
  // The batch must go out before the state changes below, since its triangles are drawn with
  // whatever fill and cull modes are set at the flush.
  FlushBatch();
  if (nested || !_pd3dDevice) return;
  if (!solid) {
    // The flat pass outlined.
    _pd3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    DrawCollisionMesh(mesh, 1, mode, solid);
    _pd3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  } else {
    // Back faces tinted red.
    RenderSetCullMode(D3DCULL_CW);
    // Adding a full 1 to red saturates it whatever the shading gives; it must return to 0 before
    // the next mesh draws its front faces.
    gColourOffset[0] = 1;
    DrawCollisionMesh(mesh, 1, mode, solid);
    gColourOffset[0] = 0;
    RenderSetCullMode(D3DCULL_CCW);
  }
}

// Picks a list's colour from its position c or, for q from 3 to 5, from its triangle count n. With
// q 3, 100 triangles give 0x006400 and 640 give 20 * 0x10000 + 0x80 = 0x140080. With q 4, 512 give
// 0x8000FF.
unsigned QuadListColour(int q, int c, int n, bool* skip) {
  unsigned colour = kPalette[c % 15];
  *skip = false;
  if (q == 3) colour = n < 256 ? static_cast<unsigned>(n) * 0x100 : static_cast<unsigned>(n / 32) * 0x10000 + 0x80;
  if (q == 4) {
    *skip = n < 256;
    colour = n < 1024 ? static_cast<unsigned>(n / 4) * 0x10000 + 0xFF : 0xFF0000 + static_cast<unsigned>(n / 32) * 0x100;
  }
  if (q == 5) {
    *skip = n < 256;
    colour = n < 1024 ? 0xFFFF00 : 0xFF0000;
  }
  // Very large counts carry beyond the red byte; the mask cuts that off.
  return colour & 0xFFFFFF;
}

void DrawQuads(Suelo* floor, int q) {
  Alturas& a = floor->alturas;
  const Vector3 eye = RunningWorldCamera()->position;
  // Boxes pulled in by this much on each side no longer share faces with those of neighbouring
  // cells.
  const float e = 10 * CollisionEpsilon;
  for (int z = 0; z < a.NumZ; ++z)
    for (int x = 0; x < a.NumX; ++x) {
      // Restarts in each cell, so its first drawn list is blue (entry 8) and the next green. Lists
      // dropped by distance or count do not use up a colour.
      int c = 8;
      for (CuadColision* l = a.GetCuad(x, z); l; l = l->Next) {
        Vector3 min{x * a.TamX + a.Min.x, l->MinY, z * a.TamZ + a.Min.z};
        Vector3 max{(x + 1) * a.TamX + a.Min.x, l->MaxY, (z + 1) * a.TamZ + a.Min.z};
        if (gvShowMapQDist.value != 0) {
          const float dx = (min.x + max.x) * 0.5f - eye.x, dz = (min.z + max.z) * 0.5f - eye.z;
          if (std::sqrt(dx * dx + dz * dz) > gvShowMapQDist.value) continue;
        }
        bool skip = false;
        const unsigned colour = QuadListColour(q, c, l->tri.n, &skip);
        if (skip) continue;
        ++c;
        if (q >= 7) continue;
        if (q == 2 || q == 6) {
          min.Set(min.x + e, min.y + e, min.z + e);
          max.Set(max.x - e, max.y - e, max.z - e);
        }
        // Only the height is replaced, so the free band keeps the shrunken sides set just above.
        if (q == 6) {
          min.y = l->GapBottom;
          max.y = l->GapTop;
        }
        debug_box(min, max, colour);
      }
    }
}

} // namespace

void DrawCollisionTri(CollisionDebugVertex* v, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                      unsigned colour, int solid) {
  const Vector3* p[3] = {&p0, &p1, &p2};
  for (int i = 0; i < 3; ++i) {
    v[i].x = p[i]->x;
    v[i].y = p[i]->y;
    v[i].z = p[i]->z;
  }
  // Flat vertices get no u and v; those keep what the batch slot held before.
  if (!solid) {
    v[0].colour = v[1].colour = v[2].colour = colour & 0xFFFFFF;
    return;
  }
  Vector3 e1, e2, n;
  n.Cross(e1.Sub(p1, p0), e2.Sub(p2, p0));
  const float length = n.Length();
  // A triangle without area keeps a zero normal instead of dividing by zero, and is then lit by
  // the constant terms alone.
  if (length > 0) n.Scale(n, 1.0f / length);
  float rgba[4] = {((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                   1.0f / 255.0f};
  // Three fixed lights. A floor with normal (0, 1, 0) gets 0.4 from the first and nothing from the
  // others, adding 0.41 red, 0.21 green and 0.01 blue; a ceiling gets 0.2 from the second and
  // turns bluish.
  const float e1l = std::clamp((n.y + 0.4f * n.z + 0.2f * n.x) * 0.4f, 0.0f, 1.0f);
  const float e2l = std::clamp((-0.4f * n.y - 0.2f * n.z - 0.6f * n.x) * 0.5f, 0.0f, 1.0f);
  const float e3l = std::clamp((0.5f * n.x - 0.5f * n.z) * 0.1f, 0.0f, 1.0f);
  const float add[4] = {e1l + 0.5f * e2l + e3l + 0.01f, 0.5f * e1l + 0.5f * e2l + e3l + 0.01f,
                        1.2f * e2l + e3l + 0.01f, e1l + e2l + e3l + 1.0f};
  for (int k = 0; k < 4; ++k) rgba[k] += add[k] + gColourOffset[k];
  const uint32_t argb = color_to_argb(rgba[0], rgba[1], rgba[2], rgba[3]);
  const float s = LevelSettings().lightmap.scale * LevelSettings().lightmap.resolution * 0.1f;
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  for (int i = 0; i < 3; ++i) {
    v[i].colour = argb;
    const Vector3& q = *p[i];
    // The texture is projected along the largest component of the normal, which avoids stretching:
    // a floor takes u from x and v from z. On a tie x goes before y, and y before z.
    if (ax >= ay && ax >= az) {
      v[i].u = s * q.y;
      v[i].v = s * q.z;
    } else if (ay >= az) {
      v[i].u = s * q.x;
      v[i].v = s * q.z;
    } else {
      v[i].u = s * q.x;
      v[i].v = s * q.y;
    }
  }
}

void Suelo::DrawCollisionDebug() {
  const int mode = MapRenderSettings.collisionDisplay;
  if (mode == 0) gvShowMapSolid = 0;
  if (mode == 6) gvShowMapSolid = 1;
  if (mode == 7) gvShowMapSolid = 2;
  // The blue byte of the clear colour runs with the timer, so pixels that no solid triangle covers
  // flicker and holes stand out.
  if (mode == 7 || (mode != 0 && gvShowMapSolid.value == 2))
    RenderClear(nullptr, D3DCLEAR_TARGET, 0x008000u | ((static_cast<unsigned>(app_timer(TIMER_GETABSOLUTETIME) * 1000.0) / 4) & 0xFF), 1.0f, 0);
  // The quad boxes and the check come before the return for mode 0, so they work without the
  // triangle view.
  if (gvShowMapQuads.value) DrawQuads(this, gvShowMapQuads.value);
  if (gvAnalizeQuads.value == 1) AnalizeQuads();
  if (mode == 0) return;
  const int solid = gvShowMapSolid.value;
  RenderSetWorld(kIdentityMatrix, false);
  MatLog(DebugMaterial(), 0);
  if (solid) MatLog(RenderDefaultMaterial(kMaterialGround), 0);
  DrawCollisionMesh(&alturas.CollideMesh1, 0, mode, solid);
  DrawCollisionMesh(&alturas.CollideMesh2, 0, mode, solid);
  const int sectors = GetSectorCount();
  for (int i = 0; i < MAX_COLLIDE_SECTORS; ++i) {
    // Entry i belongs to sector i - 1. Entry 0 and those past the sector count are drawn
    // regardless, and the flat view also shows hidden sectors.
    if (solid && i >= 1 && i <= sectors && !SectorVisibleThisFrame(i - 1)) continue;
    DrawCollisionMesh(&alturas._CollideMesh1[i], 0, mode, solid);
    DrawCollisionMesh(&alturas._CollideMesh2[i], 0, mode, solid);
  }
  // Each model mesh once, however many quads list it.
  auto modelMeshes = [this](auto visit) {
    for (int q = 0; q < alturas.cuads.n; ++q)
      for (CuadColision* l = &alturas.cuads.p[q]; l; l = l->Next)
        if (l->Mesh && l->Mesh->MeshID) visit(l->Mesh);
  };
  // Param serves as the visited mark. The last frame left it at 1, so a full pass has to clear it
  // before the drawing pass.
  modelMeshes([](CCollideMesh* m) { m->Param = 0; });
  modelMeshes([mode, solid](CCollideMesh* m) {
    if (m->Param) return;
    m->Param = 1;
    DrawCollisionMesh(m, 0, mode, solid);
  });
  debug_box(CollideExt.min, CollideExt.max, 0x00FF00);
}

void Suelo::AnalizeQuads() {
  int reports = 0;
  for (int z = 0; z < alturas.NumZ; ++z)
    for (int x = 0; x < alturas.NumX; ++x)
      for (CuadColision* l = alturas.GetCuad(x, z); l; l = l->Next) {
        if (!l->Mesh) continue;
        for (int i = 0; i < l->tri.n; ++i) {
          const int t = l->tri.p[i];
          if (l->Mesh->Tri.p[t].flags & TRI_ALT_NO_COLISIONES) continue;
          // Both comparisons are strict, so touching the band is allowed. With a band from 2 to 5,
          // a triangle from 0 to 2 passes and one from 1 to 3 is reported.
          if (l->MinTriY(t) < l->GapTop && l->MaxTriY(t) > l->GapBottom) {
            LogError("SECTOR INCORRECTO: X: %d Z: %d\n", x, z);
            // Counts offending triangles per list, so one cell can add several.
            ++reports;
          }
        }
      }
  if (reports)
    LogError("\nNUMERO SECTORES INCORRECTOS: %d\n", reports);
  else
    LogPrint("SECTORES CORRECTOS\n");
  // Back to 0, so the check runs once for each time it is requested.
  gvAnalizeQuads = 0;
}

void render_collision_debug() {
  // Frames drawn without a level (menus) have no collision to show.
  if (Suelo* floor = RunningWorldFloor()) floor->DrawCollisionDebug();
}
