/*
 * Checks keyframe tracks from filling through compaction and sampling to storage. The first tests
 * fill a node by hand, compact it with OptimizeAnim and sample it, so a shortened track is judged
 * by the values it answers as well as by its flags and key range. The vertex test covers offsets
 * packed into integer steps. The block tests write a whole set to a file in a temporary folder,
 * then read it into a second set and compare the two, or cut the file short and expect a refusal.
 */
#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/anim/AnimVert.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A node with a position track of the given x values (y and z 0) and a
// rotation track that stays put.
void FillPositions(AnimNodo& a, const std::vector<float>& xs, unsigned extra = 0) {
  // The second argument is the frame of the first key, so these tracks answer frames 0 to
  // xs.size() - 1.
  a.Init(static_cast<int>(xs.size()), 0, ANIM_POS | ANIM_ROT | extra);
  for (size_t i = 0; i < xs.size(); ++i) {
    a.Pos.keys[a.KeyIndex(static_cast<int>(i), a.Pos.keys, ANIM_POS)] = {xs[i], 0, 0};
    a.Rot.keys[i] = {0, 0, 0, 1};
  }
}

float SampleX(const AnimNodo& a, int frame, float sub = 0.0f) {
  Vector3 p;
  Quaternion q;
  EXPECT_TRUE(a.SamplePosRot(&p, &q, frame, sub));
  return p.x;
}

} // namespace

