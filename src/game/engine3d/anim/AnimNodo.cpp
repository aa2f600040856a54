/*
 * Stores the key tracks of one node, samples them between frames, shrinks the still ones and moves
 * them to and from the "NAM" block. Init makes full tracks that callers fill through KeyIndex;
 * OptimizeAnim may later make some of them constant (bit in OptFlags alone) or compact (bit in
 * both OptFlags and StmFlags). The samplers turn a frame into an index with Index; those for
 * position, rotation and field of view then use PickKey to find the stored keys, whatever the
 * track's form. Write stores the tracks in a fixed order with no tags between them, so Read relies
 * on the flags and the same order.
 */
#include "game/engine3d/anim/AnimNodo.h"

#include "game/engine3d/anim/AnimVert.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

GVarInt gvOptimizeAnims("OptimizeAnims", 0, 1, "0=none, 1=Compact anims");
GVarFloat gvOptAnimPosErr("OptAnimPosErr", 0, 0.01f, "AnimPos optimization epsilon");
GVarFloat gvOptAnimRotErr("OptAnimRotErr", 0, 0.03f, "AnimRot optimization epsilon (deg)");
GVarFloat gvOptAnimFovErr("OptAnimFovErr", 0, 0.01f, "AnimFOV optimization epsilon (deg)");
GVarFloat gvOptAnimPosMax("OptAnimPosMax", 0, 2000.0f, "AnimPos compression max dist");
GVarInt gvR_AnimNodo_Count("R_AnimNodo_Count", 0, 0, "AnimNodo counter");

