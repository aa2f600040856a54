#pragma once
#include "game/global/Maths3D.h"

class Entity;

// The picture the domination bots share: up to four zone entities, each with
// a state (the scripts set 0 to 2, the bots claim with 3 and 4), and a baton
// with a position and a state 0 to 2. Out-of-range requests are logged and
// change nothing.
constexpr int MAX_DOMIN_ZONES = 4;

void AddDominationZone(Entity* zone);
void SetDominationZoneState(int zone, int state);
void SetDominationBaton(const Vector3& position, int state);
// The bots' claims and releases: any state 0 to 4 of a registered zone.
void MarkDominationZone(int zone, int state);
// Forgets the zones; the domination sides do it as they are made and go.
void ResetDominationZones();

int DominationZoneCount();
// The registered zone's entity (null once destroyed) and state.
Entity* DominationZoneEntity(int zone);
int DominationZoneState(int zone);
const Vector3& DominationBatonPosition();
int DominationBatonState();
