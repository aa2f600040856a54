// The trails' geometry in their four modes, the shared buffers and
// materials, and the frame's trail pass.
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/fx/EffectVertex.h"
#include "game/engine3d/fx/TrailLists.h"
#include "game/engine3d/fx/Trails.h"
#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>

// At 0, trails_render stops right after clearing the pass figures, so trails_last_pass then
// reports zeros instead of the figures of an earlier frame.
GVarInt gvR_Trails("R_Trails", 0, 1, "Render Trails (0/1)");

namespace {

constexpr UINT kStride = sizeof(EffectVertex);
// Room every trail is given in the buffers: no trail writes more.
constexpr int kTrailVertices = 256, kTrailIndices = 384;

struct TrailTexture {
  const char* file;
  int src, dest;
};
// A row's position is the slot number that DrawSlot uses for both the trail list and the material,
// so moving a row changes the look of the trails in that slot. SRCALPHA with ONE adds a trail to
// what is behind it, while SRCALPHA with INVSRCALPHA covers it; rows 1 and 2 share an image and
// differ only in that.
const TrailTexture kTrailTextures[MAX_TRAILS_TEXTURES] = {
    {"2d/gfx/beamtrail.alpha.tga", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/smoketrail.alpha.tga", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {"2d/gfx/smoketrail.alpha.tga", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/thundertrail.alpha.tga", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/noisetrail.alpha.tga", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/teslatrail.alpha.tga", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/atpctrail_A.alpha.tga", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/atpctrail_B.alpha.tga", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/ELEMENTLIGHTING1.ALPHA.TGA", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/ELEMENTLIGHTING2.ALPHA.TGA", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/ATTACKTRAIL.ALPHA.TGA", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/NOISEQUAD.ALPHA.TGA", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/DATATRAIL.ALPHA.TGA", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/DATACODEC.bmp", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/SPEEDTRAIL.ALPHA.TGA", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/CIRCLETRAIL.BMP", D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"2d/gfx/NOISETRAIL.DUDV.BMP", D3DBLEND_ONE, D3DBLEND_ONE},
};

Direct3DVertexBuffer8* gVB = nullptr;
Direct3DIndexBuffer8* gIB = nullptr;
// Pointers into the shared material list, not owned here. They are null while there are no device
// objects, and trails_render passes over a slot whose entry is null.
CMaterial* gMaterials[MAX_TRAILS_TEXTURES] = {};
// Write positions in elements, not bytes, counted from the last discard. Lock rewinds them when it
// discards, so they can fall back to 0 in the middle of a pass.
int gVertex = 0, gIndex = 0; // used this frame
// What the frame's pass and the distortion pass drew, each kept apart so
// that the distortion pass does not wipe the frame's figures; gStats is the
// pass under way.
TrailsPassStats gFramePass, gDistortionPass;
TrailsPassStats* gStats = &gFramePass;

Vector3 At(const TrailPoint& p) { return {p.x, p.y, p.z}; }

// A zero vector comes back unchanged, which avoids a division by zero; a ribbon segment seen
// exactly end-on therefore gets no width.
Vector3 Normalized(const Vector3& v) {
  const float l = v.Length();
  return l > 0 ? Vector3{v.x / l, v.y / l, v.z / l} : v;
}

// What every vertex of one trail shares.
struct TrailShade {
  const CTrailSys& t;
  Vector3 eye; // camera or fixed point (facing modes 0 and 1)
  bool mod4x;

  // The vertex colour of a point drawn at `level` (255, or the fade value).
  D3DCOLOR Color(uint32_t c, int level) const {
    // The alpha is the product of the level, the trail's transparency and the top byte of the
    // colour, which counts transparency, not opacity. With level 255, transparency 0 and a top
    // byte of 128, a is 255 and then 255 * 127 / 255 = 127. The max keeps a negative level from
    // turning into a huge unsigned value.
    unsigned a = static_cast<unsigned>(std::max(level, 0)) * (255u - t.transparency) / 255u;
    a = a * (255 - (c >> 24)) / 255;
    unsigned r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    // Only a quarter of the colour is stored in this mode, so 255 becomes 63; the alpha keeps its
    // full range.
    if (mod4x) {
      r >>= 2;
      g >>= 2;
      b >>= 2;
    }
    // This has to follow both alpha steps, since the colour is scaled by the final a: 200 with a =
    // 127 gives 99.
    if (t.premultiplied) {
      r = r * a / 255;
      g = g * a / 255;
      b = b * a / 255;
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
  }

  // In facing mode 2 the trail's vector is itself the side direction. Otherwise the cross product
  // of the two lines of sight is perpendicular to the plane through the eye and the segment, so
  // the strip turns its flat side to the eye.
  Vector3 Side(const Vector3& p0, const Vector3& p1) const {
    if (t.facingMode == 2) return Normalized(t.facing);
    Vector3 a, b, s;
    a.Sub(p0, eye);
    b.Sub(p1, eye);
    return Normalized(s.Cross(a, b));
  }
};

// Writes vertices and triangles; indices are offset by `base`.
struct GeometryOut {
  // Points at this trail's own first vertex, so Vertex returns numbers local to the trail.
  // Triangle adds base to make them positions in the whole vertex buffer, and those must fit in 16
  // bits.
  EffectVertex* v;
  uint16_t* index;
  int base;
  int nv = 0, ni = 0;

