/*
 * Steers the two groups of computer ships in a capture-the-flag match, friends and enemies of the
 * player. At each group tick Update goes through the ships and gives the idle or blocked ones a
 * target, sending a limited share against the opposing leader or the player and spreading the rest
 * over the other group. The enemy leader follows rules of its own in SteerLeader. Damage callbacks
 * act between ticks: a badly hit ship turns on its attacker, and a leader hit by the player starts
 * a timer that SteerLeader reads.
 */
#include "game/logic/Ships/CTFLogic.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/entities/Obj.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/ShipGroupParams.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Read here as 0 or 1. With any other value neither group sends its quota or favours the leader or
// the player.
GVarInt gvPlayerCTFTeamIsWinning("PlayerCTFTeamIsWinning", 0, 0, "Is player's team winning the CTF?");
GVarFloat gvPercEnemiesAttackPlayerWhenWinning("PercEnemiesAttackPlayerWhenWinning", 0, 0.7f,
                                               "CTFEnemies percentage attacking player when he's winning");
GVarString gvLeaderFlag("LeaderFlag", 0, "", "Leader flag");
GVarFloat gvPercFriendsAttackLeaderWhenWinning("PercFriendsAttackLeaderWhenWinning", 0, 0.5f,
                                               "CTFFriends percentage attacking leader when he's winning");

namespace {

// The share of `count` ships, rounded up.
int CTFQuota(int count, float share) { return int(std::ceil(float(count) * share)); }

// A ship hit below three quarters of its life turns on its attacker.
bool HitHard(Car* ship) { return ship->Life < int(float(ship->MaxLife) * 0.75f); }

// A member frozen on a target it cannot reach (the player's ship parked in a
// room the path graph does not join to the member's) would wait there for
// the rest of the match: it is sent against another ship of the other side,
// and tries again at the next tick when the pick falls on the same one.
void Retarget(cAIVehicle* ai, Entity* target) {
  if (target && target != ObjectiveOf(ai)) OrderFighting(ai, target);
}

// Only a Car gets a logic; other entities are logged and get null.
cLogic* CreateCTFEnemyShipLogic(Entity* e) {
  if (!e || !e->IsType("Car")) {
    LogError("ERROR: a \"CTFEnemies\" member must be a ship: '%s'\n", e ? e->GetName() : "");
    return nullptr;
  }
  return new cCTFEnemyShipLogic(e);
}

} // namespace

cCTFFriendsLogic::cCTFFriendsLogic() : cShipGroupLogic("CTFFriends") {}

void cCTFFriendsLogic::Bind(World& world) {
  if (NamedEntityList* list = BindList(world)) list->OnDamage.SetNative(OnDamage);
}

void cCTFFriendsLogic::Update(float dt) {
  // Orders are given at the pace of tick_, not on every call, and an empty group is skipped.
  if (!tick_.Advance(dt) || Count() == 0) return;
  Car* leader = enemies_ ? enemies_->Leader() : nullptr;
  // Five ships at the default 0.5 make 2.5, so three may go for the leader.
  const int quota = CTFQuota(Count(), gvPercFriendsAttackLeaderWhenWinning.value);
  // Counted anew at each tick as the ships are visited, so an idle ship knows only of the
  // attackers before it in the list.
  attackingLeader_ = 0;
  ForEachShip([&](Car*, cAIVehicle* ai) {
    const int state = ai->GetState();
    if (state == FIGHTING) {
      if (leader && AsShip(ObjectiveOf(ai)) == leader) ++attackingLeader_;
    } else if (state == FREEZE_OBJ_NOT_ACCESS) {
      Retarget(ai, PickTarget(false));
    } else if (state == FREEZE || state == IN_ROUTE) {
      // While the player's team is not winning, idle friends go for the leader until the quota is
      // met; the others get a random enemy. When it is winning, the leader is merely one more
      // candidate in the draw.
      if (gvPlayerCTFTeamIsWinning.value == 0 && leader && attackingLeader_ < quota) {
        OrderFighting(ai, leader);
        ++attackingLeader_;
      } else if (Entity* target = PickTarget(gvPlayerCTFTeamIsWinning.value == 1)) {
        OrderFighting(ai, target);
      }
    }
  });
}

