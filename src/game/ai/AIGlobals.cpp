/*
 * The shared AI objects start as null, so users must test them before use.
 */
#include "game/ai/AIGlobals.h"

AIOwnedObject* NodesWorld = nullptr;
AIOwnedObject* NodesWorld2D = nullptr;
AIOwnedObject* NodesTraffic = nullptr;
AIOwnedObject* NodesTrafficInDoor = nullptr;
AIOwnedObject* AStar = nullptr;
AIOwnedObject* AStar2D = nullptr;
AIOwnedObject* VehicleGroup = nullptr;
AIOwnedObject* CharGroup = nullptr;
