/*
 * Holds the zone table and the baton as file-wide state that both domination sides read. Zones are
 * appended, and their index is the handle used by scripts and bots alike. Scripts go through the
 * checked setters, while bots write claims through MarkDominationZone.
 */
#include "game/logic/Ships/DominationZones.h"

#include "game/entities/Entity.h"
#include "game/global/Log.h"

namespace {

constexpr int kScriptStates = 3; // 0 neither, 1 friends, 2 enemies

struct DominationZone {
  EntityLink zone{this};
  int state = 0;
};

DominationZone g_zones[MAX_DOMIN_ZONES];
int g_zoneCount = 0;
Vector3 g_batonPosition{0, 0, 0};
int g_batonState = 0;

} // namespace

void AddDominationZone(Entity* zone) {
  if (g_zoneCount >= MAX_DOMIN_ZONES) {
    LogError("ERROR: Se ha superado el n\xfamero m\xe1ximo de zonas de "
             "dominaci\xf3n\n");
    return;
  }
  if (!zone || !zone->IsType("WithLife")) {
    LogError("ERROR: a domination zone must be an entity with life: '%s'\n", zone ? zone->GetName() : "");
    return;
  }
  g_zones[g_zoneCount].zone.Set(zone);
  // A state set for this slot before the zone was added is overwritten here, so scripts have to
  // add the zone first.
  g_zones[g_zoneCount].state = 0;
  ++g_zoneCount;
}

void SetDominationZoneState(int zone, int state) {
  if (zone < 0 || zone >= MAX_DOMIN_ZONES) {
    LogError("ERROR: Zona inv\xe1lida (%d)\n", zone);
    return;
  }
  // States 3 and 4 are refused here because they are claims, which have to match a bot's entry on
  // its side.
  if (state < 0 || state >= kScriptStates) {
    LogError("ERROR: Estado inv\xe1lido para la zona (%d)\n", state);
    return;
  }
  g_zones[zone].state = state;
}

void SetDominationBaton(const Vector3& position, int state) {
  if (state < 0 || state >= kScriptStates) {
    LogError("ERROR: Estado inv\xe1lido para el testigo (%d)\n", state);
    return;
  }
  g_batonPosition = position;
  g_batonState = state;
}

void MarkDominationZone(int zone, int state) {
  // Unlike the script setters, this needs a registered zone and ignores a bad index silently.
  if (zone >= 0 && zone < g_zoneCount) g_zones[zone].state = state;
}

void ResetDominationZones() {
  // Goes over all four slots, not just the registered ones, since SetDominationZoneState can write
  // past the count.
  for (DominationZone& z : g_zones) {
    z.zone.Unlink();
    z.state = 0;
  }
  g_zoneCount = 0;
}

int DominationZoneCount() { return g_zoneCount; }
Entity* DominationZoneEntity(int zone) { return zone >= 0 && zone < g_zoneCount ? g_zones[zone].zone.Get() : nullptr; }
int DominationZoneState(int zone) { return zone >= 0 && zone < MAX_DOMIN_ZONES ? g_zones[zone].state : 0; }
const Vector3& DominationBatonPosition() { return g_batonPosition; }
int DominationBatonState() { return g_batonState; }