  int Vertex(const Vector3& p, D3DCOLOR c, float u, float tv) {
    v[nv] = {p, c, {u, tv}};
    return nv++;
  }
  void Triangle(int a, int b, int c) {
    index[ni++] = static_cast<uint16_t>(base + a);
    index[ni++] = static_cast<uint16_t>(base + b);
    index[ni++] = static_cast<uint16_t>(base + c);
  }
};

Vector3 Offset(const Vector3& p, const Vector3& o, float sign) {
  return {p.x + sign * o.x, p.y + sign * o.y, p.z + sign * o.z};
}

// The v newest points, oldest first.
void VisiblePoints(const CTrailSys& t, int v, const TrailPoint** out) {
  // With v = 3 this stores PointBack(2), PointBack(1) and PointBack(0), so the newest point ends
  // at out[v - 1].
  for (int j = 0; j < v; ++j) out[j] = &t.PointBack(v - 1 - j);
}

// A ribbon along the visible points (modes 0 and 2), its side vector turned
// by `turn` when given.
void Ribbon(const TrailShade& s, const TrailPoint* const* p, int v, int n, const Matrix4* turn, bool smooth,
            GeometryOut& g) {
  const CTrailSys& t = s.t;
  // The width factor grows over all n stored points, not just the v visible ones, so hiding old
  // points does not change the width of the rest. With tail 0, head 10, n = 10 and v = 4, the step
  // is 1 and the three segments use 6, 7 and 8.
  const float step = (t.headWidth - t.tailWidth) / static_cast<float>(n);
  float w = t.tailWidth + static_cast<float>(n - v) * step;
  // Integer division, so v must not be 0; Geometry calls this with at least 2. For v = 4 the step
  // is 63 and the levels run 0, 63, 126, 189: the oldest point is invisible and the newest stays
  // below 255.
  const int fadeStep = 255 / v;
  const float vTop = t.texOffsetV, vBottom = t.texOffsetV + t.texSpanV;
  int minus = 0, plus = 0;
  Vector3 lastOffset{0, 0, 0};
  for (int k = 0; k + 1 < v; ++k, w += step) {
    const Vector3 p0 = At(*p[k]), p1 = At(*p[k + 1]);
    Vector3 side = s.Side(p0, p1);
    if (turn) transform_normal(side, side, *turn);
    Vector3 o0, o1;
    o0.Scale(side, p[k]->width * w * 0.5f);
    o1.Scale(side, p[k + 1]->width * w * 0.5f);
    const int level0 = t.fade ? fadeStep * k : 255, level1 = t.fade ? fadeStep * (k + 1) : 255;
    // Only the first segment writes its starting pair; each later one reuses the pair before it
    // through minus and plus. The ribbon thus takes 2v vertices and 6(v - 1) indices, plus 2 and 6
    // when smooth: 130 and 384 for 64 points.
    if (k == 0) {
      const D3DCOLOR c = s.Color(p[k]->color, level0);
      minus = g.Vertex(Offset(p0, o0, -1), c, t.texOffsetU, vTop);
      plus = g.Vertex(Offset(p0, o0, 1), c, t.texOffsetU, vBottom);
    }
    Vector3 a = Offset(p1, o1, -1), b = Offset(p1, o1, 1);
    // Smoothing puts the pair halfway along the segment, which cuts the corners at the points.
    // Colour and u are still those of the segment's newer point.
    if (smooth) {
      const Vector3 a0 = Offset(p0, o0, -1), b0 = Offset(p0, o0, 1);
      a.Set((a0.x + a.x) * 0.5f, (a0.y + a.y) * 0.5f, (a0.z + a.z) * 0.5f);
      b.Set((b0.x + b.x) * 0.5f, (b0.y + b.y) * 0.5f, (b0.z + b.z) * 0.5f);
    }
    const float u = t.texOffsetU + static_cast<float>(k + 1) * t.texSpanU / t.uDivisor;
    const D3DCOLOR c = s.Color(p[k + 1]->color, level1);
    const int m = g.Vertex(a, c, u, vTop), pl = g.Vertex(b, c, u, vBottom);
    // The two triangles wind in opposite directions, which is why trails_render turns culling off
    // for the pass.
    g.Triangle(minus, plus, m);
    g.Triangle(plus, m, pl);
    minus = m;
    plus = pl;
    lastOffset = o1;
  }
  // The smoothed pairs stop at the middle of the last segment, so one more pair carries the ribbon
  // up to the newest point. No segment follows to give a side, hence lastOffset, and u goes one
  // step further, to v.
  if (smooth) {
    const Vector3 last = At(*p[v - 1]);
    const float u = t.texOffsetU + static_cast<float>(v) * t.texSpanU / t.uDivisor;
    const D3DCOLOR c = s.Color(p[v - 1]->color, t.fade ? fadeStep * (v - 1) : 255);
    const int m = g.Vertex(Offset(last, lastOffset, -1), c, u, vTop);
    const int pl = g.Vertex(Offset(last, lastOffset, 1), c, u, vBottom);
    g.Triangle(minus, plus, m);
    g.Triangle(plus, m, pl);
  }
}

// A fan round the newest visible point over the older ones but the oldest.
void Fan(const TrailShade& s, const TrailPoint* const* p, int v, GeometryOut& g) {
  const CTrailSys& t = s.t;
  // The centre and at least two points make the first triangle.
  if (v < 4) return;
  const int fadeStep = 255 / v;
  // The fade falls from the centre outwards and reaches 0 at the last ring point. With v = 5 the
  // step is 51 and p[3], p[2] and p[1] get 102, 51 and 0.
  auto level = [&](int k) { return t.fade ? fadeStep * (v - k - 3) : 255; };
  // The centre stands at the newest point but takes its colour from the one before it. The texture
  // coordinates are the same for the whole fan, so its shading comes from the vertex colours
  // alone.
  const int centre = g.Vertex(At(*p[v - 1]), s.Color(p[v - 2]->color, level(0)), 0.5f, 0.5f);
  int previous = -1;
  for (int k = 0; v - 2 - k >= 1; ++k) {
    const TrailPoint& q = *p[v - 2 - k];
    const int current = g.Vertex(At(q), s.Color(q.color, level(k)), 0.5f, 0.5f);
    if (previous >= 0) g.Triangle(centre, previous, current);
    previous = current;
  }
}

// Separate quads of point pairs from the newest, whatever is shown.
void Quads(const TrailShade& s, GeometryOut& g) {
  const CTrailSys& t = s.t;
  // Pairs are counted back from the newest point, and an odd count leaves the oldest one out: 5
  // points give the pairs (1, 0) and (3, 2) in PointBack numbers. Neither the fade nor the head
  // and tail widths apply here.
  for (int m = 1; m <= t.count / 2; ++m) {
    const TrailPoint& older = t.PointBack(2 * m - 1);
    const TrailPoint& newer = t.PointBack(2 * m - 2);
    const Vector3 p0 = At(older), p1 = At(newer);
    const Vector3 side = s.Side(p0, p1);
    Vector3 o0, o1;
    o0.Scale(side, older.width * 0.5f);
    o1.Scale(side, newer.width * 0.5f);
    const D3DCOLOR c0 = s.Color(older.color, 255), c1 = s.Color(newer.color, 255);
    const float u0 = t.texOffsetU, u1 = t.texOffsetU + t.texSpanU;
    const float vTop = t.texOffsetV, vBottom = t.texOffsetV + t.texSpanV;
    const int a = g.Vertex(Offset(p0, o0, -1), c0, u0, vTop), b = g.Vertex(Offset(p0, o0, 1), c0, u0, vBottom);
    const int c = g.Vertex(Offset(p1, o1, -1), c1, u1, vTop), d = g.Vertex(Offset(p1, o1, 1), c1, u1, vBottom);
    g.Triangle(a, b, c);
    g.Triangle(b, c, d);
  }
}

// Writes one trail at out and indices and returns the vertex count, with the index count in
// *indexCount. Both are 0 when there is nothing to draw. The caller must provide enough room, as
// nothing here checks it.
int Geometry(const CTrailSys& t, EffectVertex* out, uint16_t* indices, int* indexCount, int base) {
  *indexCount = 0;
  const int n = t.count;
  const int v = std::min<int>(t.visibleCount, n);
  if (n < 2 || t.visibleCount == 0 || !t.m_pTrails) return 0;
  TrailShade s{t, t.facingMode == 1 ? t.facing : RenderGetCameraPos(), gRenderSettings.diffuseMod4x};
  GeometryOut g{out, indices, base};
  // The stored count must not exceed TRAILS_MAXSIZE, since v can be as large as the count.
  const TrailPoint* points[TRAILS_MAXSIZE];
  VisiblePoints(t, v, points);
  switch (t.mode) {
  case 0:
    if (v >= 2) Ribbon(s, points, v, n, nullptr, t.smooth != 0, g);
    break;
  case 1:
    if (v >= 2) Fan(s, points, v, g);
    break;
  case 2:
    // The same ribbon is written twice, its side turned 45 degrees one way and then the other
    // about the X axis. The two turns are 90 degrees apart, so the trail keeps some width when one
    // strip is seen edge-on.
    if (v >= 2) {
      Matrix4 turn;
      turn.SetRotationX(kPi / 4);
      Ribbon(s, points, v, n, &turn, false, g);
      turn.SetRotationX(-kPi / 4);
      Ribbon(s, points, v, n, &turn, false, g);
    }
    break;
  case 3: Quads(s, g); break;
  default: break;
  }
  *indexCount = g.ni;
  return g.nv;
}

// Maps both buffers from the write positions to their ends. A discard starts again at 0 in fresh
// memory; without it, NOOVERWRITE promises the driver that the vertices and indices of earlier
// draws are left alone, so it need not wait for them.
bool Lock(bool discard, EffectVertex** v, uint16_t** ix) {
  BYTE* vp = nullptr;
  BYTE* ip = nullptr;
  if (discard) gVertex = gIndex = 0;
  const DWORD flags = discard ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
  if (FAILED(gVB->Lock(UINT(gVertex) * kStride, UINT(MAX_TRAILS_VB - gVertex) * kStride, &vp, flags)) || !vp)
    return false;
  if (FAILED(gIB->Lock(UINT(gIndex) * 2, UINT(MAX_TRAILS_IB - gIndex) * 2, &ip, flags)) || !ip) {
    // Leaves neither buffer locked on failure, so the caller has nothing to undo.
    gVB->Unlock();
    return false;
  }
  *v = reinterpret_cast<EffectVertex*>(vp);
  *ix = reinterpret_cast<uint16_t*>(ip);
  return true;
}

// Draws what was written since the last Lock. The unlocks come before the early return because the
// buffers have to be released even if no trail added a triangle.
void DrawBatch(int firstVertex, int firstIndex) {
  gVB->Unlock();
  gIB->Unlock();
  if (gIndex == firstIndex) return;
  _pd3dDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, UINT(firstVertex), UINT(gVertex - firstVertex),
                                    UINT(firstIndex), UINT((gIndex - firstIndex) / 3));
  ++gRenderCounters.draws;
  ++gStats->draws;
}

// Draws one slot's trails in as few calls as the buffers allow: they pile up under a single lock
// until the next might not fit. A non-null v means that the buffers are locked.
void DrawSlot(int slot) {
  TrailLists& lists = trail_lists();
  MatLog(gMaterials[slot], 0);
  Direct3DDevice8* d = _pd3dDevice;
  d->SetVertexShader(kEffectVertexFvf);
  d->SetStreamSource(0, gVB, kStride);
  d->SetIndices(gIB, 0);
  EffectVertex* v = nullptr;
  uint16_t* ix = nullptr;
  int firstVertex = 0, firstIndex = 0;
  for (int i = 0; i < lists.count[slot]; ++i) {
    CTrailSys* trail = lists.trails[slot][i];
    CheckText(trail->IndiceRender == i, "trail->IndiceRender == i");
    // Tested against the room reserved for a trail, before its real size is known.
    const bool full = gVertex + kTrailVertices > MAX_TRAILS_VB || gIndex + kTrailIndices > MAX_TRAILS_IB;
    if (!v || full) {
      if (v) DrawBatch(firstVertex, firstIndex);
      if (!Lock(gVertex == 0 || full, &v, &ix)) return;
      // Read only after Lock, which may just have rewound the positions to 0.
      firstVertex = gVertex;
      firstIndex = gIndex;
    }
    if (!trail->active) continue;
    int ni = 0;
    // The pointers start at the lock position but the indices count from the start of the buffer.
    // With firstVertex 100 and gVertex 108, the trail is written at v + 8 and its indices start
    // from 108.
    const int nv = Geometry(*trail, v + (gVertex - firstVertex), ix + (gIndex - firstIndex), &ni, gVertex);
    gVertex += nv;
    gIndex += ni;
    gStats->vertices += nv;
    gStats->indices += ni;
    ++gStats->trails;
    ++RenderStats.counters[kStatTrails];
  }
  if (v) DrawBatch(firstVertex, firstIndex);
}

} // namespace

