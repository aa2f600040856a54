/*
 * Turns each ship order into one state request on the ship's AI. The order functions build a
 * VehicleRequest, starting from Aimed for a target or Towards for a point, and pass it with a
 * state to Give. Give applies it and returns the AI's own answer from SetState.
 */
#include "game/logic/Ships/ShipOrders.h"

#include "game/ai/Vehicle/AIVehicle.h"

ShipOrderObserver shipOrderObserver = nullptr;

namespace {

bool Give(cAIVehicle* ai, int state, const VehicleRequest& request) {
  // Returning here also skips the observer, so an order to a null AI leaves no trace there.
  if (!ai) return false;
  const bool taken = ai->SetState(state, request);
  if (shipOrderObserver) shipOrderObserver(ai, state, request);
  return taken;
}

VehicleRequest Aimed(Entity* target) {
  VehicleRequest r;
  r.objective = target;
  return r;
}

VehicleRequest Towards(const Vector3& point, float radius) {
  VehicleRequest r;
  r.point = point;
  r.radius = radius;
  return r;
}

} // namespace

bool OrderFreeze(cAIVehicle* ai) { return Give(ai, FREEZE, VehicleRequest()); }

bool OrderFighting(cAIVehicle* ai, Entity* target) { return Give(ai, FIGHTING, Aimed(target)); }

bool OrderFightingFreeze(cAIVehicle* ai, Entity* target) { return Give(ai, FIGHTING_FREEZE, Aimed(target)); }

bool OrderInRoute(cAIVehicle* ai, bool repos) {
  VehicleRequest r;
  r.repos = repos;
  r.gain = 5.0f;
  r.step = 2.0f;
  return Give(ai, IN_ROUTE, r);
}

bool OrderChase(cAIVehicle* ai, Entity* target, float minDistance, float maxDistance) {
  VehicleRequest r = Aimed(target);
  r.chaseNear = minDistance;
  r.chaseFar = maxDistance;
  return Give(ai, CHASE, r);
}

bool OrderFollow(cAIVehicle* ai, Entity* target) {
  // The two distances are read at each call, so a changed variable reaches a ship with its next
  // follow order.
  return OrderChase(ai, target, gvMinDistChaseAI.value, gvMaxDistChaseAI.value);
}

// The boost option is on; the cruise factor and the turn gain and step are
// the AI's usual 1, 20 and 20.
bool OrderGoTo(cAIVehicle* ai, const Vector3& point, float radius, bool stopAtObjective) {
  VehicleRequest r = Towards(point, radius);
  r.boost = true;
  r.cruise = 1.0f;
  r.gain = 20.0f;
  r.step = 20.0f;
  r.stopAtObjective = stopAtObjective;
  return Give(ai, GO_TO, r);
}

// Unlike OrderGoTo, this leaves cruise, gain and step at the VehicleRequest defaults.
bool OrderRace(cAIVehicle* ai, const Vector3& point, float radius) {
  VehicleRequest r = Towards(point, radius);
  r.boost = false;
  r.stopAtObjective = false;
  return Give(ai, RACE, r);
}
