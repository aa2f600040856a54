// The engine world's queries while the map reader is not there: the dummies
// are those the engine world holds (its additional-dummies file), no scene
// node is left to iterate.
#include "game/engine3d/OlvexEngWorld.h"

#include "game/engine3d/engine/Mundo.h"
#include "game/engine3d/engine/WorldDummy.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

struct WorldQueryState {
  char filter[kMaxPath] = "";
  bool wildcard = false;
  bool started = false;    // the cursor stands at `dummy` (or at the end)
  WorldDummy* dummy = nullptr;
};
WorldQueryState g_query;

bool Matches(const char* name) {
  if (!*g_query.filter) return true;
  if (!g_query.wildcard) return strcasecmp(name, g_query.filter) == 0;
  char lower[kMaxPath];
  StrCopy(lower, name, sizeof lower);
  for (char* p = lower; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return match_wildcard(g_query.filter, lower);
}

}  // namespace

void ResetWorldQueries() { GetWorldNodeInfoInit(nullptr, false); }

void GetWorldNodeInfoInit(const char* filter, bool wildcard) {
  StrCopy(g_query.filter, filter ? filter : "", sizeof g_query.filter);
  if (wildcard)
    for (char* p = g_query.filter; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  g_query.wildcard = wildcard;
  g_query.started = false;
  g_query.dummy = nullptr;
}

bool GetWorldNodeInfoNext(WorldNodeInfo* info) {
  WorldDummy* d;
  if (!g_query.started) {
    g_query.started = true;
    d = gMundo ? gMundo->GetFirstDummy() : nullptr;
  } else {
    d = g_query.dummy ? g_query.dummy->Next : nullptr;
  }
  for (; d; d = d->Next) {
    const char* name = d->Name.Str();
    if (!Matches(name)) continue;
    if (std::strlen(name) >= sizeof info->Name) {
      // The record holds 63 characters; a longer name cannot be reported.
      LogError("ERROR: World Dummy name too long: %s\n", name);
      continue;
    }
    g_query.dummy = d;
    StrCopy(info->Name, name, sizeof info->Name);
    info->Position = d->Position;
    info->Matrix.SetIdentity();
    info->Matrix.RotateEuler(d->Rotation);
    info->Matrix.m[3][0] = d->Position.x;
    info->Matrix.m[3][1] = d->Position.y;
    info->Matrix.m[3][2] = d->Position.z;
    info->IsDummy = true;
    return true;
  }
  g_query.dummy = nullptr;
  return false;
}
