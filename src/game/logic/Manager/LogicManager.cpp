/*
 * Runs the level's group logics and combines their results. The constructor links the opposing
 * sides and installs global hooks, BindGroupLogics creates the groups in the world, and Update
 * steps the members, passes the highest alarm demand to the world's alarm and then advances the
 * taunt timers. The taunt end time arrives from outside that loop, through the speech hook. Static
 * initialisers at the end register that hook and the maker of the manager.
 */
#include "game/logic/Manager/LogicManager.h"

#include "game/ai/Char/AIChar.h"
#include "game/entities/Vehicle/Car.h"
#include "game/logic/BaseLogic.h"
#include "game/logic/Manager/LogicDebugOverlay.h"
#include "game/logic/Ships/TauntLogic.h"
#include "game/world/SpeechText.h"
#include "game/menu/ScorerDebugOverlay.h"
#include "game/world/World.h"

#include <algorithm>

GVarString gvPrimaryMissionDesc("PrimaryMissionDesc", 0, "", "Main Mission Descriptor.");
GVarString gvSecondaryMissionDesc("SecondaryMissionDesc", 0, "", "Secondary Mission Descriptor.");
GVarString gvNotCleanableByGear("NotCleanableByGear", 0, "", "Active class of the characters the police never remove.");

namespace {

// A character the AI has moved patrols and returns around its new place.
bool ResetOriginOfRepositioned(Entity* character) {
  if (cBaseLogic* logic = GetCharLogic(character)) logic->ResetOrigin(character);
  return false;
}

} // namespace

cLogicManager::cLogicManager()
    : mosquitos_("Mosquitos"), madHunters_("MadHunters") {
  // Puts the setting back to its default, so a value set under an earlier manager does not carry
  // over.
  gvNotCleanableByGear.value.Assign(gvNotCleanableByGear.def.Str());
  CharRepositionHook = ResetOriginOfRepositioned;
  LogicStatesDrawHook = DrawLogicStates;
  ShipAIStatesDrawHook = DrawShipAIStates;
  // The sides are members of this manager, so the addresses handed over last as long as it does.
  ctfFriends_.SetOpposing(&ctfEnemies_);
  ctfEnemies_.SetOpposing(&ctfFriends_);
  dominFriends_.SetOpposing(&dominEnemies_);
  dominEnemies_.SetOpposing(&dominFriends_);
}

cLogicManager::~cLogicManager() {
  // Cleared only if it still points to this function, so a hook set by other code in the meantime
  // survives.
  if (CharRepositionHook == ResetOriginOfRepositioned) CharRepositionHook = nullptr;
  LogicStatesDrawHook = nullptr;
  ShipAIStatesDrawHook = nullptr;
}

void cLogicManager::BindGroupLogics(World& world) {
  extPolice_.Bind(world);
  enemies_.Bind(world);
  friends_.Bind(world);
  mosquitos_.Bind(world);
  madHunters_.Bind(world);
  intPolice_.Bind(world);
  traffic_.Bind(world);
  deathMatch_.Bind(world);
  ctfFriends_.Bind(world);
  ctfEnemies_.Bind(world);
  dominEnemies_.Bind(world);
  dominFriends_.Bind(world);
  nurses_.Bind(world);
  genChars_.Bind(world);
  gateKeepers_.Bind(world);
}

void cLogicManager::Update(float dt) {
  parking_.Update(dt);
  regeneration_.Update(dt);
  extPolice_.Update(dt);
  enemies_.Update(dt);
  friends_.Update(dt);
  mosquitos_.Update(dt);
  madHunters_.Update(dt);
  deathMatch_.Update(dt);
  ctfFriends_.Update(dt);
  ctfEnemies_.Update(dt);
  dominEnemies_.Update(dt);
  dominFriends_.Update(dt);
  intPolice_.Update(dt);
  nurses_.Update(dt);
  traffic_.Update(dt);
  genChars_.Update(dt);
  gateKeepers_.Update(dt);
  // The alarm rises as soon as one police group asks for it.
  const int demand = std::max({-1, intPolice_.alarmDemand, genChars_.GetAlarmDemand(), extPolice_.alarmDemand});
  // The maximum lets one demand of 1 outweigh two of -1; the result is never below -1.
  if (g_World) g_World->Alarm().SetGrow(demand);
  UpdateTauntTimers(dt);
}

void cLogicManager::UpdateTauntTimers(float dt) {
  halfSecond_ += dt;
  tauntTimer_ += dt;
  warningTimer_ += dt;
  if (halfSecond_ >= kTauntTick) {
    // Subtracting keeps the excess: a timer at 0.6 goes on from 0.1. At most one tick runs per
    // update.
    halfSecond_ -= kTauntTick;
    if (gvIsMapOutDoor.value == 1 && tauntTimer_ >= gvTimeBetweeenTaunts.value) {
      LaunchGeneralTaunt(dt);
      tauntTimer_ = 0;
    }
    // Until a first warning succeeds, each tick tries again. Later ones wait for the interval, and
    // a failed launch leaves the timer running, so the next tick retries.
    if (!warningGiven_) {
      warningGiven_ = LaunchWarning(dt);
      warningTimer_ = 0;
    } else if (warningTimer_ >= gvTimeBetweeenWarnings.value && LaunchWarning(dt)) {
      warningTimer_ = 0;
    }
  }
  // Picking a target in the ship cuts a taunt short (the player's type is
  // asked only while a taunt lasts).
  Entity* player = g_World && g_World->GetTime() < tauntEndTime_ ? g_World->GetPlayer(0) : nullptr;
  if (player && player->IsType("Car") && static_cast<Car*>(player)->Control().targetKey) {
    // Clearing the end time also stops this branch from running again on the next update.
    gvRemainTalkTime.value = 0;
    tauntEndTime_ = 0;
  }
}

void cLogicManager::UpdateTauntEndTime() {
  tauntEndTime_ = (g_World ? g_World->GetTime() : 0.0f) + gvRemainTalkTime.value;
}

// Call only while a world exists.
cInfItem& cLogicManager::Items() { return g_World->InfoItems(); }

// The cast relies on the maker registered below, which builds a cLogicManager.
cLogicManager& World::Logic() { return static_cast<cLogicManager&>(*logic_); }

namespace {
// The comma expression calls Set and then yields true, so initialising this constant does the
// registration.
const bool g_worldLogicHooked = (MakeWorldLogic.Set([]() -> WorldLogic* { return new cLogicManager; }), true);
} // namespace

namespace {
const bool g_speechHooked = (SpeechTextStarted.Set([] {
                               if (g_World) g_World->Logic().UpdateTauntEndTime();
                             }),
                             true);
} // namespace
