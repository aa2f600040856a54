#pragma once
#include "game/ai/Vehicle/AIVehicleTypes.h"

class cAIVehicle;
class Entity;

// The orders the ship groups give their ships' AIs, each a state request
// with that state's fixed arguments. A missing AI takes no order.
bool OrderFreeze(cAIVehicle* ai);
bool OrderFighting(cAIVehicle* ai, Entity* target);
bool OrderFightingFreeze(cAIVehicle* ai, Entity* target);
// Patrols the level's routes; `repos` is the option byte.
bool OrderInRoute(cAIVehicle* ai, bool repos);
bool OrderChase(cAIVehicle* ai, Entity* target, float minDistance, float maxDistance);
// A chase at the AI's own chase distances (MinDistChaseAI, MaxDistChaseAI).
bool OrderFollow(cAIVehicle* ai, Entity* target);
bool OrderGoTo(cAIVehicle* ai, const Vector3& point, float radius, bool stopAtObjective);
bool OrderRace(cAIVehicle* ai, const Vector3& point, float radius);

// Told of every order once the AI took (or refused) it; none by default.
using ShipOrderObserver = void (*)(cAIVehicle* ai, int state, const VehicleRequest& request);
extern ShipOrderObserver shipOrderObserver;
