// 100 ships flying over the sample map, each stepping 600 times at 60 Hz with
// thrust and a turn, against the bare queries of the moves their flight asks
// for (recorded in an untimed run) in the same run: the sphere slide along
// the map and the swept sphere test against the other ships, in a world
// holding a ship's sphere at each ship's start. Prints "ships_vs_slides"; the
// goal is 3 or less.
#include "BenchMapFloor.h"
#include "Timing.h"

#include "game/entities/Vehicle/Car.h"
#include "game/entities/WithLife.h"
#include "game/world/World.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kShips = 100;
constexpr int kSteps = 600;
constexpr float kStep = 1.0f / 60.0f;

std::vector<Vector3> Starts(const BoundingBox& box) {
  std::mt19937 random(39);
  std::uniform_real_distribution<float> x(box.min.x, box.max.x), y(box.min.y, box.max.y), z(box.min.z, box.max.z);
  std::vector<Vector3> starts(kShips);
  for (Vector3& p : starts) p.Set(x(random), y(random), z(random));
  return starts;
}

struct Move {
  Vector3 from, to;
  int ship;
  float radius;
};

// A world over the map holding an entity of `type` at each start.
template <class Kind>
std::vector<Kind*> WorldOf(const BoundingBox& box, const std::vector<Vector3>& starts, const char* type) {
  g_World = new World();
  g_World->Grid().Init(box.min, box.max, Vector3{2000, 2000, 2000});
  std::vector<Kind*> entities;
  for (int i = 0; i < kShips; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%d", i);
    entities.push_back(static_cast<Kind*>(g_World->CreateEntity(name, starts[i].x, starts[i].y, starts[i].z, type)));
  }
  return entities;
}

// Seconds for the ships' steps; with `moves` the ships only fly and meet the
// map and each other, and each step's asked move is recorded.
double ShipSeconds(const BoundingBox& box, const std::vector<Vector3>& starts, std::vector<Move>* moves) {
  const std::vector<Car*> ships = WorldOf<Car>(box, starts, "Car");
  for (int i = 0; i < kShips; ++i) {
    ships[size_t(i)]->Control().Acc = 1;
    ships[size_t(i)]->Control().HRot = 0.2f + 0.005f * i;
  }
  const double seconds = CpuSecondsPer(1, [&] {
    for (int step = 0; step < kSteps; ++step)
      for (Car* ship : ships) {
        if (!moves) {
          ship->Step(kStep);
          continue;
        }
        // The move the flight asks for, before the map and the other ships
        // answer it.
        Move m{ship->GetPosition(), {}, int(moves->size() % kShips), ship->Sphere().GetRadius()};
        ship->Fly(kStep);
        m.to = ship->GetPosition();
        ship->ResolveMove(m.from, kStep);
        moves->push_back(m);
      }
  });
  delete g_World;
  g_World = nullptr;
  return seconds;
}

double SlideSeconds(const BoundingBox& box, const std::vector<Vector3>& starts, const std::vector<Move>& moves) {
  const std::vector<WithLife*> spheres = WorldOf<WithLife>(box, starts, "WithLife");
  for (int i = 0; i < kShips; ++i) {
    spheres[size_t(i)]->SetCMask(CMASK_VEHICLE);
    spheres[size_t(i)]->Sphere().SetRadius(moves.empty() ? 0 : moves[size_t(i)].radius);
    spheres[size_t(i)]->SetPos(starts[size_t(i)]);
  }
  std::vector<SphereCollisionCache> caches(kShips);
  Vector3 out;
  const double seconds = CpuSecondsPer(1, [&] {
    for (const Move& m : moves) {
      WorldSphereCollisionSlide(&m.from, &m.to, 150, &out, &caches[size_t(m.ship)]);
      g_World->TestSphere(spheres[size_t(m.ship)], CMASK_VEHICLE, m.from, m.radius, nullptr, false, &m.to);
    }
  });
  delete g_World;
  g_World = nullptr;
  return seconds;
}

void BM_ShipsVersusSphereSlides(benchmark::State& state) {
  BenchMapFloor floor;
  if (!floor.Open(state, kSampleMap)) return;
  const BoundingBox box = floor.floor()->Extens;
  const std::vector<Vector3> starts = Starts(box);
  std::vector<Move> moves;
  ShipSeconds(box, starts, &moves);
  double ships = 0, slides = 0;
  for (auto _ : state) {
    ships = slides = 1e9;
    // The best of three runs: the machine is shared.
    for (int run = 0; run < 3; ++run) {
      ships = std::min(ships, ShipSeconds(box, starts, nullptr));
      slides = std::min(slides, SlideSeconds(box, starts, moves));
    }
    state.SetIterationTime(ships);
  }
  state.counters["us_per_ship_step"] = ships * 1e6 / kSteps / kShips;
  state.counters["ships_vs_slides"] = ships / slides;
}
BENCHMARK(BM_ShipsVersusSphereSlides)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
