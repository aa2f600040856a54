// The world collision queries on the floor of the engine world.
#include "game/engine3d/OlvexEngCollision.h"

#include "game/engine3d/collision/CheckBBox.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/world/Mundo.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"

#include <algorithm>
#include <cmath>

GVarInt gvc_iter("c_iter", 0, 0, "");
GVarInt gvc_hold("c_hold", 0, 0, "Freeze WorldSphereCollisionTest calls");
GVarInt gvc_caps("c_caps", 0, 1, "Detect vertical WorldSphereCollisionTest cases");
GVarInt gvc_schk("c_schk", 0, 1, "Detect WorldSphereCollisionCheck cases");
GVarInt gvc_scts("c_scts", 0, 0, "WorldSphereCollisionCheck use: 0=slide, 1=test");
GVarInt gvc_sldi("c_sldi", 0, 10, "WorldSphereCollisionSlide max. iter.");
GVarInt gvc_sld2("c_sld2", 0, 10, "WorldSphereCollisionSlide2D max. iter.");
GVarInt gvc_sbox("c_sbox", 0, 1, "WorldSphereCollision box cache enable");
GVarInt gvc_sboxshow("c_sboxshow", 0, 0, "WorldSphereCollision box info");
GVarFloat gvc_sboxmult("c_sboxmult", 0, 20.0f, "WorldSphereCollision box mult");

float LastCollisionEpsilon = 0.0f;

