#pragma once

// The mission state every Mission item of every player shares. So far only
// its solid time: the seconds the mission map still shows solid, during which
// the label stays hidden behind a visible Mission item.
float MissionSolidRemaining();
void SetMissionSolidRemaining(float seconds);
