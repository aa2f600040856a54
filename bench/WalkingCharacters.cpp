// 200 walking characters on the sample map, each walking and turning for
// 1,000 fixed steps of 0.05 s (the world updating them frame by frame), the
// steps' own time against the collision queries those steps ask, called bare
// on the moves recorded in the same run (from where the step began to where
// the walk asked to go), in a world holding a sphere for every character:
// the floor probe, the slide along the walls, the sweep against the other
// characters and, when that meets one, the checks of the separated place.
// The steps are timed one by one with the steady clock (the thread's
// processor clock costs a system call, as much as a part of a step).
// Prints "steps_vs_queries"; the goal is 1.5 or less.
#include "BenchMapFloor.h"
#include "Timing.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/entities/WalkChar.h"
#include "game/world/World.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int kCharacters = 200;
constexpr int kSteps = 1000;
constexpr float kStep = 0.05f;
constexpr float kHip = 95;
constexpr float kSRadius = 20, kWRadius = 35, kVRadius = 40, kMinFallDist = 40;

struct RecordedMove {
  Vector3 from, to;
  int character;
};

// A character whose steps are timed and whose asked moves are recorded.
class TimedWalker : public WalkChar {
public:
  TimedWalker(const char* name, int index, float x, float y, float z, double& seconds, std::vector<RecordedMove>& moves)
      : WalkChar(name, x, y, z), index_(index), seconds_(seconds), moves_(moves) {}
  void Step(float dt) override {
    from_ = to_ = position;
    const auto start = std::chrono::steady_clock::now();
    WalkChar::Step(dt);
    seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    moves_.push_back({from_, to_, index_});
  }
  // The walk is the last part of the move before the collisions.
  void UpdateWalkAnim(float dt) override {
    WalkChar::UpdateWalkAnim(dt);
    to_ = position;
  }

private:
  int index_;
  Vector3 from_, to_;
  double& seconds_;
  std::vector<RecordedMove>& moves_;
};

Vector3 StartOf(int i) { return Vector3{100 + float(i % 20) * 90, kHip, 100 + float(i / 20) * 80}; }

template <class Target>
void Put(Target& target, const char* name, const char* text, double number = 0) {
  int integer = static_cast<int>(number);
  target.GetSetVar(name, true, &text, &number, &integer);
}

void BuildClass() {
  cActClass* cls = ActClassList->AddClass("Walker");
  Put(*cls, "ModelFilePath", "Models/Chars/Walker/Walker.M3D");
  Put(*cls, "WRadius", nullptr, kWRadius);
  Put(*cls, "VRadius", nullptr, kVRadius);
  Put(*cls, "SRadius", nullptr, kSRadius);
  Put(*cls, "MinFallDist", nullptr, kMinFallDist);
  for (const char* name : {"Relax", "Walk", "Run"}) {
    cAction* a = cls->AddAction(name);
    Put(*a, "AnmFilePath", (std::string("Models/Chars/Walker/Walker_") + name + ".M3D").c_str());
    Put(*a, "isLoop", nullptr, 1);
    Put(*a, "UseDisp", nullptr, std::string(name) == "Relax" ? 0 : 1);
    Put(*a, "RotSpeed", nullptr, 360);
  }
  Put(*cls, "DefAction", "Relax");
}

// Seconds of the characters' steps; their moves go to `moves`.
double WalkSeconds(std::vector<RecordedMove>& moves) {
  g_World = new World();
  g_World->Grid().Init(Vector3{-1000, -1000, -1000}, Vector3{3000, 1000, 2000}, Vector3{500, 500, 500});
  InitActClassList();
  BuildClass();
  double seconds = 0;
  for (int i = 0; i < kCharacters; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "W%d", i);
    // Ten rows of twenty in the two rooms, each walking a circle of its own.
    const Vector3 p = StartOf(i);
    auto* w = new TimedWalker(name, i, p.x, p.y, p.z, seconds, moves);
    w->SetActCtrl("Walker");
    w->Control().Walk = i % 3 == 0 ? 0.5f : 1.0f;
    w->Control().HRot = 0.2f + 0.01f * float(i % 7);
  }
  moves.reserve(size_t(kCharacters) * kSteps + kCharacters);
  for (int frame = 0; frame < kSteps; ++frame) g_World->Update(kStep);
  delete g_World;
  g_World = nullptr;
  DoneActClassList();
  return seconds;
}

double QuerySeconds(const std::vector<RecordedMove>& moves) {
  g_World = new World();
  g_World->Grid().Init(Vector3{-1000, -1000, -1000}, Vector3{3000, 1000, 2000}, Vector3{500, 500, 500});
  std::vector<WithLife*> spheres;
  for (int i = 0; i < kCharacters; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%d", i);
    const Vector3 p = StartOf(i);
    auto* s = static_cast<WithLife*>(g_World->CreateEntity(name, p.x, p.y, p.z, "WithLife"));
    s->SetCMask(CMASK_WALKER);
    s->Sphere().SetRadius(kVRadius);
    s->SetPos(p);
    spheres.push_back(s);
  }
  std::vector<SphereCollisionCache> caches(kCharacters);
  const float reach = kMinFallDist + kHip - kSRadius;
  const int mask = CMASK_VEHICLE | CMASK_WALKER;
  Vector3 out;
  Entity* hit = nullptr;
  const double seconds = SecondsPer(1, [&] {
    for (const RecordedMove& m : moves) {
      const Vector3 probe{m.from.x, m.from.y - reach, m.from.z};
      WorldSphereCollisionTest(&m.from, &probe, kSRadius, &out, nullptr);
      if (Vector3().Sub(m.to, m.from).LengthSq() < 0.0025f) continue;
      WorldSphereCollisionSlide2D(&m.from, &m.to, kWRadius, &out, &caches[m.character]);
      WithLife* asker = spheres[m.character];
      if (!g_World->TestSphere(asker, mask, m.from, kVRadius, &hit, false, &out)) continue;
      if (!WorldSphereCollisionTest(&out, &out, kVRadius, nullptr, nullptr))
        g_World->TestSphere(asker, mask, out, kVRadius, &hit, true, nullptr);
    }
  });
  delete g_World;
  g_World = nullptr;
  return seconds;
}

void BM_WalkingCharactersVersusQueries(benchmark::State& state) {
  if (!EnterGameRoot()) {
    state.SkipWithError("no game root");
    return;
  }
  const std::filesystem::path walker = std::filesystem::current_path() / "Models/Chars/Walker";
  BenchMapFloor floor;
  if (!floor.Open(state, kSampleMap)) return;
  std::filesystem::create_directories("Models/Chars/Walker");
  std::filesystem::copy(walker, "Models/Chars/Walker", std::filesystem::copy_options::recursive);
  // Unseen and far from any camera they would step half as often.
  const float reduction = gvCharProcessReduction.value;
  gvCharProcessReduction.value = 1e9f;
  double steps = 0, queries = 0;
  size_t walked = 0;
  for (auto _ : state) {
    // The best of five runs: the machine is shared.
    steps = queries = 1e9;
    for (int run = 0; run < 5; ++run) {
      std::vector<RecordedMove> moves;
      steps = std::min(steps, WalkSeconds(moves));
      queries = std::min(queries, QuerySeconds(moves));
      walked = moves.size();
    }
    state.SetIterationTime(steps);
  }
  gvCharProcessReduction.value = reduction;
  models_delete_all();
  state.counters["us_per_step"] = steps * 1e6 / double(walked);
  state.counters["steps_vs_queries"] = steps / queries;
}
BENCHMARK(BM_WalkingCharactersVersusQueries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
