/*
 * Hands out named map points to characters by class, so that no two are sent to the same one. The
 * points are read from the current graph map when the group is built, and each carries a link to
 * its holder; a point whose link is empty is free. One search starts at random and weighs
 * distance, floor and what the camera sees, while the other takes the free point nearest to the
 * camera. Both claim the point they return, the second only if given a character.
 */
#include "game/ai/Char/AICharGroup.h"

#include "game/ai/CameraSectors.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Paths/PointGraph.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Camera/Cam.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/MapFloors.h"
#include "game/world/World.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

constexpr char kReposPrefix[] = "DM_NPC_Repos_";
constexpr int kEntityMaskCharacters = 16;

// Player 0's camera: where it is and the way it looks; false without one.
bool CameraView(Vector3& position, Vector3& facing) {
  if (!PlayerCameraPosition(position)) return false;
  // This direction stays in force when the camera has a position but no camera entity is found.
  facing.Set(0, 0, 1);
  const char* name = g_World->GetCamName(0);
  if (Cam* cam = dynamic_cast<Cam*>(name && name[0] ? g_World->FindEntity(name) : nullptr)) {
    const Vector3 forward{0, 0, 1};
    rotate_euler(facing, forward, cam->EngineCamera().angles);
  }
  return true;
}

bool SameFloor(float a, float b) { return !g_World || g_World->Floors().GetFloor(a) == g_World->Floors().GetFloor(b); }

} // namespace

cAICharGroup::cAICharGroup() { IniCharGroup(); }

cAICharGroup::~cAICharGroup() = default;

// A dummy "DM_NPC_Repos_Guard_03" adds a point to class "Guard". Names with nothing after the
// prefix and positions that are not finite are skipped.
void cAICharGroup::IniCharGroup() {
  std::vector<std::pair<std::string, Vector3>> dummies;
  GraphMap::Current().FindNamedDummies("DM_NPC_Repos_*", dummies);
  const size_t prefix = std::strlen(kReposPrefix);
  for (const auto& [name, position] : dummies) {
    if (name.size() <= prefix || !graphgeom::IsFinite(position)) continue;
    // The class runs up to the first "_" after the prefix.
    std::string cls = name.substr(prefix, name.find('_', prefix) - prefix).substr(0, 127);
    ReposClass* c = FindClass(cls.c_str());
    if (!c) c = &classes.emplace_back(ReposClass{cls, {}});
    c->points.push_back(ReposPoint{position, std::make_unique<EntityLink>(this)});
  }
}

cAICharGroup::ReposClass* cAICharGroup::FindClass(const char* name) {
  for (ReposClass& c : classes)
    if (c.name == name) return &c;
  return nullptr;
}

void cAICharGroup::Hold(ReposPoint& point, WalkChar* character) { point.holder->Set(character); }

void cAICharGroup::ReleaseReposPoint(ReposPoint* point) {
  if (point) point->holder->Unlink();
}

// Visits each point of the class once, from a random start in a random direction. On failure the
// character keeps the point it already holds and `out` is untouched.
bool cAICharGroup::GetReposPoint(Vector3& out, WalkChar* c, float minDist, float maxDist, bool strict) {
  if (!c) return false;
  ReposClass* cls = FindClass(c->GetActiveClassName());
  if (!cls || cls->points.empty()) return false;
  Vector3 camera{0, 0, 0}, facing{0, 0, 1};
  CameraView(camera, facing);
  const int n = int(cls->points.size());
  int index = Random15() % n;
  const int step = (Random15() & 1) ? 1 : -1;
  ReposPoint *held = nullptr, *candidate = nullptr, *fallback = nullptr;
  bool final = false;
  for (int visit = 0; visit < n; ++visit) {
    // Adding n keeps the index from going negative: from 0 with step -1 and n = 5 it becomes 4.
    index = (index + step + n) % n;
    ReposPoint& p = cls->points[size_t(index)];
    Entity* holder = p.holder->Get();
    // The character's own point is never offered again, only remembered for release. Once the
    // choice is final the loop runs on just to find it.
    if (holder == c) {
      held = &p;
      if (final) break;
      continue;
    }
    if (holder || final) continue;
    Entity* hit = nullptr;
    if (g_World && g_World->TestSphere(c, kEntityMaskCharacters, p.position, c->GetRadius(), &hit, true, nullptr))
      continue;
    // Without `strict`, a free point that is too far or on another floor still serves if nothing
    // better turns up.
    if (!strict) fallback = &p;
    const float d2 = graphgeom::SquaredDistance(camera, p.position);
    if (d2 > maxDist * maxDist || !SameFloor(camera.y, p.position.y)) continue;
    Vector3 to;
    to.Sub(p.position, camera);
    const float angle = graphgeom::AngleBetween(to, facing);
    CNodesWorld* graph = TheNodesWorld();
    const bool hidden = graph && !graph->IsInCameraSectors(p.position);
    // A strict search needs a point behind the camera and at least minDist away, or one outside
    // the camera's sectors.
    if (!strict || (angle > float(M_PI) / 2 && d2 >= minDist * minDist) || hidden) {
      candidate = &p;
      // A candidate in the front half of the view ends the choice; one behind the camera can still
      // be replaced by a later candidate.
      if (angle <= float(M_PI) / 2) {
        final = true;
        if (held) break;
      }
    }
  }
  ReposPoint* chosen = candidate ? candidate : fallback;
  if (!chosen) return false;
  if (held) ReleaseReposPoint(held);
  Hold(*chosen, c);
  out = chosen->position;
  return true;
}

// Nearest is measured from the camera, not from the character. Without a character the point is
// only reported and stays free.
bool cAICharGroup::GetNearestReposPoint(const char* className, Vector3& out, WalkChar* character) {
  ReposClass* cls = className ? FindClass(className) : nullptr;
  if (!cls) return false;
  Vector3 camera{0, 0, 0}, facing;
  CameraView(camera, facing);
  ReposPoint* best = nullptr;
  float bestD2 = FLT_MAX;
  for (ReposPoint& p : cls->points) {
    if (p.holder->Get()) continue;
    const float d2 = graphgeom::SquaredDistance(camera, p.position);
    // On equal distances the later point wins.
    if (d2 <= bestD2) bestD2 = d2, best = &p;
  }
  if (!best) return false;
  if (character) Hold(*best, character);
  out = best->position;
  return true;
}