namespace {

// Profiling slots of the queries (R_ShowInfo 5).
enum QuerySlot {
  kSlotSlide = 16,
  kSlotSlide2D = 17,
  kSlotSphereTest = 18,
  kSlotLineTest = 19,
  kSlotBoxTest = 20,
  kSlotLineSphere = 21,
  kSlotSphereCheck = 22,
  kSlotSectorTrace = 23,
};

// Adds the processor cycles of its scope and one call to a slot.
class QueryProfile {
public:
  explicit QueryProfile(int slot) : slot_(slot), on_(gvR_ShowInfo.value == 5) {
    if (on_) tsc_section_begin(slot_);
  }
  ~QueryProfile() {
    if (!on_) return;
    tsc_section_end(slot_);
    profile_counter_add(slot_, 1);
  }
  QueryProfile(const QueryProfile&) = delete;
  QueryProfile& operator=(const QueryProfile&) = delete;

private:
  int slot_;
  bool on_;
};

// Stepped moves take at most this many steps, whatever the radius.
constexpr float kMinStepFraction = 1.0f / 65536.0f;
// Queries a blocked or unused box cache waits before it is looked at again.
constexpr uint16_t kCacheBackOff = 20;

// The floor of the loaded map; null before a map is loaded, when every
// segment, sphere and box passes freely.
Suelo* MapFloor() { return gMundo ? gMundo->obtSuelo() : nullptr; }

// The fraction of a move of length `length` that one step of `step` covers:
// 1 for a move no longer than a step (and for a step without size).
float StepFraction(float step, float length) {
  if (!(step > 0 && std::isfinite(step))) return 1;
  const float s = step / std::max(length, step);
  return std::isfinite(s) ? std::max(s, kMinStepFraction) : 1;
}

Vector3 Offset(const Vector3& p, float d) { return {p.x + d, p.y + d, p.z + d}; }

bool InBox(const Vector3& p, const SphereCollisionCache& c) {
  return p.x >= c.boxMin.x && p.y >= c.boxMin.y && p.z >= c.boxMin.z && p.x <= c.boxMax.x && p.y <= c.boxMax.y &&
         p.z <= c.boxMax.z;
}

// The stepped slide shared by the 3D and the horizontal variant.
bool Slide(bool flat, const Vector3* from, const Vector3* to, float radius, Vector3* out,
           SphereCollisionCache* cache) {
  Suelo* floor = MapFloor();
  if (!floor) {
    if (out) *out = *to;
    return false;
  }
  if (!flat && gvc_schk.value && Vector3::Equal(*from, *to) && !out) return WorldSphereCollisionCheck(from, radius);
  if (SphereCollisionCacheTest(from, to, radius, cache)) {
    if (out) *out = *to;
    return false;
  }
  const QueryProfile profile(flat ? kSlotSlide2D : kSlotSlide);
  Vector3 d;
  d.Sub(*to, *from);
  const float s = StepFraction(radius * 0.5f, std::sqrt(d.LengthSq()));
  const int limit = flat ? gvc_sld2.value : gvc_sldi.value;
  float t = s;
  Vector3 cur, next = *from;
  int hits = 0;
  bool hit = false;
  for (;;) {
    cur = next;
    if (t < 1)
      next.AddTo(Vector3{}.Scale(d, s));
    else if (!hit)
      next = *to;
    else
      next.AddTo(Vector3{}.Scale(d, s - (t - 1)));
    int i = 0;
    for (; i < limit; ++i) {
      const bool contact = flat ? floor->SphereTestSlide2D(&cur, &next, radius, &next, nullptr, nullptr)
                                : floor->SphereTest(&cur, &next, radius, &next, nullptr, nullptr);
      if (!contact) break;
      ++hits;
      hit = true;
    }
    if (i == limit || hits > 100) {
      LogNotice(flat ? "WorldSphereCollisionSlide2D(): partially unresolved collision: %d %f\n"
                     : "WorldSphereCollisionSlide(): partially unresolved collision: %d %f\n",
                hits, t);
      if (out) *out = cur;
      return true;
    }
    if (t < 1) {
      t += s;
      continue;
    }
    if (out) *out = next;
    return hit;
  }
}

// Sweeps a sphere from `from` to `to` in steps of the fraction `s`; true at
// the first step that touches the map, with `out` at the contact.
bool SweepInSteps(Suelo& floor, const Vector3& from, const Vector3& to, float radius, float s, Vector3* out) {
  Vector3 d;
  d.Sub(to, from);
  float t = s;
  Vector3 prev, next = from;
  int count = 0;
  for (;;) {
    prev = next;
    if (t >= 1)
      next = to;
    else
      next.AddTo(Vector3{}.Scale(d, s));
    if (gvc_iter.value < 2) {
      ++count;
      if (floor.SphereSweep(&prev, &next, radius, out ? &next : nullptr, nullptr, nullptr)) {
        if (out && Vector3::Equal(next, from))
          LogNotice("WorldSphereCollisionTest(): initially colliding: %d %f %ph [%s]\n", count, t,
                    static_cast<void*>(out), vector_to_text(from, 0, 6));
        if (out) *out = next;
        return true;
      }
    }
    if (t >= 1) return false;
    t += s;
  }
}

// The cache's answer for spheres of `radius` at `from` and `to` (and so for
// anything between them): true inside its box known free. When the box no
// longer serves, a new one of `grow` beyond the spheres, stretched `ahead`
// times the move onwards, is tried.
bool CachedFreeBox(const Vector3* from, const Vector3* to, float radius, float ahead, float grow,
                   SphereCollisionCache* cache) {
  if (!cache || !gvc_sbox.value) return false;
  if (cache->countdown) {
    --cache->countdown;
    return false;
  }
  if (!IsFinite(*from) || !IsFinite(*to) || !(radius >= 0 && std::isfinite(radius))) return false;
  const bool valid = (cache->flags & 1) && cache->stamp == QuadTriCache_ValidID;
  if (valid && InBox(Offset(*from, -radius), *cache) && InBox(Offset(*from, radius), *cache) &&
      InBox(Offset(*to, -radius), *cache) && InBox(Offset(*to, radius), *cache)) {
    cache->flags |= 2;
    return true;
  }
  if (valid && !(cache->flags & 2)) {
    // The box was left before it served once: back off.
    cache->flags &= static_cast<uint16_t>(~3u);
    cache->countdown = kCacheBackOff;
    return false;
  }
  Vector3 d, far;
  d.Sub(*to, *from);
  far.Add(*from, d.Scale(d, ahead));
  Vector3 boxMin, boxMax;
  boxMin.Min(*from, far);
  boxMax.Max(*from, far);
  boxMin = Offset(boxMin, -(radius + grow));
  boxMax = Offset(boxMax, radius + grow);
  const Vector3 zero{0, 0, 0};
  const bool free = IsFinite(boxMin) && IsFinite(boxMax) && !WorldBoxTest(&zero, &boxMin, &boxMax);
  cache->flags = static_cast<uint16_t>((cache->flags & ~3u) | (free ? 1u : 0u));
  cache->countdown = free ? 0 : kCacheBackOff;
  cache->stamp = QuadTriCache_ValidID;
  cache->boxMin = boxMin;
  cache->boxMax = boxMax;
  return free;
}

} // namespace

