// The solid time of the shared mission state; the Mission item that counts
// it down and the rest of its state come with the mission map.
#include "game/menu/MissionState.h"

namespace {
float g_missionSolidRemaining = 0;
}

float MissionSolidRemaining() { return g_missionSolidRemaining; }
void SetMissionSolidRemaining(float seconds) { g_missionSolidRemaining = seconds; }
