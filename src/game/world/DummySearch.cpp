#include "game/engine3d/OlvexEngWorld.h"
#include "game/global/StrUtil.h"
#include "game/world/NamedEntityList.h"

void StartDummySearch(const char* pattern, bool wildcards) { GetWorldNodeInfoInit(pattern, wildcards); }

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