bool SphereCollisionCacheTest(const Vector3* from, const Vector3* to, float radius, SphereCollisionCache* cache) {
  return CachedFreeBox(from, to, radius, gvc_sboxmult.value, 0, cache);
}

bool SegmentFreeCacheTest(const Vector3* from, const Vector3* to, float radius, float margin,
                          SphereCollisionCache* cache) {
  return CachedFreeBox(from, to, radius, 1, margin, cache);
}

bool WorldLineTest(const Vector3* from, const Vector3* to, Vector3* outPoint, WorldLineTestTri* outTri) {
  Suelo* floor = MapFloor();
  if (!floor) {
    if (outPoint) *outPoint = *to;
    return false;
  }
  const QueryProfile profile(kSlotLineTest);
  if (!outPoint && !outTri) return floor->LineHitAny(from, to);
  Vector3 point;
  bool hit;
  if (outTri) {
    CollisionHitRef ref;
    hit = floor->LineHitNearestRef(from, to, &point, &ref);
    if (hit) {
      CCollideMesh* mesh = ref.list->Mesh;
      const int t = ref.list->tri.p[ref.index];
      const TriColision& tri = mesh->Tri.p[t];
      for (int k = 0; k < 3; ++k) outTri->corner[k] = mesh->Vert.p[tri.v[k]];
      const Plane plane = mesh->CalcTriPlane(t);
      outTri->normal = {plane.a, plane.b, plane.c};
      outTri->distance = plane.d;
      outTri->point = point;
      outTri->twoSided = (tri.flags & TRI_TWO_SIDED) ? 1 : 0;
    }
  } else {
    hit = floor->LineHitNearest(from, to, &point);
  }
  if (outPoint) *outPoint = hit ? point : *to;
  return hit;
}

bool WorldSphereCollisionTest(const Vector3* from, const Vector3* to, float radius, Vector3* out,
                              SphereCollisionCache* cache) {
  Suelo* floor = MapFloor();
  if (!floor) {
    if (out) *out = *to;
    return false;
  }
  if (gvc_schk.value && Vector3::Equal(*from, *to) && !out) return WorldSphereCollisionCheck(from, radius);
  if (SphereCollisionCacheTest(from, to, radius, cache)) {
    if (out) *out = *to;
    return false;
  }
  const QueryProfile profile(kSlotSphereTest);
  if (gvc_caps.value && from->x == to->x && from->z == to->z) {
    if (out) *out = *to;
    return floor->SphereSweep(from, to, radius, out, nullptr, nullptr);
  }
  Vector3 d;
  const float s = StepFraction(radius, std::sqrt(d.Sub(*to, *from).LengthSq()));
  // The steps together sweep the whole segment: when one sweep of it touches
  // nothing, neither does any step, and a long free move costs one walk of
  // the quads instead of one per step.
  const bool free = s < 1 && gvc_iter.value < 2 && !floor->SphereSweep(from, to, radius, nullptr, nullptr, nullptr);
  if (!free && SweepInSteps(*floor, *from, *to, radius, s, out)) return true;
  Vector3 next = *to;
  bool result = false;
  if (gvc_hold.value) {
    next = *from;
    result = true;
  }
  if (out) *out = next;
  return result;
}

