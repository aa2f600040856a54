/*
 * Gathers the level's game logic in one object that is driven through the WorldLogic interface.
 * The rules and group logics are held by value, so they are built and destroyed with the manager,
 * and the references its accessors return are valid only that long. The pick-ups are the
 * exception, reached through the world. Groups are created by BindGroupLogics, and Update then
 * steps the members in a fixed order before it handles the alarm and the taunts.
 */
#pragma once
#include "game/global/GVar.h"
#include "game/logic/Chars/GateKeeperGroup.h"
#include "game/logic/Chars/GenCharGroup.h"
#include "game/logic/Chars/NurseGroup.h"
#include "game/logic/ParkingZones.h"
#include "game/logic/Police/IntPoliceLogic.h"
#include "game/logic/Regeneration.h"
#include "game/logic/Ships/CTFLogic.h"
#include "game/logic/Ships/DeathMatchLogic.h"
#include "game/logic/Ships/DominationSides.h"
#include "game/logic/Ships/EnemiesLogic.h"
#include "game/logic/Ships/ExtPoliceLogic.h"
#include "game/logic/Ships/FriendsLogic.h"
#include "game/logic/Ships/OlvexyardLogic.h"
#include "game/logic/Ships/TrafficLogic.h"
#include "game/world/AlarmStatus.h"
#include "game/world/MoneyCounter.h"
#include "game/world/WorldLogic.h"

class World;
class cInfItem;

extern GVarString gvPrimaryMissionDesc;   // "PrimaryMissionDesc"
extern GVarString gvSecondaryMissionDesc; // "SecondaryMissionDesc"
extern GVarString gvNotCleanableByGear;   // "NotCleanableByGear"

// The game logic of one level: every group logic, the parking, regeneration
// and item rules, the alarm demand of the police groups, and the half-second
// timer of taunts and warnings.
class cLogicManager : public WorldLogic {
public:
  static constexpr float kTauntTick = 0.5f;

  cLogicManager();
  ~cLogicManager() override;
  // Copying is barred: the opposing sides are linked by the addresses of this object's own
  // members, which a copy would still point to.
  cLogicManager(const cLogicManager&) = delete;
  cLogicManager& operator=(const cLogicManager&) = delete;

  // Creates the groups of every group logic in `world`.
  void BindGroupLogics(World& world) override;
  // The step is in seconds, as it is summed and compared with kTauntTick.
  void Update(float dt) override;
  void UpdateTauntEndTime();

  cParkingZones& Parking() { return parking_; }
  // The pick-ups the AI may fetch: the world keeps them.
  cInfItem& Items();
  cRegeneration& Regeneration() { return regeneration_; }
  cExtPoliceLogic& ExtPolice() { return extPolice_; }
  cEnemiesLogic& Enemies() { return enemies_; }
  cFriendsLogic& Friends() { return friends_; }
  cOlvexyardLogic& Mosquitos() { return mosquitos_; }
  cOlvexyardLogic& MadHunters() { return madHunters_; }
  cTrafficLogic& Traffic() { return traffic_; }
  cIntPoliceLogic& IntPolice() { return intPolice_; }
  cGenCharGroup& GenChars() { return genChars_; }
  cDeathMatchLogic& DeathMatch() { return deathMatch_; }
  cCTFFriendsLogic& CTFFriends() { return ctfFriends_; }
  cCTFEnemiesLogic& CTFEnemies() { return ctfEnemies_; }
  cDominationFriendsLogic& DominationFriends() { return dominFriends_; }
  cDominationEnemiesLogic& DominationEnemies() { return dominEnemies_; }

private:
  void UpdateTauntTimers(float dt);

  // Stays true after the first successful warning and switches from a try on each tick to the
  // timed interval.
  bool warningGiven_ = false;
  float warningTimer_ = 0;
  // Time since the last tick, including the remainder that tick left over.
  float halfSecond_ = 0;
  // Grows indoors too, since only the launch is limited to outdoor maps.
  float tauntTimer_ = 0;
  // A world time, not a duration. At 0 no taunt counts as running, because the world time is not
  // below it.
  float tauntEndTime_ = 0;
  cParkingZones parking_;
  cRegeneration regeneration_;
  cExtPoliceLogic extPolice_;
  cEnemiesLogic enemies_;
  cFriendsLogic friends_;
  cOlvexyardLogic mosquitos_;
  cOlvexyardLogic madHunters_;
  cDeathMatchLogic deathMatch_;
  cCTFFriendsLogic ctfFriends_;
  cCTFEnemiesLogic ctfEnemies_;
  cDominationFriendsLogic dominFriends_;
  cDominationEnemiesLogic dominEnemies_;
  cIntPoliceLogic intPolice_;
  cTrafficLogic traffic_;
  cNurseGroup nurses_;
  cGenCharGroup genChars_;
  cGateKeeperGroup gateKeepers_;
};
