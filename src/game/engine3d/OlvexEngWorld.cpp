/*
 * Answers questions about the map: its boxes, its floor sectors, and a search through the world
 * dummies. The search lives in one record shared by the file, holding a filter and a cursor.
 * GetWorldNodeInfoInit sets it up, GetWorldNodeInfoNext moves the cursor to the next match and
 * copies that dummy out, and the property readers use the dummy under the cursor, so they need a
 * successful Next first. When the dummies run out, the floor scene's nodes are tried with the same
 * filter, only to log a match there.
 */
#include "game/engine3d/OlvexEngWorld.h"

#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/engine3d/world/WorldFloor.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

struct WorldQueryState {
  char filter[kMaxPath] = "";
  bool wildcard = false;
  bool started = false;  // the cursor stands at `dummy` (or past the end)
  // Null both before the first step and after the last; `started` tells the two apart.
  WorldDummy* dummy = nullptr;
  Nodo3D* node = nullptr;
};
WorldQueryState g_query;

void LowerInPlace(char* text) {
  for (char* p = text; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

bool Matches(const char* name) {
  if (!*g_query.filter) return true;
  if (!g_query.wildcard) return strcasecmp(name, g_query.filter) == 0;
  // The filter was lowered when the search began, so lowering a copy of the name is enough to
  // ignore case.
  char lower[kMaxPath];
  StrCopy(lower, name, sizeof lower);
  LowerInPlace(lower);
  return match_wildcard(g_query.filter, lower);
}

// A name the record cannot hold is refused with a message: the iteration
// goes on past it.
bool NameFits(const char* name, const WorldNodeInfo* info) {
  // Strictly less, to leave room for the terminator: a 64-byte field takes 63 characters.
  if (std::strlen(name) < sizeof info->Name) return true;
  LogError("ERROR: World Dummy name too long: %s\n", name);
  return false;
}

bool NextDummy(WorldNodeInfo* info) {
  WorldDummy* d;
  if (!g_query.started) {
    g_query.started = true;
    d = gMundo ? gMundo->GetFirstDummy() : nullptr;
  } else {
    d = g_query.dummy ? g_query.dummy->Next : nullptr;
  }
  for (; d; d = d->Next) {
    const char* name = d->Name.Str();
    // The length is tested only on names that match, so a long name outside the filter logs
    // nothing.
    if (!Matches(name) || !NameFits(name, info)) continue;
    g_query.dummy = d;
    StrCopy(info->Name, name, sizeof info->Name);
    info->Position = d->Position;
    info->Matrix.SetIdentity();
    info->Matrix.RotateEuler(d->Rotation);
    // The translation row is written after the rotation, so it holds the dummy's position exactly.
    info->Matrix.m[3][0] = d->Position.x;
    info->Matrix.m[3][1] = d->Position.y;
    info->Matrix.m[3][2] = d->Position.z;
    info->IsDummy = true;
    return true;
  }
  // `started` stays true, so later calls find a null cursor and end instead of beginning again.
  g_query.dummy = nullptr;
  return false;
}

// The floor scene's own nodes after the dummies: a filter meant for dummies
// that finds one names a node that did not become a dummy.
bool NextSceneNode(WorldNodeInfo* info) {
  if (!gMundo) return false;
  for (Nodo3D* n = gMundo->NextFloorNode(g_query.node, 0); n; n = gMundo->NextFloorNode(n, 0)) {
    // The cursor moves onto nodes that are passed over too, so a further call would resume behind
    // them.
    g_query.node = n;
    if (!Matches(n->Name()) || !NameFits(n->Name(), info)) continue;
    StrCopy(info->Name, n->Name(), sizeof info->Name);
    info->Matrix = n->world;
    info->Position = Vector3{n->world.m[3][0], n->world.m[3][1], n->world.m[3][2]};
    info->IsDummy = n->obj3D == nullptr;
    return true;
  }
  return false;
}

CArchINI* DummyProps() {
  // Both must be there: a dummy can lack properties, which WorldDummyHasUserProp tells beforehand.
  CheckText(g_query.dummy && g_query.dummy->UserProp, "DummyInfo && DummyInfo->UserProp");
  return g_query.dummy->UserProp;
}

void CopyBox(float* out, const BoundingBox& box) {
  const float values[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
  std::memcpy(out, values, sizeof values);
}

}  // namespace

void ResetWorldQueries() { GetWorldNodeInfoInit(nullptr, false); }

void GetWorldSceneBox(float* box) {
  ENG_CHECK(gMundo);
  CEscena* scene = gMundo->GetFloorScene();
  // Without a floor scene the box shrinks to the origin, whereas GetWorldFloorBox falls back to a
  // wide one.
  CopyBox(box, scene ? scene->bbox : BoundingBox{{0, 0, 0}, {0, 0, 0}});
}

void GetWorldFloorBox(float* box) {
  // Without a map (a world made before its level, or a level without one)
  // the box is a wide fixed box around the origin.
  static constexpr BoundingBox kNoMapBox{{-200000.0f, -10000.0f, -200000.0f}, {200000.0f, 10000.0f, 200000.0f}};
  if (gMundo && world_floor_box(gMundo->obtSuelo(), box)) return;
  CopyBox(box, gMundo && gMundo->GetFloorScene() ? gMundo->GetFloorScene()->bbox : kNoMapBox);
}

void GetWorldNodeInfoInit(const char* filter, bool wildcard) {
  // The cursor points into the engine world, so it must be cleared when that world goes. The hook
  // itself runs through here and is thereby set again.
  SetWorldGoneHook(ResetWorldQueries);
  // The filter is copied, so the caller's string need not outlive this call.
  StrCopy(g_query.filter, filter ? filter : "", sizeof g_query.filter);
  if (wildcard) LowerInPlace(g_query.filter);
  g_query.wildcard = wildcard;
  g_query.started = false;
  g_query.dummy = nullptr;
  g_query.node = nullptr;
}

bool GetWorldNodeInfoNext(WorldNodeInfo* info) {
  if (NextDummy(info)) return true;
  // A separate record keeps a scene node's data out of the caller's `info`, which still holds the
  // last dummy found.
  WorldNodeInfo node;
  if (NextSceneNode(&node))
    LogError("ERROR: World node is not a World Dummy: %s (filter: %s)\n", node.Name, g_query.filter);
  // Searches end at the dummies, also on the next call.
  g_query.node = nullptr;
  return false;
}

bool WorldDummyHasUserProp() {
  CheckText(g_query.dummy, "DummyInfo");
  return g_query.dummy->UserProp != nullptr;
}

bool GetWorldDummyPropBool(const char* section, const char* key, bool def) {
  return DummyProps()->ReadBool(section, key, def);
}

float GetWorldDummyPropFloat(const char* section, const char* key, float def) {
  return DummyProps()->ReadFloat(section, key, def);
}

const char* GetWorldDummyPropString(const char* section, const char* key, char* buffer, int size, const char* def) {
  return DummyProps()->ReadString(section, key, buffer, size, def);
}

int GetWorldSector(const Vector3& point) { return world_sector_of_point(point); }

bool GetWorldSectorHeights(int sector, float* bottom, float* top) { return world_sector_heights(sector, bottom, top); }

bool IsWorldSectorVisible(int sector) { return world_sector_visible(sector); }
