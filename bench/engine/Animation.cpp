// Per-frame animation of 200 skinned characters: sampling every bone's keys
// into its world and skin matrices (against the bare matrix products they
// stand on), and skinning each character's mesh (against transforming the
// same vertices by one matrix). Drawing is left out.
#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/render/RenderAnimated.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Wall-clock seconds from a monotonic clock, so a change of system time cannot make a span
// negative.
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr int kCharacters = 200;
constexpr int kBones = 20;
constexpr int kFrames = 30;
constexpr int kVertices = 600;

// One walk cycle of kBones bones, each under the one before, swinging.
AnimM3D* MakeWalk() {
  AnimM3D* set = new AnimM3D;
  set->SetNodes(kBones, kFrames, 0);
  for (int b = 0; b < kBones; ++b) {
    AnimNodo* a = set->obtAnimNodo(b);
    a->Init(kFrames, 0, ANIM_POS | ANIM_ROT);
    for (int f = 0; f < kFrames; ++f) {
      // Each bone runs the same sine one radian further on than its parent. The angle stays within
      // 0.3 radians either way.
      const float angle = 0.3f * std::sin(f * 0.2f + b);
      // Only the root travels, 0.01 per frame. Every other bone keeps a fixed offset of 0.5 from
      // its parent.
      a->Pos[f] = {0, b ? 0.5f : 0.01f * f, 0};
      // A unit quaternion for a turn about x, built from the half angle.
      a->Rot[f] = {std::sin(angle / 2), 0, 0, std::cos(angle / 2)};
    }
  }
  return set;
}

// A mesh of kVertices vertices, each bound to two neighbouring bones.
MallaD3D* MakeSkinnedMesh() {
  MallaD3D* m = new MallaD3D;
  m->Vert.SetFormat(VERT_TEX1);
  m->Vert.Alloc(kVertices, false);
  m->vert_orig = new WORD[kVertices];
  m->pSkin = new SkinEntry[kVertices];
  m->nSkin = kVertices;
  for (int i = 0; i < kVertices; ++i) {
    m->Vert.SetVertTEX1(i, {{float(i % 7), float(i) * 0.01f, float(i % 3)}, {0, 1, 0}, {0, 0}});
    m->vert_orig[i] = static_cast<WORD>(i);
    // Vertices are shared out in runs of 600 / 20 = 30: vertices 0 to 29 get bone 0, 570 to 599
    // get bone 19.
    const unsigned char bone = static_cast<unsigned char>(i * kBones / kVertices);
    // The second bone wraps round, so bone 19 pairs with bone 0. The two weights add up to 1.
    m->pSkin[i] = {2, {bone, static_cast<unsigned char>((bone + 1) % kBones), 0}, {0.7f, 0.3f, 0}};
  }
  return m;
}

struct Character {
  TabNodoR bones;
  Matrix4 bind[kBones];
  float frame;
};

// Every bone's world and skin matrix at the character's frame.
void Animate(Character& c, const AnimM3D& walk) {
  // Splits the frame into a key index and the way to the next key: 12.5 gives 12 and 0.5.
  const int whole = static_cast<int>(c.frame);
  const float fraction = c.frame - whole;
  for (int b = 0; b < kBones; ++b) {
    Vector3 p;
    Quaternion q;
    walk.obtAnimNodo(b)->SamplePosRot(&p, &q, whole, fraction);
    Matrix4 local;
    quat_to_matrix_conj(local, q);
    local.m[3][0] = p.x;
    local.m[3][1] = p.y;
    local.m[3][2] = p.z;
    NodoR& r = c.bones.p[b];
    // The parent is the bone just before, so bones must go in ascending order: its world matrix
    // has to be this frame's already.
    if (b)
      matrix_multiply(r.world, local, c.bones.p[b - 1].world);
    else
      r.world = local;
    // The bind matrices are identity here, but the product is still made so that its cost is
    // counted.
    matrix_multiply(r.skin, c.bind[b], r.world);
  }
  c.frame += 0.5f;
  // Steps of half a frame wrap on reaching the last key: 28.5 + 0.5 = 29 goes back to 0.
  if (c.frame >= kFrames - 1) c.frame = 0;
}

void BM_AnimateAndSkin200Characters(benchmark::State& state) {
  gvDebug = 0;
  AnimM3D* walk = MakeWalk();
  MallaD3D* mesh = MakeSkinnedMesh();
  std::vector<Character> characters(kCharacters);
  for (int i = 0; i < kCharacters; ++i) {
    Character& c = characters[i];
    c.bones.n = kBones;
    c.bones.p = new NodoR[kBones];
    for (Matrix4& m : c.bind) m.SetIdentity();
    // Spreads the characters over the cycle, so they don't all sample the same keys.
    c.frame = float(i % kFrames);
  }
  // One buffer serves every character, each overwriting the one before, since only the time
  // matters.
  std::vector<VerticeTEX1> out(kVertices);
  Matrix4 matrices[kBones];
  // Products of identities stay identity, so the values cannot grow or decay however many
  // iterations run.
  for (Matrix4& m : matrices) m.SetIdentity();
  double animate = 0, skin = 0, bareProducts = 0, oneMatrix = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (Character& c : characters) Animate(c, *walk);
    animate += Since(start);
    start = Clock::now();
    for (Character& c : characters) skin_vertices(mesh, c.bones, out.data(), nullptr, 0);
    benchmark::DoNotOptimize(out.data());
    skin += Since(start);
    start = Clock::now();
    // 19 products per character, while Animate makes 39 (19 with a parent, 20 with a bind matrix)
    // besides its sampling.
    for (int c = 0; c < kCharacters; ++c)
      for (int b = 1; b < kBones; ++b) matrix_multiply(matrices[b], matrices[b], matrices[b - 1]);
    benchmark::DoNotOptimize(matrices);
    bareProducts += Since(start);
    start = Clock::now();
    const VerticeTEX1* src = mesh->Vert.VertTEX1(0);
    for (int c = 0; c < kCharacters; ++c)
      for (int i = 0; i < kVertices; ++i) transform_coord(out[i].pos, src[i].pos, matrices[c % kBones]);
    benchmark::DoNotOptimize(out.data());
    oneMatrix += Since(start);
  }
  // The sums cover all iterations, so the times are divided by their number; the ratios need no
  // division.
  const double n = static_cast<double>(state.iterations());
  state.counters["animate_ms_per_frame"] = animate * 1000 / n;
  state.counters["skin_ms_per_frame"] = skin * 1000 / n;
  state.counters["animate_vs_bare_products"] = animate / bareProducts;
  state.counters["skin_vs_one_matrix"] = skin / oneMatrix;
  for (Character& c : characters) delete[] c.bones.p;
  delete mesh;
  delete walk;
}
// The benchmark's own time includes both reference loops; the separate costs are in the counters.
BENCHMARK(BM_AnimateAndSkin200Characters)->Unit(benchmark::kMillisecond);

} // namespace