namespace {

constexpr int kNamVersion = 1;
// Bytes of the three unsigned shorts ahead of a compact track's keys: length, start and count.
constexpr int kCompactHeader = 6;
// A run of repeated keys this long at either end makes a track compact.
constexpr int kMinRepeat = 5;

// The stored key that frame index i takes, and with `next` the key to blend
// towards (-1 for none).
template <class T>
int PickKey(const AnimTrack<T>& t, int i, int* next) {
  // With start 4 and count 3, index 2 takes key 0, index 5 takes key 1 blending towards key 2, and
  // index 6 or later takes key 2 with no blend. A constant track has start 0 and count 1, so it
  // gives key 0 for every index.
  const int j = i - t.start;
  *next = -1;
  if (j < 0) return 0;
  if (j + 1 < t.count) {
    *next = j + 1;
    return j;
  }
  return t.count - 1;
}

// Both forms are the same sum on paper but round differently, so swapping them can change the last
// bits of a sampled value.
Vector3 Lerp(const Vector3& a, const Vector3& b, float t, bool compact) {
  if (compact) return {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y, (1 - t) * a.z + t * b.z};
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

float Lerp(float a, float b, float t, bool compact) { return compact ? (1 - t) * a + t * b : a + t * (b - a); }

// The comparison is strict: an epsilon of 0 matches nothing, not even a key with itself, so both
// runs come out 0 and the track stays full.
bool SamePos(const Vector3& a, const Vector3& b, float e) {
  return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e && std::fabs(a.z - b.z) < e;
}

// Accepts a ratio within about 2.4e-7 of 1. Zero matches only zero, and values of opposite sign
// never match, however small they are.
bool NearlyEqual(float a, float b) {
  if (a == b) return true;
  if (a == 0.0f || b == 0.0f || (a < 0) != (b < 0)) return false;
  const float r = a / b;
  return r >= 0.9999997615814209f && r <= 1.000000238418579f;
}

// The component test is a fallback that lets identical keys match even if rounding puts their
// cosine just under k, which itself lies very close to 1.
bool SameRot(const Quaternion& a, const Quaternion& b, float k) {
  if (quat_cos_angle(a, b) >= k) return true;
  return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y) && NearlyEqual(a.z, b.z) && NearlyEqual(a.w, b.w);
}

// Keys from the first on that match `ref`; and from the last back.
template <class T, class Same>
int LeadingRun(const T* k, int n, Same same) {
  // Keys are held against the first one, not their neighbour, so a slow drift ends the run: with
  // an epsilon of 0.01, the values 0, 0.006, 0.012 give a run of 2.
  int a = 0;
  while (a < n && same(k[a], k[0])) ++a;
  return a;
}
template <class T, class Same>
int TrailingRun(const T* k, int n, Same same) {
  int b = 0;
  while (b < n && same(k[n - 1 - b], k[n - 1])) ++b;
  return b;
}

// Makes the track constant or compact by its leading and trailing runs;
// answers the bits gained in OptFlags and StmFlags (0 when it stays full).
template <class T>
void CompactTrack(AnimTrack<T>& t, int n, int lead, int trail, bool replaceEnds, unsigned bit, unsigned short& opt,
                  unsigned short& stm) {
  if (lead == n) {
    // Copied out first because Alloc frees the old keys.
    const T first = t.keys[0];
    t.Alloc(1);
    t.keys[0] = first;
    opt |= bit;
    return;
  }
  // Six matching keys at one end are the fewest that get past this test.
  if (lead <= kMinRepeat && trail <= kMinRepeat) return;
  // Keeps the last key of the leading run, the first of the trailing run and what lies between.
  // With n 20, lead 8 and trail 6, s is 7 and c is 8, so indices 7 to 14 stay.
  int s = std::max(lead - 1, 0), c = n - lead - trail + 2;
  // The runs overlap, as with n 10, lead 7 and trail 8, where c is -3. One key then stands for all
  // frames.
  if (c < 2) {
    s = 0;
    c = 1;
  }
  // A compact block is at most 65535 bytes; a longer one stays full.
  if (kCompactHeader + static_cast<long>(c) * static_cast<long>(sizeof(T)) > 65535 || s > 0x7FFF) return;
  // The kept ends matched the outermost keys only within the epsilon; taking over the exact first
  // and last keys keeps the still stretches at their true values. When a single key is kept, both
  // writes land on slot 0 and it ends up holding the last frame's key.
  if (replaceEnds) {
    t.keys[s + c - 1] = t.keys[n - 1];
    t.keys[s] = t.keys[0];
  }
  T* kept = new T[static_cast<size_t>(c)];
  std::copy(t.keys + s, t.keys + s + c, kept);
  t.Free();
  t.keys = kept;
  t.start = s;
  t.count = c;
  opt |= bit;
  stm |= bit;
}

template <class T>
void WriteTrack(CArchIO* f, const AnimTrack<T>& t, bool compact) {
  if (compact) {
    // The length goes out twice, as an int and as the first short, and ReadTrack requires both to
    // agree. A compact field-of-view track of 10 keys gives 6 + 40 = 46.
    const int len = kCompactHeader + t.count * static_cast<int>(sizeof(T));
    const unsigned short head[3] = {static_cast<unsigned short>(len), static_cast<unsigned short>(t.start),
                                    static_cast<unsigned short>(t.count)};
    f->escr_int(len);
    f->escr(head, sizeof head);
  }
  f->escr(t.keys, t.count * static_cast<int>(sizeof(T)));
}

// One track of a "NAM" block in the form its flags give.
template <class T>
bool ReadTrack(CArchIO* f, AnimTrack<T>& t, int frames, bool constant, bool compact) {
  // Constant and full tracks carry no count in the file; it follows from the flags and the frame
  // count.
  int count = constant ? 1 : frames, start = 0;
  if (compact) {
    int len = 0;
    unsigned short head[3];
    if (!blk_int(f, &len) || !blk_bytes(f, head, sizeof head)) return false;
    start = head[1] & 0x7FFF;
    count = head[2];
    // At least one key is needed because PickKey falls back on key count - 1, which would be -1
    // for an empty track.
    BLOCK_CHECK(f, count >= 1 && start + count <= frames, "AnimNodo: compact track range");
    BLOCK_CHECK(f, len == head[0] && len == kCompactHeader + count * static_cast<int>(sizeof(T)),
                "AnimNodo: compact track length");
  }
  // Checked before Alloc, so a damaged count cannot ask for more memory than the file has bytes
  // left.
  BLOCK_CHECK(f, static_cast<long>(count) * static_cast<long>(sizeof(T)) <= f->restante(), "AnimNodo: track size");
  t.Alloc(count);
  // Must follow Alloc, which resets start to 0.
  t.start = start;
  return blk_bytes(f, t.keys, count * static_cast<int>(sizeof(T)));
}

} // namespace

AnimNodo::AnimNodo() { ++gvR_AnimNodo_Count.value; }

AnimNodo::~AnimNodo() {
  Free();
  --gvR_AnimNodo_Count.value;
}

// Leaves the frame range, OptFlags and StmFlags alone; Init resets those itself.
void AnimNodo::Free() {
  Pos.Free();
  Rot.Free();
  FOV.Free();
  Color.Free();
  Intens.Free();
  Visible.Free();
  delete EVA;
  EVA = nullptr;
}

