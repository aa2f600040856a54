/*
 * Steers the ships of the "DeathMatch" group along two paths. Update passes over the group on its
 * timer and gives idle ships a random target. The native damage handler, which Bind installs,
 * finds the group again through g_World and turns a badly hurt ship on the one that hit it.
 */
#include "game/logic/Ships/DeathMatchLogic.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Random.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/ShipGroupParams.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/World.h"

cDeathMatchLogic::cDeathMatchLogic() : cShipGroupLogic("DeathMatch") {}

void cDeathMatchLogic::Bind(World& world) {
  if (NamedEntityList* list = BindList(world)) list->OnDamage.SetNative(OnDamage);
}

void cDeathMatchLogic::Update(float dt) {
  if (!tick_.Advance(dt)) return;
  ForEachShip([&](Car* ship, cAIVehicle* ai) {
    const int state = ai->GetState();
    bool idle = state == FREEZE || state == IN_ROUTE;
    if (!idle) {
      Entity* objective = ObjectiveOf(ai);
      idle = objective && !objective->GetAI() && PlayerWalks();
    }
    if (!idle) return;
    if (Car* target = PickTarget(ship)) OrderFighting(ai, target);
  });
}

Car* cDeathMatchLogic::PickTarget(Car* ship) {
  const int count = Count();
  // With 3 members r runs from 0 to 3: 0 to 2 pick a member, 3 the player's ship. A ship that
  // draws itself gets null, so it keeps its present order until a later pass draws again.
  const int r = Random15() % (count + 1);
  if (r == count)
    if (Car* player = PlayerShip()) return player;
  Car* target = AsShip(GroupMemberAt(GetList(), r));
  return target != ship ? target : nullptr;
}

void cDeathMatchLogic::OnDamage(cAbstractFile* params) {
  ShipGroupNames names;
  if (!g_World || !ReadShipGroupNames(params, "DeathMatch damage", names)) return;
  Car* damaged = ShipByName(names.first);
  Car* attacker = damaged ? ShipByName(names.second) : nullptr;
  if (!attacker) return;
  cAIVehicle* ai = g_World->Logic().DeathMatch().MemberAI(damaged);
  if (ai && damaged->Life < damaged->MaxLife / 2) OrderFighting(ai, attacker);
}
