/*
 * Builds and searches the chain of named map points that CMundo owns through `dummies`.
 * LoadMoreDummies turns each section of an INI file into a dummy with FromValues and hands it to
 * AddDummy, which appends it at the tail. Order matters because Find stops at the first match, so
 * an earlier dummy hides a later one of the same name.
 */
#include "game/global/Maths3D.h"
#include "game/engine3d/engine/WorldDummy.h"

#include "game/engine3d/engine/Mundo.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <cstring>
#include <strings.h>

namespace {


bool IsMapDummyName(const char* name) { return strncasecmp(name, "DM_", 3) == 0; }

}  // namespace

WorldDummy* WorldDummy::FromValues(const char* name, const Vector3& position, const Vector3& angles) {
  auto* dummy = new WorldDummy;
  dummy->Name.Assign(name);
  dummy->Position = position;
  dummy->Rotation = angles;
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

// Each follower is unlinked before its own DeleteChain runs, so the recursion stays one level deep
// however long the chain is. This dummy itself is not deleted.
void WorldDummy::DeleteChain() {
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

// Takes a single dummy, not a chain. `tail` ends on the null link to fill, which also covers an
// empty chain; a duplicate name is logged but still added.
void CMundo::AddDummy(WorldDummy* dummy) {
  Check(!dummy->Next);
  WorldDummy** tail = &dummies;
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
    // The file gives degrees, the dummy keeps radians. The log line below turns the yaw back and
    // negates it, with y and z swapped: a file yaw of 90 is logged as -90.
    rotation.Scale(rotation, kDegToRad);
    LogDetail("Dummy boxsize:[100,100,100] pos:[%f,%f,%f] isSelected:on name:\"%s\" rotation:(eulerAngles 0 0 %f) \n",
              position.x, position.z, position.y, section, -rotation.y / kDegToRad);
    if (!IsMapDummyName(section)) LogWarning("WARN: Additional World Dummy: %s\n", section);
    AddDummy(WorldDummy::FromValues(section, position, rotation));
    ++added;
  }
  LogNotice("Additional World Dummies: %d\n", added);
}