void AnimNodo::Init(int nframes, int primerFrame, unsigned flags) {
  Check(static_cast<unsigned>(nframes) <= 0xFFFF);
  Check(static_cast<unsigned>(primerFrame) <= 0xFFFF);
  Check(flags <= 0xFFFF);
  Free();
  frames_ = nframes;
  primer_ = primerFrame;
  OptFlags = StmFlags = 0;
  if (nframes == 0 || flags == 0) return;
  if (flags & ANIM_POS) Pos.Alloc(nframes);
  if (flags & ANIM_ROT) Rot.Alloc(nframes);
  if (flags & ANIM_FOV) FOV.Alloc(nframes);
  if (flags & ANIM_COLOR) Color.Alloc(nframes);
  if (flags & ANIM_INTENS) Intens.Alloc(nframes);
  if (flags & ANIM_VISIBLE) Visible.Alloc(nframes);
  if (flags & ANIM_VERT) EVA = new AnimVert;
}

// Worked out from the tracks that exist, so freeing one clears its bit. A result of 0 is what
// AnimM3D takes for an empty node.
unsigned AnimNodo::obtFlags() const {
  return (Pos ? ANIM_POS : 0) | (Rot ? ANIM_ROT : 0) | (FOV ? ANIM_FOV : 0) | (Color ? ANIM_COLOR : 0) |
         (Intens ? ANIM_INTENS : 0) | (Visible ? ANIM_VISIBLE : 0) | (EVA ? ANIM_VERT : 0);
}

// Refuses constant and compact tracks, since the key of a given frame may no longer be stored
// there. The unsigned comparison also catches frames before the first one.
int AnimNodo::KeyIndex(int frame, const void* track, unsigned bit) const {
  const int i = frame - primer_;
  if (static_cast<unsigned>(i) >= static_cast<unsigned>(frames_)) eng_assert_fail("(dword)fr < (dword)num_frames", __FILE__, __LINE__);
  if (!track) eng_assert_fail("ptr", __FILE__, __LINE__);
  if (bit & OptFlags) eng_assert_fail("(flag & OptFlags) == 0", __FILE__, __LINE__);
  if (bit & StmFlags) eng_assert_fail("(flag & StmFlags) == 0", __FILE__, __LINE__);
  return i;
}

int AnimNodo::Index(int frame, float subframe) const {
  CheckText(subframe >= 0.0f && subframe < 1.0f, "subframe >= 0.0 && subframe < 1.0");
  // A frame before the first wraps to a huge unsigned value, so one comparison covers both ends.
  // With primer_ 10 and frames_ 50, frame 10 gives 0, 59 gives 49, and both 9 and 60 give -1.
  const unsigned i = static_cast<unsigned>(frame - primer_);
  return i < static_cast<unsigned>(frames_) ? static_cast<int>(i) : -1;
}

bool AnimNodo::SamplePosRot(Vector3* pos, Quaternion* rot, int frame, float subframe) const {
  CheckText(pos && rot, "pPos && pRot");
  const int i = Index(frame, subframe);
  if (i < 0 || (!Pos && !Rot)) return false;
  // Position and rotation come as a pair: a node with just one of them fails here, while a node
  // with neither has already answered false.
  if (!Pos || !Rot) eng_assert_fail("Pos && Rot", __FILE__, __LINE__);
  int next;
  int k = PickKey(Pos, i, &next);
  *pos = next < 0 ? Pos.keys[k] : Lerp(Pos.keys[k], Pos.keys[next], subframe, StmFlags & ANIM_POS);
  // Picked afresh because each track is compacted on its own and may have a different start and
  // count.
  k = PickKey(Rot, i, &next);
  if (next < 0)
    *rot = Rot.keys[k];
  else
    quat_slerp(*rot, Rot.keys[k], Rot.keys[next], subframe);
  return true;
}

bool AnimNodo::SamplePos(Vector3* pos, int frame, float subframe) const {
  CheckText(pos, "pPos");
  const int i = Index(frame, subframe);
  if (i < 0 || (!Pos && !Rot)) return false;
  if (!Pos || !Rot) eng_assert_fail("Pos && Rot", __FILE__, __LINE__);
  int next;
  const int k = PickKey(Pos, i, &next);
  *pos = next < 0 ? Pos.keys[k] : Lerp(Pos.keys[k], Pos.keys[next], subframe, StmFlags & ANIM_POS);
  return true;
}