TEST(AnimKeys, CompactionFollowsTheRunsAtEitherEnd) {
  struct Case {
    const char* what;
    std::vector<float> xs;
    // The ANIM_POS bit expected in OptFlags and StmFlags: a track constant throughout sets only
    // the first, one shortened at an end sets both.
    unsigned opt, stm;
    int start, count;
  };
  // A run is cut from six keys on, and its key next to the moving part stays: ten keys with 0 to 5
  // equal start at 5 and keep 5, while nine keys with 3 to 8 equal keep 0 to 3.
  const std::vector<Case> cases = {
      {"still within the tolerance", {1, 1.005f, 0.995f, 1, 1, 1, 1, 1}, ANIM_POS, 0, 0, 1},
      {"six equal first keys", {0, 0, 0, 0, 0, 0, 1, 2, 3, 4}, ANIM_POS, ANIM_POS, 5, 5},
      {"five equal keys at each end", {0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2}, 0, 0, 0, 11},
      {"six equal last keys", {0, 1, 2, 3, 3, 3, 3, 3, 3}, ANIM_POS, ANIM_POS, 0, 4},
      {"runs overlapping", {0, 0, 0, 0, 0, 0, 0.009f, 0.018f}, ANIM_POS, ANIM_POS, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimNodo a;
    FillPositions(a, c.xs);
    a.OptimizeAnim("test");
    EXPECT_EQ(a.OptFlags & ANIM_POS, c.opt);
    EXPECT_EQ(a.StmFlags & ANIM_POS, c.stm);
    EXPECT_EQ(a.Pos.start, c.start);
    EXPECT_EQ(a.Pos.count, c.count);
    EXPECT_EQ(a.OptFlags & ANIM_ROT, ANIM_ROT); // the rotation never moved
    // Every frame answers what the full track answered, within the tolerance.
    for (size_t f = 0; f < c.xs.size(); ++f) EXPECT_NEAR(SampleX(a, static_cast<int>(f)), c.xs[f], 0.02f) << f;
  }
  // Overlapping runs keep the track's last key.
  AnimNodo a;
  FillPositions(a, cases[4].xs);
  a.OptimizeAnim("test");
  // The front run reaches key 6, as 0.009 is within 0.01 of 0, and the back run starts there, as
  // 0.018 is within 0.01 of 0.009. The one key left answers 0.018 even for frame 0, hence the 0.02
  // allowed in the loop above.
  EXPECT_EQ(a.Pos.keys[0].x, 0.018f);
}

TEST(AnimKeys, PositionToleranceIsStrictAndFieldOfViewInclusive) {
  AnimNodo a;
  FillPositions(a, {0, 0.01f, 0, 0}, ANIM_FOV);
  // The GVar is in degrees, the keys in radians. The position's step of 0.01 sits right on its
  // limit and keeps that track whole, while a step of e still counts as constant.
  const float e = gvOptAnimFovErr.value * kPi / 180.0f;
  for (int i = 0; i < 4; ++i) a.FOV.keys[i] = i == 1 ? 1.0f + e : 1.0f;
  a.OptimizeAnim("test");
  EXPECT_FALSE(a.OptFlags & ANIM_POS);
  EXPECT_TRUE(a.OptFlags & ANIM_FOV);
  EXPECT_FALSE(a.StmFlags & ANIM_FOV);
}

TEST(AnimKeys, SamplingBlendsKeysAndRefusesFramesOutsideTheRange) {
  AnimNodo a;
  FillPositions(a, {0, 2, 4});
  // A quarter of the way from key 0 to key 2: 0 + 0.25 * 2 = 0.5.
  EXPECT_FLOAT_EQ(SampleX(a, 0, 0.25f), 0.5f);
  EXPECT_FLOAT_EQ(SampleX(a, 2, 0.5f), 4.0f); // the last key has no partner
  Vector3 p{7, 7, 7};
  Quaternion q;
  EXPECT_FALSE(a.SamplePosRot(&p, &q, 3, 0.0f));
  EXPECT_FALSE(a.SamplePosRot(&p, &q, -1, 0.0f));
  // A refused sample leaves the caller's position as it was.
  EXPECT_EQ(p.x, 7.0f);
  EXPECT_EQ(a.TrackState(1, ANIM_POS), 2);
  EXPECT_EQ(a.TrackState(1, ANIM_FOV), 0);
}

TEST(AnimKeys, VisibilityRoundsToTheNearestStep) {
  AnimNodo a;
  a.Init(2, 10, ANIM_VISIBLE);
  a.Visible.keys[0] = 0;
  a.Visible.keys[1] = 255;
  unsigned char v = 0;
  ASSERT_TRUE(a.SampleVisible(&v, 10, 0.5f));
  EXPECT_EQ(v, 128); // 127.5 to even
  // The keys sit at frames 10 and 11, so the half step past 11 has nothing to blend with and gives
  // the last key.
  ASSERT_TRUE(a.SampleVisible(&v, 11, 0.5f));
  EXPECT_EQ(v, 255);
}

TEST(AnimKeys, TranslateAndScaleReachCompactedTracks) {
  AnimNodo a;
  FillPositions(a, {1, 1, 1, 1, 1, 1, 1, 2, 3});
  a.OptimizeAnim("test");
  ASSERT_TRUE(a.StmFlags & ANIM_POS);
  ASSERT_TRUE(a.Translate({1, 0, 0}));
  a.Scale({2, 2, 2});
  // Frame 0 lies in the cut run and is answered by the kept key: (1 + 1) * 2 = 4. Frame 8 gives (3
  // + 1) * 2 = 8.
  EXPECT_FLOAT_EQ(SampleX(a, 0), 4.0f);
  EXPECT_FLOAT_EQ(SampleX(a, 8), 8.0f);
  a.OptimizeAnim("again"); // a second save leaves a compacted node alone
  EXPECT_FLOAT_EQ(SampleX(a, 8), 8.0f);
}

TEST(AnimVertex, PackingKeepsOffsetsOfVerticesThatMove) {
  struct Case {
    float move;
    bool animated;
  };
  // A vertex counts as animated only when its offset from frame 0 exceeds 0.0001.
  for (const Case& c : {Case{0.0001f, false}, Case{0.00011f, true}}) {
    AnimVertEntry e;
    e.AllocFrames(2);
    e.Frame(0) = {1, 0, 1};
    e.Frame(1) = {1, c.move, 1};
    e.Pack();
    EXPECT_EQ(e.animado(), c.animated) << c.move;
  }
  AnimVertEntry e;
  e.AllocFrames(3);
  e.Frame(0) = {0, 0, 0};
  e.Frame(1) = {0, -2, 0.5f};
  e.Frame(2) = {-0.0078f, 1, 0};
  e.Pack();
  ASSERT_TRUE(e.Tr2);
  // The largest offset, 2 on y, spans 127 steps, and the other axes share that scale. Tr2 holds
  // three steps per frame, so 3 + 1 is y of frame 1.
  EXPECT_FLOAT_EQ(e.scale, 2.0f / 127);
  EXPECT_EQ(e.Tr2[3 + 1], -127);
  EXPECT_EQ(e.Tr2[3 + 2], 31); // 31.75 truncated
  EXPECT_EQ(e.Tr2[6 + 0], 0);  // -0.5 steps truncated toward zero
  e.Tr2[0] = 4;
  e.Tr2[3] = -4;
  Vector3 v{0, 0, 0};
  // Blends the steps of frames 0 and 1: 4 * 0.75 - 4 * 0.25 = 2.
  e.AddOffset(0, 1, 0.25f, v);
  EXPECT_FLOAT_EQ(v.x, 2 * e.scale);

  AnimVert still;
  still.Init(2);
  for (int i = 0; i < 2; ++i) {
    still.GetVertex(i)->AllocFrames(2);
    still.GetVertex(i)->Frame(0) = still.GetVertex(i)->Frame(1) = {1, 2, 3};
  }
  still.Pack();
  // No vertex leaves its first position, so packing keeps none.
  EXPECT_EQ(still.nV, 0u);
}

class AnimBlockTest : public ::testing::Test {
protected:
  void SetUp() override { OpenPackFile("Data", "", 0); }
  void TearDown() override { ClosePacks(); }
  // Writes `set` as its block and reads it back into `out`.
  bool RoundTrip(AnimM3D& set, AnimM3D& out, int cut = 0) {
    {
      CArchIO f("anim.bin", "wb");
      set.Write(&f);
      f.cerrar();
    }
    if (cut) {
      std::string bytes = ReadWholeFile(dir_.File("anim.bin"));
      // The cut must not exceed the file size: the unsigned difference would wrap and substr would
      // keep the whole file.
      WriteWholeFile(dir_.File("anim.bin"), bytes.substr(0, bytes.size() - cut));
    }
    CArchIO f("anim.bin", "rb");
    // Clears the fault of an earlier read, so one found afterwards belongs to this read.
    block_read_clear();
    const bool ok = out.Read(&f);
    f.cerrar();
    return ok;
  }
  ScopedTempDir dir_;
};

TEST_F(AnimBlockTest, AnimationSetsRoundTripWithEveryTrackForm) {
  AnimM3D set;
  set.fps = 30;
  set.SetNodes(2, 12, 3);
  set.AnimMorph = 1;
  AnimNodo& a = *set.obtAnimNodo(0);
  a.Init(12, 3, ANIM_POS | ANIM_ROT | ANIM_FOV | ANIM_COLOR | ANIM_INTENS | ANIM_VISIBLE | ANIM_VERT);
  for (int i = 0; i < 12; ++i) {
    // Six equal keys at the start are just enough for the position track to be shortened.
    a.Pos.keys[i] = {i < 6 ? 0.0f : float(i), 1, 2};
    a.Rot.keys[i] = {0, 0, 0, 1};
    a.FOV.keys[i] = 0.1f * i;
    a.Color.keys[i] = {static_cast<unsigned char>(i), 2, 3, 0};
    a.Intens.keys[i] = 0.5f * i;
    a.Visible.keys[i] = static_cast<unsigned char>(20 * i);
  }
  a.EVA->Init(2);
  AnimVertEntry* v = a.GetVertexAnim(1);
  v->AllocFrames(12);
  for (int i = 0; i < 12; ++i) v->Frame(i) = {0.1f * i, 0, 0};
  a.FinishEVA();
  set.obtAnimNodo(1)->Init(12, 3, ANIM_VISIBLE);
  for (int i = 0; i < 12; ++i) set.obtAnimNodo(1)->Visible.keys[i] = 9;
  // Entries are node numbers plus one, and 0 means no node: object 1 holds 2 and so gets node 1.
  // Object 3 is past the table and gets null.
  const unsigned char table[3] = {0, 2, 1};
  std::copy(table, table + 3, set.CreateObjectTable(3));

  AnimM3D back;
  ASSERT_TRUE(RoundTrip(set, back));
  EXPECT_EQ(back.fps, 30.0f);
  EXPECT_EQ(back.primerFrame, 3);
  EXPECT_EQ(back.numFrames, 12);
  EXPECT_EQ(back.AnimMorph, 1);
  EXPECT_EQ(back.GetNodeForObject(1), back.obtAnimNodo(1));
  EXPECT_EQ(back.GetNodeForObject(0), nullptr);
  EXPECT_EQ(back.GetNodeForObject(3), nullptr);
  const AnimNodo& b = *back.obtAnimNodo(0);
  EXPECT_EQ(b.obtFlags(), a.obtFlags());
  EXPECT_EQ(b.OptFlags, a.OptFlags);
  // The test never calls OptimizeAnim itself; the shortened track comes out of the round trip.
  EXPECT_EQ(b.StmFlags, ANIM_POS);
  for (int f = 3; f < 15; ++f) {
    Vector3 p1, p2;
    Quaternion q1, q2;
    float c1[3], c2[3], i1, i2, fov1, fov2;
    ASSERT_TRUE(a.SamplePosRot(&p1, &q1, f, 0.5f) && b.SamplePosRot(&p2, &q2, f, 0.5f));
    EXPECT_EQ(p1.x, p2.x);
    ASSERT_TRUE(a.SampleColor(c1, &i1, f, 0.5f) && b.SampleColor(c2, &i2, f, 0.5f));
    EXPECT_EQ(c1[0], c2[0]);
    EXPECT_EQ(i1, i2);
    ASSERT_TRUE(a.SampleFOV(&fov1, f, 0.5f) && b.SampleFOV(&fov2, f, 0.5f));
    EXPECT_EQ(fov1, fov2);
  }
  ASSERT_TRUE(b.EVA);
  // Only vertex 1 was given frames, so one is counted, yet it is still found under index 1. Step
  // 33 is 3 * 11, x in the last frame.
  EXPECT_EQ(b.EVA->num_verts(), 1);
  EXPECT_EQ(b.GetVertexAnim(1)->Tr2[33], a.GetVertexAnim(1)->Tr2[33]);
}

TEST_F(AnimBlockTest, DamagedBlocksAreRefusedWithoutReadingPastThem) {
  AnimM3D set;
  set.SetNodes(1, 40, 0);
  FillPositions(*set.obtAnimNodo(0), std::vector<float>(40, 1.0f));
  set.obtAnimNodo(0)->Init(40, 0, ANIM_POS | ANIM_ROT);
  // The position moves a whole unit each frame, so no run forms and all forty keys remain to be
  // cut into.
  for (int i = 0; i < 40; ++i) {
    set.obtAnimNodo(0)->Pos.keys[i] = {float(i), 0, 0};
    set.obtAnimNodo(0)->Rot.keys[i] = {0, 0, 0, 1};
  }
  set.CreateObjectTable(1)[0] = 1;
  for (int cut : {1, 8, 200, 400}) {
    AnimM3D back;
    EXPECT_FALSE(RoundTrip(set, back, cut)) << cut;
    // The refusal has to come from a block check, which records its fault.
    EXPECT_NE(block_read_fault(), nullptr);
  }
}