int trail_geometry(const CTrailSys& trail, EffectVertex* out, uint16_t* indices, int* indexCount) {
  // Base 0 makes the indices relative to the caller's own vertex array.
  return Geometry(trail, out, indices, indexCount, 0);
}

const TrailsPassStats& trails_last_pass(int first) {
  return first == kDistortionTrailSlot ? gDistortionPass : gFramePass;
}

int trails_create_device_objects() {
  // Allows a repeated call, since the buffers of an earlier one are released first. Buffers in
  // D3DPOOL_DEFAULT do not survive a device reset and have to be released before it and created
  // again after it.
  trails_release_device_objects();
  if (!_pd3dDevice) return E_FAIL;
  if (FAILED(_pd3dDevice->CreateVertexBuffer(MAX_TRAILS_VB * kStride, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kEffectVertexFvf,
                                             D3DPOOL_DEFAULT, &gVB)) ||
      FAILED(_pd3dDevice->CreateIndexBuffer(MAX_TRAILS_IB * 2, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                            D3DPOOL_DEFAULT, &gIB))) {
    trails_release_device_objects();
    return E_FAIL;
  }
  for (int slot = 0; slot < MAX_TRAILS_TEXTURES; ++slot) {
    const TrailTexture& tex = kTrailTextures[slot];
    CMaterial local;
    local.Nombre.Set(tex.file);
    if (CMapaMat* map = local.SetMapFile(MAPA_TEXTURA, tex.file)) map->filter = slot == kDistortionTrailSlot ? 1 : 0;
    MaterialParams& p = local.params;
    p.lighting = 0;
    p.dif_alpha = 1;
    // Trails are tested against the depth buffer but do not write to it, so they cannot hide one
    // another or anything drawn later.
    p.zwrite = 0;
    p.zfunc = D3DCMP_LESS;
    p.orig = tex.src;
    p.dest = tex.dest;
    gMaterials[slot] = share_material(&local, true);
    gMaterials[slot]->LoadTextures(_pd3dDevice);
  }
  return S_OK;
}