bool AnimNodo::SampleColor(float color[3], float* intens, int frame, float subframe) const {
  CheckText(color && intens, "pColor && pIntens");
  const int i = Index(frame, subframe);
  if (i < 0) return false;
  // Colour and intensity are indexed directly by frame, without PickKey, so they must be full
  // tracks. OPT_SUPPORTED leaves them out for the same reason.
  CheckText(!(OptFlags & (ANIM_COLOR | ANIM_INTENS)), "!(OptFlags & (ANIM_COLOR|ANIM_INTENS))");
  if (!Color || !Intens) eng_assert_fail("Color && Intens", __FILE__, __LINE__);
  const AnimColor& c = Color.keys[i];
  color[0] = c.r * (1.0f / 255);
  color[1] = c.g * (1.0f / 255);
  color[2] = c.b * (1.0f / 255);
  *intens = Intens.keys[i];
  // Blends towards the next frame's key; the last frame has none and holds its own. A red of 51
  // followed by 153 gives 0.2 and 0.6, so subframe 0.5 yields 0.4.
  if (i + 1 < frames_) {
    const AnimColor& d = Color.keys[i + 1];
    color[0] += subframe * (d.r * (1.0f / 255) - color[0]);
    color[1] += subframe * (d.g * (1.0f / 255) - color[1]);
    color[2] += subframe * (d.b * (1.0f / 255) - color[2]);
    *intens += subframe * (Intens.keys[i + 1] - *intens);
  }
  return true;
}

bool AnimNodo::SampleFOV(float* fov, int frame, float subframe) const {
  CheckText(fov, "pFOV");
  const int i = Index(frame, subframe);
  if (i < 0) return false;
  // Inside the frame range a missing track is an assertion here, where SampleVisible just answers
  // false.
  if (!FOV) eng_assert_fail("FOV", __FILE__, __LINE__);
  int next;
  const int k = PickKey(FOV, i, &next);
  *fov = next < 0 ? FOV.keys[k] : Lerp(FOV.keys[k], FOV.keys[next], subframe, StmFlags & ANIM_FOV);
  return true;
}

bool AnimNodo::SampleVisible(unsigned char* visible, int frame, float subframe) const {
  CheckText(visible, "pVisible");
  const int i = Index(frame, subframe);
  CheckText(!(OptFlags & ANIM_VISIBLE), "!(OptFlags & (ANIM_VISIBLE))");
  if (i < 0 || !Visible) return false;
  int v = Visible.keys[i];
  if (i + 1 < frames_ && Visible.keys[i + 1] != Visible.keys[i]) {
    // Blends the two bytes and rounds to the nearest whole value. Going from 0 to 1, subframe 0.25
    // still gives 0 and 0.75 gives 1; an exact half goes to the even value in the default rounding
    // mode.
    v = static_cast<int>(std::nearbyint((Visible.keys[i + 1] - Visible.keys[i]) * subframe + Visible.keys[i]));
    ENG_CHECK((v & ~0xFF) == 0);
  }
  *visible = static_cast<unsigned char>(v);
  return true;
}

// Colour, intensity, visibility and vertex bits answer 0 even when the node has those tracks.
int AnimNodo::TrackState(int frame, unsigned bit) const {
  int start = 0, count = 0;
  switch (bit) {
  case ANIM_POS: start = Pos.start, count = Pos ? Pos.count : 0; break;
  case ANIM_ROT: start = Rot.start, count = Rot ? Rot.count : 0; break;
  case ANIM_FOV: start = FOV.start, count = FOV ? FOV.count : 0; break;
  default: return 0;
  }
  const unsigned i = static_cast<unsigned>(frame - primer_);
  if (!count || i >= static_cast<unsigned>(frames_)) return 0;
  if (!(OptFlags & bit)) return 2;
  // A compact track cut down to one key behaves as a constant one, so it is reported as such.
  if (!(StmFlags & bit) || count == 1) return 4;
  // With start 7 and count 8, index 6 answers 1, indices 7 to 14 answer 2, and index 15 answers 3.
  const int j = static_cast<int>(i) - start;
  if (j < 0) return 1;
  return j < count ? 2 : 3;
}

// Stored keys are positions whatever the track's form, so moving or scaling
// them moves or scales every frame, compacted or not.
bool AnimNodo::Translate(const Vector3& d) {
  if (!Pos) return false;
  for (int i = 0; i < Pos.count; ++i) Pos.keys[i].AddTo(d);
  return true;
}

