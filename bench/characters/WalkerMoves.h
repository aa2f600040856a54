#pragma once
// Walking characters on the sample map whose steps are timed and whose
// asked moves are recorded, and the collision queries of those moves called
// bare, for the benchmarks that set a walker's step against its queries.
#include "BenchMapFloor.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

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
  TimedWalker(const char* name, int index, const Vector3& p, double& seconds, std::vector<RecordedMove>& moves)
      : WalkChar(name, p.x, p.y, p.z), index_(index), seconds_(seconds), moves_(moves) {}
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

// Rows of twenty in the sample map's two rooms.
inline Vector3 WalkerStart(int i) { return Vector3{100 + float(i % 20) * 90, kHip, 100 + float(i / 20) * 80}; }

template <class Target>
void PutVar(Target& target, const char* name, const char* text, double number = 0) {
  int integer = static_cast<int>(number);
  target.GetSetVar(name, true, &text, &number, &integer);
}

// A world over the sample map with the walkers' class "Walker".
inline void OpenWalkerWorld() {
  g_World = new World();
  g_World->Grid().Init(Vector3{-1000, -1000, -1000}, Vector3{3000, 1000, 2000}, Vector3{500, 500, 500});
  InitActClassList();
  cActClass* cls = ActClassList->AddClass("Walker");
  PutVar(*cls, "ModelFilePath", "Models/Chars/Walker/Walker.M3D");
  PutVar(*cls, "WRadius", nullptr, kWRadius);
  PutVar(*cls, "VRadius", nullptr, kVRadius);
  PutVar(*cls, "SRadius", nullptr, kSRadius);
  PutVar(*cls, "MinFallDist", nullptr, kMinFallDist);
  for (const char* name : {"Relax", "Walk", "Run"}) {
    cAction* a = cls->AddAction(name);
    PutVar(*a, "AnmFilePath", (std::string("Models/Chars/Walker/Walker_") + name + ".M3D").c_str());
    PutVar(*a, "isLoop", nullptr, 1);
    PutVar(*a, "UseDisp", nullptr, std::string(name) == "Relax" ? 0 : 1);
    PutVar(*a, "RotSpeed", nullptr, 360);
  }
  PutVar(*cls, "DefAction", "Relax");
}

inline void CloseWalkerWorld() {
  delete g_World;
  g_World = nullptr;
  DoneActClassList();
}

// The sample map's floor opened with the walker's model beside it; `root`
// gets the game root. False, with the benchmark skipped, without them.
inline bool OpenWalkerMap(benchmark::State& state, BenchMapFloor& floor, std::filesystem::path& root) {
  if (!EnterGameRoot()) {
    state.SkipWithError("no game root");
    return false;
  }
  root = std::filesystem::current_path();
  if (!floor.Open(state, kSampleMap)) return false;
  std::filesystem::create_directories("Models/Chars/Walker");
  std::filesystem::copy(root / "Models/Chars/Walker", "Models/Chars/Walker", std::filesystem::copy_options::recursive);
  return true;
}

// While it lives: an indoor level's AI, and walkers that step every frame
// however far from the camera.
class IndoorWalkerRun {
public:
  IndoorWalkerRun() : reduction_(gvCharProcessReduction.value), outdoor_(gvIsMapOutDoor.value) {
    gvCharProcessReduction.value = 1e9f;
    gvIsMapOutDoor = 0;
  }
  ~IndoorWalkerRun() {
    gvIsMapOutDoor = outdoor_;
    gvCharProcessReduction.value = reduction_;
  }
  IndoorWalkerRun(const IndoorWalkerRun&) = delete;
  IndoorWalkerRun& operator=(const IndoorWalkerRun&) = delete;

private:
  float reduction_;
  int outdoor_;
};

// OpenWalkerMap with the sample level's AI folder (its walkers' graph)
// beside it, at `level`.
inline bool OpenWalkerLevel(benchmark::State& state, BenchMapFloor& floor, const char* level) {
  std::filesystem::path root;
  if (!OpenWalkerMap(state, floor, root)) return false;
  std::filesystem::create_directories(std::string(level) + "/AI");
  std::filesystem::copy(root / level / "AI", std::string(level) + "/AI", std::filesystem::copy_options::recursive);
  return true;
}

// Seconds of the collision queries of the recorded moves called bare, in a
// world holding a sphere for each of `characters` at its start: the floor
// probe, the slide along the walls, the sweep against the other characters
// and, when that meets one, the checks of the separated place.
inline double MoveQuerySeconds(const std::vector<RecordedMove>& moves, int characters) {
  g_World = new World();
  g_World->Grid().Init(Vector3{-1000, -1000, -1000}, Vector3{3000, 1000, 2000}, Vector3{500, 500, 500});
  std::vector<WithLife*> spheres;
  for (int i = 0; i < characters; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%d", i);
    const Vector3 p = WalkerStart(i);
    auto* s = static_cast<WithLife*>(g_World->CreateEntity(name, p.x, p.y, p.z, "WithLife"));
    s->SetCMask(CMASK_WALKER);
    s->Sphere().SetRadius(kVRadius);
    s->SetPos(p);
    spheres.push_back(s);
  }
  std::vector<SphereCollisionCache> caches(static_cast<size_t>(characters));
  const float reach = kMinFallDist + kHip - kSRadius;
  const int mask = CMASK_VEHICLE | CMASK_WALKER;
  Vector3 out;
  Entity* hit = nullptr;
  const auto start = std::chrono::steady_clock::now();
  for (const RecordedMove& m : moves) {
    const Vector3 probe{m.from.x, m.from.y - reach, m.from.z};
    WorldSphereCollisionTest(&m.from, &probe, kSRadius, &out, nullptr);
    if (Vector3().Sub(m.to, m.from).LengthSq() < 0.0025f) continue;
    WorldSphereCollisionSlide2D(&m.from, &m.to, kWRadius, &out, &caches[size_t(m.character)]);
    WithLife* asker = spheres[size_t(m.character)];
    if (!g_World->TestSphere(asker, mask, m.from, kVRadius, &hit, false, &out)) continue;
    if (!WorldSphereCollisionTest(&out, &out, kVRadius, nullptr, nullptr))
      g_World->TestSphere(asker, mask, out, kVRadius, &hit, true, nullptr);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  delete g_World;
  g_World = nullptr;
  return seconds;
}

} // namespace
