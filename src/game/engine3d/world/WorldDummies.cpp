/*
 * Makes world dummies from scene nodes or INI sections and links them into the one chain that
 * starts at CMundo::dummies. Both sources go through FromValues, and AddDummy appends at the tail,
 * so a search from the head meets the oldest of several equal names first.
 */
#include "game/engine3d/world/WorldDummy.h"
#include "game/global/Maths3D.h"

#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/world/Mundo.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <cstring>
#include <strings.h>

bool WorldDummy::IsMapName(const char* name) { return strncasecmp(name, "DM_", 3) == 0; }

WorldDummy* WorldDummy::FromValues(const char* name, const Vector3& position, const Vector3& angles) {
  auto* dummy = new WorldDummy;
  dummy->Name.Assign(name);
  dummy->Position = position;
  dummy->Rotation = angles;
  return dummy;
}

WorldDummy* WorldDummy::FromNode(Nodo3D* node) {
  if (!WorldDummy::IsMapName(node->Name())) LogWarning("WARN: Node set as World Dummy: %s\n", node->Name());
  if (node->UserProp) CEngineLog::Debug2("INFO: World Dummy has UserProp: %s", node->Name());
  Check(!node->nodeFX);
  Vector3 angles;
  // Position and angles come from the world matrix, so the scene's nodes must be transformed
  // before this; CreateFloorModel does that.
  matrix_get_angles(angles, node->world);
  auto* dummy = FromValues(node->Name(), Vector3{node->world.m[3][0], node->world.m[3][1], node->world.m[3][2]}, angles);
  dummy->UserProp = node->UserProp;
  // The dummy owns the properties from here on and DeleteChain frees them, so the node lets go of
  // them.
  node->UserProp = nullptr;
  return dummy;
}

WorldDummy* WorldDummy::Find(const char* name, bool includeThis, bool exactCase) {
  for (WorldDummy* d = includeThis ? this : Next; d; d = d->Next) {
    const char* own = d->Name.Str();
    if (exactCase ? std::strcmp(own, name) == 0 : strcasecmp(own, name) == 0) return d;
  }
  return nullptr;
}

int WorldDummy::CountChain() const {
  int n = 0;
  for (const WorldDummy* d = this; d; d = d->Next) ++n;
  return n;
}

void WorldDummy::DeleteChain() {
  // Each follower is unlinked before its own DeleteChain, which keeps the recursion one level deep
  // however long the chain is. The dummy it is called on stays allocated, and DropDummies deletes
  // it.
  while (WorldDummy* next = Next) {
    Next = next->Next;
    next->Next = nullptr;
    next->DeleteChain();
    delete next;
  }
  delete UserProp;
  UserProp = nullptr;
  Name.Clear();
}

void CMundo::AddDummy(WorldDummy* dummy) {
  Check(!dummy->Next);
  WorldDummy** tail = &dummies;
  // Walking the links rather than the dummies lets an empty chain take its first entry the same
  // way.
  for (; *tail; tail = &(*tail)->Next)
    if (strcasecmp((*tail)->Name.Str(), dummy->Name.Str()) == 0)
      LogWarning("WARN: duplicated World Dummy: %s\n", dummy->Name.Str());
  *tail = dummy;
}

void CMundo::LoadMoreDummies(const char* file) {
  char path[kMaxPath];
  path_combine(path, file, floorPath);
  CArchINI ini;
  ini.Load(path, nullptr, false);
  int added = 0;
  const Vector3 zero{0, 0, 0};
  for (int line = 0; line < ini.GetNumLines(); ++line) {
    char section[129];
    if (!ini.GetSectionName(line, section, sizeof section)) continue;
    Vector3 position, rotation;
    ini.ReadVector(&position, section, "Pos", &zero);
    ini.ReadVector(&rotation, section, "Rot", &zero);
    rotation.Scale(rotation, kDegToRad);
    // The log swaps Y and Z and negates the Y angle: a "Rot" Y of 90 is stored as about 1.57 and
    // logged as -90.
    LogDetail("Dummy boxsize:[100,100,100] pos:[%f,%f,%f] isSelected:on name:\"%s\" rotation:(eulerAngles 0 0 %f) \n",
              position.x, position.z, position.y, section, -rotation.y / kDegToRad);
    if (!WorldDummy::IsMapName(section)) LogWarning("WARN: Additional World Dummy: %s\n", section);
    AddDummy(WorldDummy::FromValues(section, position, rotation));
    ++added;
  }
  LogNotice("Additional World Dummies: %d\n", added);
}