void AnimNodo::Scale(const Vector3& s) {
  if (EVA) EVA->Scale(s.x, s.y, s.z);
  for (int i = 0; i < Pos.count; ++i) Pos.keys[i].Set(Pos.keys[i].x * s.x, Pos.keys[i].y * s.y, Pos.keys[i].z * s.z);
}

void AnimNodo::CreateEVA(int n) {
  delete EVA;
  EVA = new AnimVert;
  EVA->Init(n);
}

AnimVertEntry* AnimNodo::GetVertexAnim(int i) const { return EVA ? EVA->GetVertex(i) : nullptr; }

// Dropping the vertex animation clears ANIM_VERT in obtFlags, so a node with no other track then
// counts as empty and TrimEmpty may remove it. A second call after that fails the assertion.
void AnimNodo::FinishEVA() {
  if (!EVA) eng_assert_fail("EVA", __FILE__, __LINE__);
  EVA->Pack();
  if (EVA->num_verts() > 0) return;
  delete EVA;
  EVA = nullptr;
}

void AnimNodo::OptimizeAnim(const char* context) {
  // Nodes without tracks, and nodes already compacted (a scene saved twice),
  // have nothing to compact.
  if (!(obtFlags() & OPT_SUPPORTED) || OptFlags || StmFlags) return;
  CheckText(frames_ > 0, "num_frames > 0");
  if (!gvOptimizeAnims.value) return;
  const int n = frames_;
  if (Pos) {
    const float e = gvOptAnimPosErr.value;
    auto same = [e](const Vector3& a, const Vector3& b) { return SamePos(a, b, e); };
    CompactTrack(Pos, n, LeadingRun(Pos.keys, n, same), TrailingRun(Pos.keys, n, same), true, ANIM_POS, OptFlags,
                 StmFlags);
    // The track stayed full, so all n keys are still there to measure. Logs the largest move away
    // from the first key on each axis, which shows how far the track was from being still.
    if (!(OptFlags & ANIM_POS)) {
      Vector3 m{0, 0, 0};
      for (int i = 0; i < n; ++i)
        m.Set(std::max(m.x, std::fabs(Pos.keys[i].x - Pos.keys[0].x)), std::max(m.y, std::fabs(Pos.keys[i].y - Pos.keys[0].y)),
              std::max(m.z, std::fabs(Pos.keys[i].z - Pos.keys[0].z)));
      CEngineLog::Debug1("OptimizeAnim: ANIM_POS: [%.*f %.*f %.*f] %s", 6, m.x, 6, m.y, 6, m.z, context);
    }
  }
  if (Rot) {
    // The epsilon is in degrees and becomes a cosine to compare against: 0.03 degrees gives about
    // 0.99999986. A larger epsilon lowers k and lets more keys match.
    const float k = std::cos(gvOptAnimRotErr.value * kPi / 180.0f);
    auto same = [k](const Quaternion& a, const Quaternion& b) { return SameRot(a, b, k); };
    float m = 1.0f;
    // Has to run before CompactTrack, which may leave fewer than n keys to read.
    for (int i = 0; i < n; ++i) m = std::min(m, quat_cos_angle(Rot.keys[i], Rot.keys[0]));
    CompactTrack(Rot, n, LeadingRun(Rot.keys, n, same), TrailingRun(Rot.keys, n, same), true, ANIM_ROT, OptFlags,
                 StmFlags);
    if (!(OptFlags & ANIM_ROT))
      CEngineLog::Debug1("OptimizeAnim: ANIM_ROT: [%f deg.] [%f cos] %s", 2.0 * std::acos(m) * 180.0 / kPi, m, context);
  }
  if (FOV) {
    // Converted from degrees to radians before it is compared with the keys: 0.01 degrees is about
    // 0.000175.
    const float e = gvOptAnimFovErr.value * kPi / 180.0f;
    // Unlike SamePos, this includes equality, so an epsilon of 0 still joins identical keys.
    auto same = [e](float a, float b) { return std::fabs(a - b) <= e; };
    CompactTrack(FOV, n, LeadingRun(FOV.keys, n, same), TrailingRun(FOV.keys, n, same), false, ANIM_FOV, OptFlags,
                 StmFlags);
  }
}

