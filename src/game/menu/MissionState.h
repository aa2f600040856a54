#pragma once
#include "game/global/HeapString.h"

// The mission state every Mission item of every player shares for the whole
// run: the three statuses (0 the primary objective, 1 and 2 secondary ones)
// with the scorer time each was set, the station text of the next mission,
// the blink and the solid time. A level change keeps it; each new scorer
// clears only the solid time.
struct MissionState {
  static constexpr int kStatuses = 3;

  int status[kStatuses] = {};
  float statusTime[kStatuses] = {};
  // The language text of "Station_" and the mission map; empty for none.
  HeapString stationText;
  int blinkPhase = 0; // 1: the hidden half of the blink
  float blinkRemaining = 0;
  float lastToggle = 0;
  // Seconds the map still shows solid (and the station text).
  float solidRemaining = 0;

  // The most recently set raised status (the lower index of equal times);
  // 0 when none is raised.
  int LastStatus() const;
  // Status 0 set to `value`: the station text of the mission map (the
  // forced one when not empty, else the saved "Mission.Map"), kept while the
  // map is the current level; none for "Orbit" or a name of 24 characters
  // or more (logged), or when the value is 0.
  void UpdateStationText(int value, const char* forcedMap);
};
MissionState& Missions();

// The solid time of the shared state, for the label that hides behind it.
float MissionSolidRemaining();
void SetMissionSolidRemaining(float seconds);
