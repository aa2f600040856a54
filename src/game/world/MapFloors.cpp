/*
 * Builds a table of floors from the map's dummies, sorted by height, and answers from it which
 * floor a height lies on and how far apart two points count. Init collects the floors first, then
 * searches the links of each by the floor's name, and sorts last. The queries depend on that sort
 * and on the bottom entry that Init sets up.
 */
#include "game/world/MapFloors.h"

#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/world/NamedEntityList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// With a count of 0 the result is 0 as well, so a caller checks NUp or NDown before using the
// index.
int Nearest(const Vector3* positions, int count, const Vector3& point) {
  int best = 0;
  float bestSq = FLT_MAX;
  for (int i = 0; i < count; ++i) {
    Vector3 d;
    d.Sub(positions[i], point);
    if (d.LengthSq() < bestSq) {
      bestSq = d.LengthSq();
      best = i;
    }
  }
  return best;
}

// Reads the links of one direction of a level; `dy` lifts them off the floor.
void ReadLinks(const char* prefix, const char* levelName, float height, float dy, int& count, Vector3* positions,
               float* yaws) {
  char pattern[192];
  StrFormat(pattern, sizeof pattern, "%s%s*", prefix, levelName);
  StartDummySearch(pattern, true);
  char name[64];
  Vector3 position, angles;
  while (NextDummySearchEuler(name, sizeof name, &position, &angles)) {
    if (count == MapLevel::kMaxLinks) {
      LogError("ERROR : Dummy %s ignored: a floor takes %d links of a kind\n", name, MapLevel::kMaxLinks);
      continue;
    }
    // The dummy's own y is dropped. With floors at 300 and 600, the up links of the first lie at
    // 301 and the down links of the second at 599, and GetFloor gives 2 for both.
    positions[count].Set(position.x, height + dy, position.z);
    yaws[count] = angles.y;
    ++count;
  }
  if (count == 0) LogWarning("WARNING : Dummy %s not found in Map\n", pattern);
}

} // namespace

int MapLevel::NearestUpLink(const Vector3& point) const { return Nearest(upPos, NUp, point); }
int MapLevel::NearestDownLink(const Vector3& point) const { return Nearest(downPos, NDown, point); }

void MapFloors::Init() {
  for (MapLevel& level : MapLevels) level = MapLevel();
  // The lowest possible height keeps this entry at index 0 through the sort.
  MapLevels[0].height = -FLT_MAX;
  nMapLevels = 1;
  StartDummySearch("DM_2DMapSwitch*", true);
  char name[64];
  Vector3 position, angles;
  while (NextDummySearchEuler(name, sizeof name, &position, &angles)) {
    if (nMapLevels == kMaxLevels) {
      LogError("ERROR : Dummy %s ignored: a map takes %d floors\n", name, kMaxLevels - 1);
      continue;
    }
    MapLevel& level = MapLevels[nMapLevels++];
    level.height = position.y;
    // Skips the 14 characters of "DM_2DMapSwitch": "DM_2DMapSwitchA" leaves "A", which ReadLinks
    // appends to its prefixes.
    StrCopy(level.name, name + 14, sizeof level.name);
  }
  for (int i = 1; i < nMapLevels; ++i) {
    MapLevel& level = MapLevels[i];
    ReadLinks("DM_2DMapLinkUp", level.name, level.height, 1, level.NUp, level.upPos, level.upYaw);
    ReadLinks("DM_2DMapLinkDown", level.name, level.height, -1, level.NDown, level.downPos, level.downYaw);
  }
  // Equal heights keep the order in which they were read.
  std::stable_sort(MapLevels, MapLevels + nMapLevels,
                   [](const MapLevel& a, const MapLevel& b) { return a.height < b.height; });
}

int MapFloors::GetFloor(float y) const {
  for (int i = 1; i < nMapLevels; ++i)
    if (y < MapLevels[i].height) return i;
  return nMapLevels;
}

float MapFloors::Distance(const Vector3& a, const Vector3& b) const {
  Vector3 d;
  d.Sub(b, a);
  // Two floors and 500 units apart make 400500.
  return static_cast<float>(std::abs(GetFloor(b.y) - GetFloor(a.y))) * 200000.0f + d.Length();
}