void AnimNodo::Write(CArchIO* f) {
  const unsigned flags = obtFlags();
  CheckText((flags & ~CM3_SUPPORTED) == 0, "(flags & ~CM3_SUPPORTED) == 0");
  CheckText((OptFlags & ~OPT_SUPPORTED) == 0, "(OptFlags & ~OPT_SUPPORTED) == 0");
  CheckText((StmFlags & ~STM_SUPPORTED) == 0, "(StmFlags & ~STM_SUPPORTED) == 0");
  f->escr_ini_bloque("NAM");
  f->escr_int(kNamVersion);
  f->escr_int(primer_);
  f->escr_int(frames_);
  f->escr_int(static_cast<int>(flags));
  f->escr_int(OptFlags);
  f->escr_int(StmFlags);
  // The order of these tracks is part of the format and must match the order in Read.
  if (Pos) WriteTrack(f, Pos, StmFlags & ANIM_POS);
  if (Rot) WriteTrack(f, Rot, StmFlags & ANIM_ROT);
  if (FOV) WriteTrack(f, FOV, StmFlags & ANIM_FOV);
  if (Color) WriteTrack(f, Color, false);
  if (Intens) WriteTrack(f, Intens, false);
  if (Visible) WriteTrack(f, Visible, false);
  if (EVA) EVA->Write(f);
  // An empty block closes the node's data; Read fails without it.
  f->escr_ini_bloque("NAE");
  f->escr_fin_bloque("NAE");
  f->escr_fin_bloque("NAM");
}

bool AnimNodo::Read(CArchIO* f) {
  int end = 0, version = 0, v[5];
  if (!blk_begin(f, "NAM", &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kNamVersion, "f->lee_int() == 1");
  for (int& x : v)
    if (!blk_int(f, &x)) return false;
  const int first = v[0], frames = v[1];
  const unsigned flags = static_cast<unsigned>(v[2]), opt = static_cast<unsigned>(v[3]), stm = static_cast<unsigned>(v[4]);
  BLOCK_CHECK(f, (flags & ~CM3_SUPPORTED) == 0, "(flags & ~CM3_SUPPORTED) == 0");
  BLOCK_CHECK(f, (opt & ~OPT_SUPPORTED) == 0, "(OptFlags & ~OPT_SUPPORTED) == 0");
  BLOCK_CHECK(f, (stm & ~STM_SUPPORTED) == 0, "(StmFlags & ~STM_SUPPORTED) == 0");
  // A compact bit needs its OptFlags bit, and that needs the track itself. The track's form can
  // then be told from the two flags alone.
  BLOCK_CHECK(f, (stm & ~opt) == 0 && (opt & ~flags) == 0, "AnimNodo: compaction flags");
  BLOCK_CHECK(f, static_cast<unsigned>(first) <= 0xFFFF && static_cast<unsigned>(frames) <= 0xFFFF,
              "num_frames <= 0xFFFF");
  // Zero frames are accepted only for a node without tracks.
  BLOCK_CHECK(f, frames > 0 || !flags, "num_frames > 0");
  // Drops the old tracks and sets the first frame without allocating anything, as ReadTrack sizes
  // each track by its stored form. Init also zeroes the frame count and both flag words, so they
  // are set after it.
  Init(0, first, 0);
  frames_ = frames;
  OptFlags = static_cast<unsigned short>(opt);
  StmFlags = static_cast<unsigned short>(stm);
  // An absent track counts as success and reads nothing. The optimised bit without the compact bit
  // means constant; with neither, the track is full.
  auto form = [&](unsigned bit, auto& track) {
    return !(flags & bit) || ReadTrack(f, track, frames, (opt & bit) && !(stm & bit), stm & bit);
  };
  // Stops at the first track that fails, leaving the ones already read in the node.
  if (!form(ANIM_POS, Pos) || !form(ANIM_ROT, Rot) || !form(ANIM_FOV, FOV) || !form(ANIM_COLOR, Color) ||
      !form(ANIM_INTENS, Intens) || !form(ANIM_VISIBLE, Visible))
    return false;
  if (flags & ANIM_VERT) {
    EVA = new AnimVert;
    if (!EVA->Read(f, frames)) return false;
  }
  int nae = 0;
  if (!blk_begin(f, "NAE", &nae) || !blk_end(f, "NAE", nae)) return false;
  BLOCK_CHECK(f, flags == obtFlags(), "flags == obtFlags()");
  return blk_end(f, "NAM", end);
}
