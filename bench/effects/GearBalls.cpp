// The per-frame work of the gear's electric balls: 20 balls, each with its
// ten bolts kept alive, its core, tail, bursts and back-thrown sparks, over
// 300 frames of 1/60 s on the sample's ball model. The reference is a plain
// loop making the same trail and particle handle calls on handles of the
// same model, in the same run (target: at most 1.5 times its time). The
// allocations of the warm frames are counted too (the goal is none).
#include "EffectData.h"
#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileEffects.h"
#include "game/global/Memory.h"
#include "game/global/Random.h"
#include "game/world/FX/Chars/CharActionRamps.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Chars/GearMissileFX.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>


namespace {

// Times the same twenty balls built two ways and reports how the two times compare. PlainFrames
// drives PlainBall structs of bare handles, while PoolFrames starts Missile entities in a world of
// its own and lets the ball model's object pool update their effects. Both take their layout from
// BallAt and BoltEnd and draw on the one global random sequence. The benchmark function opens the
// device and the data before either side runs, and closes them in the reverse order.
constexpr int kBalls = 20, kBolts = cFXGearMissile::kBolts, kControls = cFXGearMissile::kControls, kFrames = 300;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr const char* kBall = "Models/GFX/Gear/Missile.M3D";

// Rows of five, 600 apart: ball 7 stands at (1200, 95, 600).
Vector3 BallAt(int i) { return Vector3{float(i % 5) * 600, 95, float(i / 5) * 600}; }
// Bolt b's end: around the ball, out of the ball's own reach for new bolts.
Vector3 BoltEnd(int i, int b) {
  const Vector3 at = BallAt(i);
  // Bolt 4 ends 80 straight above the ball; bolt 9 ends at offset (-150, 180, 300).
  return Vector3{at.x + 150 * float(b % 3 - 1), at.y + 20 * float(b), at.z + 150 * float(b / 3 - 1)};
}

float F() { return RandomFraction(); }

// The calls of one frame of one ball: its bolts, tail, core, and every
// 0.02 s four core bursts and three sparks.
struct PlainBall {
  CEngModel model;
  CEngParticles core, sparks;
  CEngTrails tail, bolts[kBolts];
  Vector3 control[kBolts][kControls];

