/*
 * Holds a mesh's vertex animation in two forms: full positions per frame while it is being filled,
 * then one signed byte per axis and frame. Init sizes the entries, AllocFrames and Frame fill
 * them, and Pack turns positions into offsets from frame 0, after which AddOffset can apply them
 * and Write can store them. Read rebuilds the packed form directly. A vertex's pointers tell its
 * state: Tr before packing, Tr2 after, neither when it does not move.
 */
#include "game/engine3d/anim/AnimVert.h"

#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Check.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kStaticVertex = 0.0001f;
constexpr int kEvaVersion = 1;

} // namespace

void AnimVertEntry::Free() {
  delete[] Tr;
  delete[] Tr2;
  Tr = nullptr;
  Tr2 = nullptr;
  nTr = 0;
}

void AnimVertEntry::AllocFrames(int n) {
  ENG_CHECK(!Tr);
  ENG_CHECK(n > 0);
  nTr = static_cast<unsigned>(n);
  Tr = new Vector3[nTr];
}

Vector3& AnimVertEntry::Frame(int i) {
  ENG_CHECK(Tr);
  // The cast turns a negative index into a huge unsigned one, so this single comparison rejects
  // both ends of the range.
  ENG_CHECK(static_cast<unsigned>(i) < nTr);
  return Tr[i];
}

void AnimVertEntry::Pack() {
  if (!Tr) return;
  float m = 0.0f;
  for (unsigned f = 1; f < nTr; ++f) {
    m = std::max({m, std::fabs(Tr[f].x - Tr[0].x), std::fabs(Tr[f].y - Tr[0].y), std::fabs(Tr[f].z - Tr[0].z)});
  }
  // A vertex whose largest drift on any axis stays within the threshold gets no Tr2, so it then
  // counts as not animated.
  if (m > kStaticVertex) {
    ENG_CHECK(!Tr2);
    scale = m * (1.0f / 127.0f);
    // The largest offset maps to 127 steps and the casts below drop fractions: with m = 0.5, k is
    // 254, so an offset of 0.25 becomes 63.5, is stored as 63 and unpacks to about 0.248.
    const float k = 127.0f / m;
    Tr2 = new signed char[nTr * 3];
    for (unsigned f = 0; f < nTr; ++f) {
      Tr2[f * 3 + 0] = static_cast<signed char>((Tr[f].x - Tr[0].x) * k);
      Tr2[f * 3 + 1] = static_cast<signed char>((Tr[f].y - Tr[0].y) * k);
      Tr2[f * 3 + 2] = static_cast<signed char>((Tr[f].z - Tr[0].z) * k);
    }
  }
  delete[] Tr;
  Tr = nullptr;
  if (!Tr2) nTr = 0;
}

void AnimVertEntry::AddOffset(int frame1, int frame2, float t, Vector3& v) const {
  ENG_CHECK(Tr2);
  CheckText(static_cast<unsigned>(frame1) < nTr, "(DWORD)frame1 < nTr");
  const signed char* a = &Tr2[frame1 * 3];
  if (frame1 == frame2) {
    v.Set(v.x + a[0] * scale, v.y + a[1] * scale, v.z + a[2] * scale);
    return;
  }
  CheckText(static_cast<unsigned>(frame2) < nTr, "(DWORD)frame2 < nTr");
  const signed char* b = &Tr2[frame2 * 3];
  // Blends in byte steps before scaling: a = 10, b = 30 and t = 0.25 give 15 steps, which are then
  // multiplied by scale.
  v.Set(v.x + ((b[0] - a[0]) * t + a[0]) * scale, v.y + ((b[1] - a[1]) * t + a[1]) * scale,
        v.z + ((b[2] - a[2]) * t + a[2]) * scale);
}

void AnimVertEntry::Scale(float x, float y, float z) {
  if (Tr)
    for (unsigned f = 0; f < nTr; ++f) Tr[f].Set(Tr[f].x * x, Tr[f].y * y, Tr[f].z * z);
  if (Tr2) {
    // One scale serves all three axes of the packed bytes, so only a uniform factor can be applied
    // here.
    ENG_CHECK(x == y && x == z);
    scale *= x;
  }
}