Entity* cCTFFriendsLogic::PickTarget(bool preferLeader) {
  // The leader gets an extra place in the draw only while nobody is counted as attacking him.
  const bool consider = preferLeader && attackingLeader_ == 0;
  int choices = enemies_ ? enemies_->Count() : 0;
  // At least one choice is needed, or the remainder below would divide by zero.
  if (consider || choices == 0) ++choices;
  const int r = Random15() % choices;
  // The extra place is the last one: with three enemies there are four choices, where 3 means the
  // leader and 0 to 2 are members of the list.
  if (consider && r == choices - 1) {
    ++attackingLeader_;
    return enemies_ ? enemies_->Leader() : nullptr;
  }
  return AsShip(GroupMemberAt(enemies_ ? enemies_->GetList() : nullptr, r));
}

void cCTFFriendsLogic::OnDamage(cAbstractFile* params) {
  ShipGroupNames names;
  if (!g_World || !ReadShipGroupNames(params, "CTFFriends damage", names)) return;
  Car* attacker = ShipByName(names.second);
  // A friend does not turn on the player, however hard he hits it.
  if (!attacker || attacker == PlayerShip()) return;
  Car* damaged = ShipByName(names.first);
  // For a ship with a full life of 100 this means below 75; lighter damage does not distract it.
  if (!damaged || !HitHard(damaged)) return;
  if (cAIVehicle* ai = g_World->Logic().CTFFriends().MemberAI(damaged)) OrderFighting(ai, attacker);
}

cCTFEnemiesLogic::cCTFEnemiesLogic() : cShipGroupLogic("CTFEnemies") {}

// One string for the whole program, which outlives any single group object. It holds the flag the
// leader was last sent to.
std::string& cCTFEnemiesLogic::LastLeaderFlag() {
  static std::string flag;
  return flag;
}

void cCTFEnemiesLogic::Bind(World& world) {
  NamedEntityList* list = BindList(world);
  if (!list) return;
  list->OnDamage.SetNative(OnDamage);
  // The logic made for each ship offers the IsLeader attribute, through which the leader is named.
  list->SetLocalLogicCreator(CreateCTFEnemyShipLogic);
}

// Looked up by name at each call, so no pointer to the ship is kept between ticks.
Car* cCTFEnemiesLogic::Leader() const { return ShipByName(leaderName_.c_str()); }

void cCTFEnemiesLogic::Update(float dt) {
  // Runs before the tick test so that the time passes on every call, even when no orders are due.
  if (playerHitLeaderTimer_ > 0) playerHitLeaderTimer_ = std::max(0.0f, playerHitLeaderTimer_ - dt);
  if (!tick_.Advance(dt) || Count() == 0) return;
  Car* player = PlayerShip();
  Car* leader = Leader();
  const int quota = CTFQuota(Count(), gvPercEnemiesAttackPlayerWhenWinning.value);
  attackingPlayer_ = 0;
  ForEachShip([&](Car* ship, cAIVehicle* ai) {
    const int state = ai->GetState();
    // The leader is counted as well when he fights the player, so he takes up a place in the
    // quota.
    if (state == FIGHTING && player && ObjectiveOf(ai) == player) ++attackingPlayer_;
    if (leader && ship == leader) {
      SteerLeader(ai, state, player);
      return;
    }
    if (state == FREEZE_OBJ_NOT_ACCESS) {
      Retarget(ai, PickTarget(false));
      return;
    }
    if (state != FREEZE && state != IN_ROUTE) return;
    // The mirror of the friends' rule: the quota goes for the player while his team is winning.
    // Five ships at the default 0.7 make 3.5, so four.
    if (gvPlayerCTFTeamIsWinning.value == 1 && player && attackingPlayer_ < quota) {
      OrderFighting(ai, player);
      ++attackingPlayer_;
    } else if (Entity* target = PickTarget(gvPlayerCTFTeamIsWinning.value == 0)) {
      OrderFighting(ai, target);
    }
  });
}

