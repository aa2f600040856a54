/*
 * Searches the world's nodes by name pattern and hands out their name, position and angles, or
 * draws them. StartDummySearch has to come first; each Next call then yields one node until it
 * returns false. The search has no handle, so DrawDummies, which starts its own, should not run in
 * the middle of another.
 */
#include "game/engine3d/DebugUtils.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/global/StrUtil.h"
#include "game/world/NamedEntityList.h"
#include "game/world/WorldGVars.h"

GVarString gvShowDummy("ShowDummy", 4, "", "Show dummys in map.\n");

void StartDummySearch(const char* pattern, bool wildcards) { GetWorldNodeInfoInit(pattern, wildcards); }

// When no node is left it returns before writing, so the outputs keep their old values.
bool NextDummySearch(char* name, int nameSize, Vector3* position, float angles[2], bool* flag) {
  WorldNodeInfo info;
  if (!GetWorldNodeInfoNext(&info)) return false;
  StrCopy(name, info.Name, nameSize);
  *position = info.Position;
  const Vector3 dir = info.Matrix.GetDirAngles();
  angles[0] = dir.x;
  angles[1] = dir.y;
  *flag = info.IsDummy;
  return true;
}

bool NextDummySearchEuler(char* name, int nameSize, Vector3* position, Vector3* angles) {
  WorldNodeInfo info;
  if (!GetWorldNodeInfoNext(&info)) return false;
  StrCopy(name, info.Name, nameSize);
  *position = info.Position;
  *angles = info.Matrix.GetEulerAngles();
  return true;
}

void DrawDummies() {
  const char* pattern = gvShowDummy.value.Get();
  if (!pattern || !*pattern) return;
  float box[6];
  GetWorldFloorBox(box);
  const float radius = gvIsMapOutDoor.value ? 750.0f : 130.0f;
  StartDummySearch(pattern, true);
  WorldNodeInfo info;
  while (GetWorldNodeInfoNext(&info)) {
    const Vector3& p = info.Position;
    DebugSphere(p, radius, 0xFF0000, 10, 10);
    DebugLine(p, Vector3{p.x, box[4], p.z}, 0xFF0000);
  }
}