bool WorldSphereCollisionSlide(const Vector3* from, const Vector3* to, float radius, Vector3* out,
                               SphereCollisionCache* cache) {
  return Slide(false, from, to, radius, out, cache);
}

bool WorldSphereCollisionSlide2D(const Vector3* from, const Vector3* to, float radius, Vector3* out,
                                 SphereCollisionCache* cache) {
  return Slide(true, from, to, radius, out, cache);
}

bool WorldSphereCollisionCheck(const Vector3* position, float radius) {
  Suelo* floor = MapFloor();
  if (!floor) return false;
  const QueryProfile profile(kSlotSphereCheck);
  if (gvc_scts.value) return floor->SphereSweep(position, position, radius, nullptr, nullptr, nullptr);
  return floor->SphereTest(position, position, radius, nullptr, nullptr, nullptr);
}

bool WorldBoxTest(const Vector3* position, const Vector3* boxMin, const Vector3* boxMax) {
  Suelo* floor = MapFloor();
  if (!floor) return false;
  const QueryProfile profile(kSlotBoxTest);
  // A box without a place in space overlaps nothing.
  if (!IsFinite(*position) || !IsFinite(*boxMin) || !IsFinite(*boxMax)) return false;
  const CollisionBoxQuery query{*position, *boxMin, *boxMax, {0, 0, 0}, {0, 0, 0}, 1, 0};
  return floor->CheckBBox(&query);
}

bool LineSphereTest(const Vector3* from, const Vector3* to, float centreX, float centreY, float centreZ, float radius,
                    Vector3* out) {
  const QueryProfile profile(kSlotLineSphere);
  if (out) *out = *to;
  if (Vector3::Equal(*from, *to)) return false;
  Vector3 d, m;
  d.Sub(*to, *from);
  m.Sub(*from, Vector3{centreX, centreY, centreZ});
  const float a = d.LengthSq(), b = 2 * Vector3::Dot(d, m), c = m.LengthSq() - radius * radius;
  if (std::fabs(a) <= CollisionEpsilon * 0.0001f) return false;
  const float disc = b * b - 4 * a * c;
  if (!(disc >= 0)) return false;
  const float root = std::sqrt(disc);
  const float t1 = (root - b) / (2 * a), t2 = (-b - root) / (2 * a);
  float t = std::min(t1, t2);
  if (t < 0) {
    // The larger root ahead means the segment starts inside the sphere.
    if (std::max(t1, t2) < 0) return false;
    t = 0;
  }
  if (t > 1) return false;
  if (out) out->Add(*from, d.Scale(d, t));
  return true;
}

int WorldSectorTrace(int sector, const Vector3* from, const Vector3* to, bool frontOnly) {
  const QueryProfile profile(kSlotSectorTrace);
  if (sector < 0) CheckFailed("Sector >= 0", __FILE__, __TIMESTAMP__, __LINE__);
  return Portal_calc_corte(sector, from, to, frontOnly);
}

void SetCollisionEpsilonNormal(bool normal) {
  if (!normal) {
    if (CollisionEpsilon == 0) CheckFailed("CollisionEpsilon", __FILE__, __TIMESTAMP__, __LINE__);
    if (LastCollisionEpsilon != 0) CheckFailed("LastCollisionEpsilon == 0.0", __FILE__, __TIMESTAMP__, __LINE__);
    LastCollisionEpsilon = CollisionEpsilon;
    CollisionEpsilon *= 0.125f;
    return;
  }
  if (LastCollisionEpsilon == 0) CheckFailed("LastCollisionEpsilon", __FILE__, __TIMESTAMP__, __LINE__);
  if (CollisionEpsilon != LastCollisionEpsilon * 0.125f)
    CheckFailed("CollisionEpsilon == LastCollisionEpsilon/8.0f", __FILE__, __TIMESTAMP__, __LINE__);
  CollisionEpsilon = LastCollisionEpsilon;
  LastCollisionEpsilon = 0;
}
