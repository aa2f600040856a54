/*
 * On each tick walks the group and gives a ship at most one order, chosen from the state its AI is
 * in. One Scan per tick passes by reference from ship to ship, so a search resumes where the last
 * one stopped. Until Bind has made the group, Count() is 0 and Update orders nothing.
 */
#include "game/logic/Ships/FriendsLogic.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/entities/Vehicle/AimedVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/input/ActionSet.h"
#include "game/logic/Ships/EnemiesLogic.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/World.h"

cFriendsLogic::cFriendsLogic() : cShipGroupLogic("Friends", kTickPeriod) {}

void cFriendsLogic::Bind(World& world) {
  NamedEntityList* list = BindList(world);
  if (!list) return;
  list->OnDamage.SetNative(cEnemiesLogic::IgnoreEvent);
  list->OnDeath.SetNative(cEnemiesLogic::IgnoreEvent);
}

bool IsHostileActiveShip(Car* friendShip, Entity* entity) {
  Car* ship = entity && entity->IsActive() ? AsShip(entity) : nullptr;
  return ship && AreTeamsHostile(ship->GetTeam(), friendShip->GetTeam());
}

void cFriendsLogic::Update(float dt) {
  if (!tick_.Advance(dt) || Count() == 0 || !g_World) return;
  Entity* player = GetCurrentActionSet() != SET_INACTIVE ? g_World->GetPlayer(0) : nullptr;
  Car* escort = AsShip(player);
  Scan scan{g_World->GetFirstEntity(), false};
  if (!scan.cursor) return;
  ForEachShip([&](Car* ship, cAIVehicle* ai) {
    SetTeam(ship, 2);
    const int state = ai->GetState();
    if (state == FREEZE) {
      if (escort) OrderFollow(ai, escort);
      else OrderInRoute(ai, true);
    } else if (state == FIGHTING) {
      // A frozen ship is not idle for long: the FREEZE branch of the next tick sends it to escort
      // or patrol.
      if (!IsHostileActiveShip(ship, ObjectiveOf(ai))) OrderFreeze(ai);
    } else if (state == IN_ROUTE && escort) {
      OrderFollow(ai, escort);
    } else if (state == CHASE && !escort) {
      OrderInRoute(ai, true);
    } else if (!scan.exhausted) {
      ScanForFighter(ship, ai, scan);
    }
  });
}

// Makes one full lap, counting the null past the list's end as a stop. With entities A, B, C and
// only B fighting, the first friend takes B and leaves the cursor at C; the second passes C, null
// and A, then takes B too.
void cFriendsLogic::ScanForFighter(Car* ship, cAIVehicle* ai, Scan& scan) {
  Entity* start = scan.cursor;
  do {
    if (!scan.cursor) {
      scan.cursor = g_World->GetFirstEntity();
    } else {
      Entity* candidate = scan.cursor;
      scan.cursor = candidate->GetNextInSlot();
      cAIVehicle* fighter = IsHostileActiveShip(ship, candidate) ? VehicleAI(candidate) : nullptr;
      if (fighter && fighter->GetState() == FIGHTING) {
        OrderFighting(ai, candidate);
        return;
      }
    }
  } while (scan.cursor != start);
  scan.exhausted = true;
}
