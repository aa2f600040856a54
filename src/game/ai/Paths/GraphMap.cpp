/*
 * Answers the graph build's questions about the map by passing them to the engine's world and
 * dummy searches, and keeps the pointer to the map in use, which Current reads and Use exchanges.
 */
#include "game/ai/Paths/GraphMap.h"

#include "game/ai/CameraSectors.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/world/NamedEntityList.h"

namespace {

GraphMap g_runningMap;
GraphMap* g_map = &g_runningMap;

} // namespace

void GraphMap::FloorBox(Vector3& min, Vector3& max) {
  float box[6];
  GetWorldFloorBox(box);
  min.Set(box[0], box[1], box[2]);
  max.Set(box[3], box[4], box[5]);
}

// Takes the first match; the position has meaning only when the result is true.
bool GraphMap::FindDummy(const char* name, Vector3& position) {
  StartDummySearch(name, false);
  char found[100];
  float angles[2];
  bool flag;
  return NextDummySearch(found, sizeof(found), &position, angles, &flag);
}

// Appends to the list without clearing it, as FindNamedDummies does, so several patterns can be
// gathered in one.
void GraphMap::FindDummies(const char* pattern, std::vector<Vector3>& positions) {
  std::vector<std::pair<std::string, Vector3>> dummies;
  FindNamedDummies(pattern, dummies);
  for (const auto& d : dummies) positions.push_back(d.second);
}

// No handle passes between starting a search and asking for the next match, so another search
// should not begin until this loop is done.
void GraphMap::FindNamedDummies(const char* pattern, std::vector<std::pair<std::string, Vector3>>& dummies) {
  StartDummySearch(pattern, true);
  char found[100];
  float angles[2];
  bool flag;
  Vector3 position;
  while (NextDummySearch(found, sizeof(found), &position, angles, &flag)) dummies.emplace_back(found, position);
}

bool GraphMap::CameraPosition(Vector3& position) { return PlayerCameraPosition(position); }

bool GraphMap::SphereHits(const Vector3& from, const Vector3& to, float radius) {
  return WorldSphereCollisionTest(&from, &to, radius, nullptr, nullptr);
}

bool GraphMap::SphereContact(const Vector3& from, const Vector3& to, float radius, Vector3& centre) {
  return WorldSphereCollisionTest(&from, &to, radius, &centre, nullptr);
}

bool GraphMap::LineHit(const Vector3& from, const Vector3& to, Vector3& hit) {
  return WorldLineTest(&from, &to, &hit, nullptr);
}

// On a miss the triangle is left as the caller had it.
bool GraphMap::LineHitTriangle(const Vector3& from, const Vector3& to, Vector3& hit, MapTriangle& triangle) {
  WorldLineTestTri tri;
  if (!WorldLineTest(&from, &to, &hit, &tri)) return false;
  for (int i = 0; i < 3; ++i) triangle.corner[i] = tri.corner[i];
  triangle.normal = tri.normal;
  triangle.flagged = tri.twoSided != 0;
  return true;
}

int GraphMap::FloorSector(const Vector3& position) { return GetWorldSector(position); }

// The engine takes the box as two corners relative to the centre, hence the negated half for the
// low one.
bool GraphMap::BoxHits(const Vector3& centre, const Vector3& half) {
  Vector3 low;
  low.Negate(half);
  return WorldBoxTest(&centre, &low, &half);
}

GraphMap& GraphMap::Current() { return *g_map; }

// Returns null when the running map was in use, and null also selects it, so handing the result
// back to Use restores the earlier state. Ownership stays with the caller, whose map must outlive
// its use here.
GraphMap* GraphMap::Use(GraphMap* map) {
  GraphMap* old = g_map == &g_runningMap ? nullptr : g_map;
  g_map = map ? map : &g_runningMap;
  return old;
}