unsigned AnimVertEntry::Size() const { return 16 + (Tr ? 12 * nTr : 0) + (Tr2 ? 3 * nTr : 0); }

AnimVert::~AnimVert() { delete[] AnimV; }

void AnimVert::Init(int n) {
  ENG_CHECK(!AnimV);
  ENG_CHECK(n > 0);
  nV = static_cast<unsigned>(n);
  AnimV = new AnimVertEntry[nV];
}

AnimVertEntry* AnimVert::GetVertex(int i) const {
  ENG_CHECK(AnimV);
  ENG_CHECK(static_cast<unsigned>(i) < nV);
  return &AnimV[i];
}

void AnimVert::Pack() {
  ENG_CHECK(AnimV);
  for (unsigned i = 0; i < nV; ++i) AnimV[i].Pack();
  // One moving vertex keeps the whole array, still entries included, because GetVertex finds
  // entries by vertex number.
  if (num_verts() > 0) return;
  delete[] AnimV;
  AnimV = nullptr;
  nV = 0;
}

int AnimVert::num_verts() const {
  int n = 0;
  for (unsigned i = 0; i < nV; ++i) n += AnimV[i].animado() ? 1 : 0;
  return n;
}

void AnimVert::Scale(float x, float y, float z) {
  for (unsigned i = 0; i < nV; ++i) AnimV[i].Scale(x, y, z);
}

unsigned AnimVert::Size() const {
  unsigned n = 8;
  for (unsigned i = 0; i < nV; ++i) n += AnimV[i].Size();
  return n;
}

void AnimVert::Write(CArchIO* f) const {
  CheckText(nV, "EVA->nV");
  CheckText(num_verts(), "EVA->num_verts()");
  f->escr_ini_bloque("EVA");
  f->escr_int(kEvaVersion);
  f->escr_int(static_cast<int>(nV));
  for (unsigned i = 0; i < nV; ++i) {
    const AnimVertEntry& e = AnimV[i];
    // Full positions have no place in the block, so Pack must run before Write.
    CheckText(!e.Tr, "!AV->Tr");
    f->escr_int(e.Tr2 ? 1 : 0);
    if (!e.Tr2) continue;
    f->escr_int(static_cast<int>(e.nTr));
    f->escr(&e.scale, sizeof e.scale);
    f->escr(e.Tr2, static_cast<int>(e.nTr * 3));
  }
  f->escr_fin_bloque("EVA");
}

bool AnimVert::Read(CArchIO* f, int frames) {
  int end = 0, version = 0, count = 0;
  if (!blk_begin(f, "EVA", &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kEvaVersion, "f->lee_int() == 1");
  BLOCK_CHECK(f, !AnimV, "*pEVA == NULL");
  if (!blk_int(f, &count)) return false;
  // Every entry takes at least its flag.
  BLOCK_CHECK(f, count > 0 && count <= f->restante() / 4, "EVA->nV");
  Init(count);
  for (unsigned i = 0; i < nV; ++i) {
    int animated = 0, n = 0;
    if (!blk_int(f, &animated)) return false;
    // A still vertex stores nothing after its flag; its entry stays as Init made it.
    if (!animated) continue;
    AnimVertEntry& e = AnimV[i];
    if (!blk_int(f, &n) || !blk_floats(f, &e.scale, 1)) return false;
    // A packed entry holds one offset per frame of its animation.
    BLOCK_CHECK(f, n > 0 && n == frames && n * 3 <= f->restante(), "AV->nTr");
    BLOCK_CHECK(f, std::isfinite(e.scale), "AV->scale");
    e.nTr = static_cast<unsigned>(n);
    e.Tr2 = new signed char[e.nTr * 3];
    if (!blk_bytes(f, e.Tr2, n * 3)) return false;
  }
  BLOCK_CHECK(f, num_verts() > 0, "EVA->num_verts()");
  return blk_end(f, "EVA", end);
}