// A leader the player hit hunts him while the timer runs, and goes back on
// its route when the player has left his ship; otherwise it races to the
// flag it is told, or fights the player when there is no flag.
void cCTFEnemiesLogic::SteerLeader(cAIVehicle* ai, int state, Car* player) {
  if (playerHitLeaderTimer_ > 0) {
    if (player && state != FIGHTING) OrderFighting(ai, player);
    else if (!player) {
      // Dropping the timer lets the normal rules take over at the next tick instead of after the
      // remaining time.
      playerHitLeaderTimer_ = 0;
      OrderInRoute(ai, false);
    }
    return;
  }
  const std::string flag = gvLeaderFlag.Str();
  std::string& last = LastLeaderFlag();
  switch (state) {
  case FREEZE:
  case IN_ROUTE:
    last.clear();
    if (!flag.empty()) {
      last = flag;
      // If the flag is not in the world no order is given, and a leader still idle tries again at
      // the next tick.
      RaceToFlag(flag, ai);
    } else if (player) {
      OrderFighting(ai, player);
    } else if (state != IN_ROUTE) {
      OrderInRoute(ai, false);
    }
    break;
  case RACE:
    // A race is given up when the flag it was started for has gone. A new name in gvLeaderFlag
    // alone does not divert it.
    if (last.empty() || !g_World->FindEntity(last.c_str())) {
      OrderInRoute(ai, false);
      last.clear();
    }
    break;
  case FIGHTING:
  case FREEZE_OBJ_NOT_ACCESS:
    // A flag takes precedence over a fight; without one the leader keeps his current order.
    if (!flag.empty()) {
      last = flag;
      RaceToFlag(flag, ai);
    }
    break;
  default: break;
  }
}

// The flag's pick-up radius is the race's.
void cCTFEnemiesLogic::RaceToFlag(const std::string& name, cAIVehicle* ai) {
  Entity* flag = name.empty() || !g_World ? nullptr : g_World->FindEntity(name.c_str());
  if (!flag) return;
  const float radius = flag->IsType("Obj") ? static_cast<Obj*>(flag)->GetRadius() : 0.0f;
  OrderRace(ai, flag->GetPosition(), radius);
}

Entity* cCTFEnemiesLogic::PickTarget(bool preferPlayer) {
  // As with the friends' leader, the player has an extra last place in the draw only while no ship
  // is counted as attacking him.
  const bool consider = preferPlayer && attackingPlayer_ == 0;
  int choices = friends_ ? friends_->Count() : 0;
  if (consider || choices == 0) ++choices;
  const int r = Random15() % choices;
  if (consider && r == choices - 1) {
    if (Car* player = PlayerShip()) {
      ++attackingPlayer_;
      return player;
    }
  }
  return AsShip(GroupMemberAt(friends_ ? friends_->GetList() : nullptr, r));
}

void cCTFEnemiesLogic::OnDamage(cAbstractFile* params) {
  ShipGroupNames names;
  if (!g_World || !ReadShipGroupNames(params, "CTFEnemies damage", names)) return;
  cCTFEnemiesLogic& logic = g_World->Logic().CTFEnemies();
  Car* damaged = ShipByName(names.first);
  if (!damaged || !HitHard(damaged)) return;
  Car* attacker = ShipByName(names.second);
  if (!attacker) return;
  cAIVehicle* ai = logic.MemberAI(damaged);
  if (!ai) return;
  // An ordinary member turns on its attacker at once. For the leader only a hit by the player
  // counts, and it just starts the timer; the order follows from SteerLeader.
  if (damaged != logic.Leader()) OrderFighting(ai, attacker);
  else if (attacker == PlayerShip()) logic.playerHitLeaderTimer_ = kPlayerHitLeaderTime;
}

// Returns false for any other attribute name, leaving value untouched.
bool cCTFEnemyShipLogic::GetSetInt(const char* name, int* value, bool set) {
  if (std::strcmp(name, "IsLeader") != 0 || !g_World) return false;
  cCTFEnemiesLogic& logic = g_World->Logic().CTFEnemies();
  // Leadership is a single name in the group, so setting 1 takes it from the previous holder. Any
  // other value clears it only when this ship holds it, so that another ship's leadership is not
  // lost.
  const bool isLeader = logic.LeaderName() == GetShip()->GetName();
  if (!set) *value = isLeader ? 1 : 0;
  else if (*value == 1) logic.SetLeaderName(GetShip()->GetName());
  else if (isLeader) logic.SetLeaderName("");
  return true;
}
