// Until the traffic entry and the combat tactics exist, a ship's TRAFFIC
// order stands still, fighting ships neither seek items nor flee from
// damage, and races and travel use no hooks. The agent calls all of these
// from its states, so each has its place here.
#include "game/ai/AIVehicle.h"

bool cAIVehicle::EnterTraffic(bool allowed) {
  if (!allowed) return true;
  repositionEnabled = true;
  SetInternalState(STOPPED);
  return true;
}

bool cAIVehicle::OnEventTraffic(int) { return false; }
void cAIVehicle::CheckReposInRoute() {}
void cAIVehicle::CheckReposStateTraffic() {}
void cAIVehicle::CheckReposFreeze() {}
void cAIVehicle::CheckReposTrafficInDoor() {}
void cAIVehicle::ReposTrafficInDoorPoint(int, int, const Vector3&, int, int) {}

Entity* cAIVehicle::GetNearestItemLife() { return nullptr; }
void cAIVehicle::TickFighting() {}
void cAIVehicle::TickFightingHook() {}
void cAIVehicle::TickGetAway() {}
void cAIVehicle::TickGetAwayStop() {}
void cAIVehicle::ItemsFighting() {}
void cAIVehicle::ItemsChase() {}
void cAIVehicle::ItemsInRoute() {}
void cAIVehicle::ItemsGetAway() {}
void cAIVehicle::ItemsGetAwayStop() {}
void cAIVehicle::AmmoFighting() {}
void cAIVehicle::FrameHookTravel() {}
void cAIVehicle::FrameRace() {}