  // The last control point of a bolt is never written here, so it must be set before the first
  // call. Point 0 follows the ball, and the ones between drift a little further each frame from
  // where they were.
  void Frame(const Vector3& pos, bool burst, const Matrix4& frame) {
    for (int b = 0; b < kBolts; ++b) {
      bolts[b].SetTransparency(0);
      control[b][0] = pos;
      for (int k = 1; k < kControls - 1; ++k) {
        Vector3 d;
        RandomDirection(d);
        // With F() at 0.5 the step is 1.5 * 10 / 60 = 0.25 units.
        const float s = (1 + F()) * 10 * kFrameStep;
        control[b][k].x += d.x * s;
        control[b][k].y += d.y * s;
        control[b][k].z += d.z * s;
      }
      Vector3 weighted[kControls];
      // Needed again each frame because the control points have moved; the 13 curve points below
      // share the result.
      CEngTrails::BezierPrepare(kControls, control[b], weighted);
      for (int k = 0; k < 13; ++k) {
        Vector3 p, d;
        // k / 12.0f runs from 0 to 1 inclusive, so the first and last points fall on the curve's
        // ends.
        CEngTrails::BezierPoint(kControls, weighted, &p, k / 12.0f);
        RandomDirection(d);
        const float w = (35 + F() * 40) * 0.3f;
        bolts[b].AddPointFull(Vector3{p.x + d.x * F(), p.y + d.y, p.z + d.z}, w,
                              ColorWord(22 + unsigned(F() * 4), 55 + unsigned(F() * 9), 55 + unsigned(F() * 9), 255));
      }
      const Vector3& e = control[b][kControls - 1];
      // Each bolt has three particle slots of its own: bolt 4 uses 12 to 14.
      for (int k = 0; k < 3; ++k) sparks.SetParticle(3 * b + k, e.x, e.y, e.z, 100 + F() * 10, 0x20C0C0FF, 1 + k, 0);
    }
    Vector3 d;
    RandomDirection(d);
    tail.SetHeadPos(Vector3{pos.x + d.x * F(), pos.y + d.y, pos.z + d.z});
    for (int k = 0; k < 4; ++k) core.SetParticle(k, 0, 0, 0, 200 + F() * 50, 0x10A4A4FF, 1 + k, 0);
    if (!burst) return;
    tail.AddPointFull(pos, 95, 0x604040FF);
    for (int k = 0; k < 4; ++k) {
      core.BirthRate = 0;
      // Equal minimum and maximum leave no range, so the variation comes from the F() calls here.
      core.InitPosMin = core.InitPosMax = Vector3{0, 0, 0};
      core.InitVelMin = core.InitVelMax = Vector3{F() * 100, F() * 100, F() * 100};
      core.LifeTime = 0.1f + F() * 0.1f;
      core.SizeIni = 60 + F() * 10;
      core.SizeEnd = 80 + F() * 15;
      core.RotIni = core.RotEnd = F() * 6.28f;
      core.ApplyParams();
      core.SetColorRamp(true);
      core.SetColorRampTable(FXCharActionColorRamps[1 + k % 3]);
      core.Emit(1, false);
    }
    sparks.SetSparks(true);
    for (int k = 0; k < 3; ++k) {
      sparks.BirthRate = 0;
      sparks.InitPosMin = sparks.InitPosMax = Vector3{pos.x + F() * 90, pos.y, pos.z};
      sparks.InitVelMin = sparks.InitVelMax = Vector3{F() * 850, F() * 850, F() * 850};
      sparks.InitAccMin = sparks.InitAccMax = Vector3{0, -2000, 0};
      sparks.LifeTime = 0.5f + F() * 0.45f;
      sparks.SizeIni = sparks.SizeEnd = 60 + F() * 15;
      sparks.Bounce = true;
      sparks.ApplyParams();
      sparks.SetColorRamp(true);
      sparks.SetColorRampTable(FXCharActionColorRamps[6]);
      sparks.EmitAt(1, false, frame);
    }
    // The next frame's SetParticle calls use this same handle, so the mode is on only around the
    // emission.
    sparks.SetSparks(false);
  }
};

double PlainFrames() {
  std::vector<std::unique_ptr<PlainBall>> balls;
  for (int i = 0; i < kBalls; ++i) {
    // Held by pointer because Attach is given the model's address, which must not change as the
    // vector grows.
    auto b = std::make_unique<PlainBall>();
    b->model.Load(kBall);
    b->core.Attach(&b->model, b->model.FindNode("Dummy01"));
    b->sparks.Attach(&b->model, b->model.FindNode("Dummy02"));
    b->tail.SetSegments(10);
    for (int k = 0; k < kBolts; ++k) {
      b->bolts[k].SetSegments(14);
      for (int c = 0; c < kControls; ++c) b->control[k][c] = BoltEnd(i, k);
    }
    balls.push_back(std::move(b));
  }
  const Matrix4 frame = Matrix4{}.SetIdentity();
  float clock = 0;
  return CpuSecondsPer(1, [&] {
    for (int f = 0; f < kFrames; ++f) {
      clock += kFrameStep;
      // One step of 0.0167 is not enough and two are, and the clock restarts from zero, so bursts
      // come on every second frame: 150 in the run.
      const bool burst = clock > 0.02f;
      if (burst) clock = 0;
      for (int i = 0; i < kBalls; ++i) {
        balls[i]->model.SetPos(BallAt(i));
        balls[i]->Frame(BallAt(i), burst, frame);
      }
    }
  });
}

// The balls' pooled frames; `allocatedWarm` gets the allocations of the
// frames after the first second.
double PoolFrames(long* allocatedWarm) {
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  ObjPool* pool = g_World->GetObjPool(kBall);
  pool->cullDistSq = 0;
  pool->Preallocate(kBalls, 71);
  std::vector<cFXGearMissile*> balls;
  char name[16];
  for (int i = 0; i < kBalls; ++i) {
    const Vector3 at = BallAt(i);
    std::snprintf(name, sizeof name, "Ball%d", i);
    auto* m = static_cast<Missile*>(g_World->CreateEntity(name, at.x, at.y, at.z, "Missile"));
    m->SetLifeTime(1000);
    StartMissileFX(m, "GearMissile");
    // Read straight after StartMissileFX: the loop counts on the ball just started being the first
    // active one.
    auto* fx = static_cast<cFXGearMissile*>(pool->FirstActive()->effect);
    for (int b = 0; b < kBolts; ++b)
      for (int c = 0; c < kControls; ++c) fx->control[b][c] = BoltEnd(i, b);
    balls.push_back(fx);
  }
  const int warmFrom = 60;
  long before = 0;
  const double seconds = CpuSecondsPer(1, [&] {
    for (int f = 0; f < kFrames; ++f) {
      // Leaves out the setup and the first 60 frames, so 240 frames are counted.
      if (f == warmFrom) before = g_MemStats.allocations;
      // Ten live bolts a ball, every frame.
      for (cFXGearMissile* fx : balls)
        for (float& t : fx->boltTime) t = 0.2f;
      g_World->Clock().Update(kFrameStep);
      pool->Update(kFrameStep);
    }
  });
  *allocatedWarm = g_MemStats.allocations - before;
  delete g_World;
  g_World = nullptr;
  return seconds;
}

void BM_GearBallsVersusHandleLoop(benchmark::State& state) {
  HeadlessRenderer renderer;
  if (!renderer.Open("gear balls", 320, 240) || !OpenEffectData("Models/GFX", "olvex_bench_gear_balls")) {
    state.SkipWithError("no device or no sample data");
    renderer.Close();
    return;
  }
  SeedRandom(7);
  double pooled = 0, plain = 0;
  long allocated = 0;
  for (auto _ : state) {
    BestOverProcessors(plain, pooled, [&](double& a, double& b) {
      a = PlainFrames();
      // Overwritten by each call, so the count reported is that of the last pooled run, not of the
      // quickest.
      b = PoolFrames(&allocated);
    });
    state.SetIterationTime(pooled);
  }
  // The models are released while the device is still open.
  CloseEffectData();
  renderer.Close();
  // The time covers all 300 frames of all the balls: 0.03 s would give 100 microseconds a frame.
  state.counters["us_per_frame"] = pooled * 1e6 / kFrames;
  state.counters["balls_vs_plain"] = pooled / plain;
  state.counters["allocated_warm"] = static_cast<double>(allocated);
}
// One iteration is enough, as BestOverProcessors does the repeating; the time is the one set by
// hand.
BENCHMARK(BM_GearBallsVersusHandleLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