void trails_release_device_objects() {
  if (gVB) gVB->Release();
  if (gIB) gIB->Release();
  gVB = nullptr;
  gIB = nullptr;
  gVertex = gIndex = 0;
  // The materials stay in the shared list, which may be emptied before the
  // next device finds or builds them again.
  for (CMaterial*& m : gMaterials) m = nullptr;
}

void trails_render(int first) {
  // Chosen and cleared before the early return, so that a pass that draws nothing leaves zeros.
  gStats = first == kDistortionTrailSlot ? &gDistortionPass : &gFramePass;
  *gStats = TrailsPassStats();
  if (!gvR_Trails.value || trail_lists().total == 0 || !_pd3dDevice || !gVB || !gIB) return;
  RenderSetWorldIdentity();
  RenderSetCullMode(D3DCULL_NONE);
  // Makes the first Lock of the pass a discard.
  gVertex = gIndex = 0;
  const int from = first < 0 ? 0 : first;
  // With -1 the pass stops short of the distortion slot; any other value runs up to and including
  // it, so passing kDistortionTrailSlot draws that slot alone.
  const int last = first == -1 ? kDistortionTrailSlot - 1 : kDistortionTrailSlot;
  for (int slot = from; slot <= last; ++slot)
    if (trail_lists().count[slot] > 0 && gMaterials[slot]) DrawSlot(slot);
  RenderSetCullMode(D3DCULL_CCW);
}
