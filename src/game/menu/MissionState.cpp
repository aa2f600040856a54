/*
 * Keeps one mission state for the whole process and derives from it the latest raised status and
 * the station text. Callers reach it through Missions(), which creates it on first use.
 */
#include "game/menu/MissionState.h"

#include "game/global/AppState.h"
#include "game/global/Language.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kMissionMapNameMax = 24;
constexpr size_t kLevelFolderPrefix = 7; // "Levels/"
} // namespace

MissionState& Missions() {
  static MissionState state;
  return state;
}

float MissionSolidRemaining() { return Missions().solidRemaining; }
void SetMissionSolidRemaining(float seconds) { Missions().solidRemaining = seconds; }

int MissionState::LastStatus() const {
  int last = 0;
  bool found = false;
  // The strict comparison keeps the lower index on equal times: raised times 5, 9, 9 give 1.
  for (int i = 0; i < kStatuses; ++i)
    if (status[i] && (!found || statusTime[i] > statusTime[last])) last = i, found = true;
  return last;
}

void MissionState::UpdateStationText(int value, const char* forcedMap) {
  if (value == 0) {
    stationText.Assign("");
    return;
  }
  const char* map = forcedMap && *forcedMap ? forcedMap : SaveVarGet("Mission.Map");
  if (!map) return;
  const char* level = MainApp ? MainApp->GetCurrentLevel() : "";
  // The level is compared without its seven-character folder: "Levels/Dock" matches the map
  // "Dock", and the present text is kept.
  if (strlen(level) >= kLevelFolderPrefix && !strcmp(map, level + kLevelFolderPrefix)) return;
  if (!strcmp(map, "Orbit")) return;
  if (strlen(map) >= kMissionMapNameMax) {
    LogError("ERROR: Mission: mission map name '%s' is %zu characters long; no station text\n", map, strlen(map));
    stationText.Assign("");
    return;
  }
  // "Station_" takes 8 bytes, and a name of at most 23 characters plus the terminator fills the
  // other 24.
  char key[8 + kMissionMapNameMax];
  snprintf(key, sizeof key, "Station_%s", map);
  const char* text = GetLangStr(key);
  stationText.Assign(text ? text : "");
}
