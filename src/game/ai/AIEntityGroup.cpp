/*
 * Keeps what the agents of one kind share: a list of weak entity links and a timer that spaces
 * state changes. The vehicle group adds a pace for repositioning, measured in world time, and door
 * positions read once at construction. The group timers move only through AdvanceAIGroupTimers,
 * which is hooked into the frame by a static initialiser at the end.
 */
#include "game/ai/AIEntityGroup.h"

#include "game/ai/AI.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/world/NamedEntityList.h"
#include "game/world/WorldLogic.h"
#include "game/world/World.h"

GVarFloat gvTimeBetwChangeStateAI("TimeBetwChangeStateAI", 4, 0.05f, "Time between change state");
GVarFloat gvMinTimeReposAI("MinTimeReposAI", 4, 0.05f, "Min. time to repos vehicle.\n");
GVarInt gvShowStopShipAI("ShowStopShipAI", 4, 0, "Info of agents stopped.");

namespace {
float WorldTime() { return g_World ? g_World->GetTime() : 0.0f; }
} // namespace

// Starting at the full interval leaves the gate open, so the first state change need not wait.
cAIEntityGroup::cAIEntityGroup() : gateTimer(gvTimeBetwChangeStateAI.value) {}

void cAIEntityGroup::ClearEnemies() {
  for (EnemySlot& slot : entities) slot.link.Unlink();
  count = 0;
}

bool cAIEntityGroup::AddEnemy(Entity* e) {
  if (!e || count >= kMaxEntities) return false;
  entities[count++].link.Set(e);
  return true;
}

Entity* cAIEntityGroup::GetEnemy(int i) { return i >= 0 && i < count ? entities[i].link.Get() : nullptr; }

// Counting from the creation time makes the first repositioning wait the minimum time too.
cAIVehicleGroup::cAIVehicleGroup() : lastReposTime(WorldTime()) { FindDoors(); }

bool cAIVehicleGroup::CanRepos() { return WorldTime() - lastReposTime >= gvMinTimeReposAI.value; }

void cAIVehicleGroup::MarkRepos() { lastReposTime = WorldTime(); }

bool cAIVehicleGroup::IsNearDoor(const Vector3& pos, float radius) {
  for (int i = 0; i < doorCount; ++i) {
    Vector3 d;
    d.Sub(doors[i], pos);
    // Comparing squares avoids the root, and the edge counts as near: with radius 100, a squared
    // distance of 10000 passes.
    if (Vector3::Dot(d, d) <= radius * radius) return true;
  }
  return false;
}

void cAIVehicleGroup::FindDoors() {
  doorCount = 0;
  bool ignored = false;
  // Both patterns share the ten places and elevators are read first, so metro doors are the first
  // to lose theirs. The search is read to its end even when full, and the overflow is logged once.
  for (const char* pattern : {"DM_Door_Elevator_*", "DM_Door_MetroExt_*"}) {
    StartDummySearch(pattern, true);
    char name[100];
    Vector3 position;
    float angles[2];
    bool flag;
    while (NextDummySearch(name, sizeof(name), &position, angles, &flag)) {
      if (doorCount < kMaxDoors)
        doors[doorCount++] = position;
      else
        ignored = true;
    }
  }
  if (ignored) LogError("ERROR AI: more than %d door dummies; the rest are left out.\n", kMaxDoors);
}

void cAIVehicleGroup::DebugPrint() {
  // The debug font exists only while the engine's scene is set up.
  if (!gvShowStopShipAI.value || !gFntTerm8) return;
  constexpr D3DCOLOR kWhite = 0xFFFFFF;
  EngineDebugText(2, 10, 10, 0, kWhite, "Num. Ships Stopped: %d", stoppedShips);
  EngineDebugText(2, 10, 30, 0, kWhite, "Num. Ships Stopped Traffic Heavy: %d", stoppedHeavy);
  EngineDebugText(2, 10, 50, 0, kWhite, "Num. Ships Stopped Traffic Medium: %d", stoppedMedium);
  EngineDebugText(2, 10, 70, 0, kWhite, "Num. Ships Stopped Traffic Light: %d", stoppedLight);
  EngineDebugText(2, 10, 90, 0, kWhite, "Num. Ships Stopped In Route: %d", stoppedInRoute);
}

void AdvanceAIGroupTimers(float step) {
  // The cast of a null global gives null, so a level without this group is skipped.
  if (auto* group = dynamic_cast<cAIEntityGroup*>(VehicleGroup)) group->AddTime(step);
  if (auto* group = dynamic_cast<cAIEntityGroup*>(CharGroup)) group->AddTime(step);
}

namespace {
// The comma expression registers the function during static initialisation and yields true for the
// constant.
const bool g_groupTimersHooked = (StepAIGroupTimers.Set(AdvanceAIGroupTimers), true);
} // namespace
