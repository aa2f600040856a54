#pragma once
#include "game/entities/Entity.h"
#include "game/logic/Ships/ShipGroupLogic.h"

#include <set>
#include <string>
#include <unordered_map>

class cAbstractFile;

extern GVarInt gvTrafficNumber;                  // "iTrafficNumber"
extern GVarCallback gvOnNeedMoreTraffic;         // "OnNeedMoreTraffic"
extern GVarCallback gvOnNeedMoreChasingTraffic;  // "OnNeedMoreChasingTraffic"
extern GVarInt gvMaxChasingShips;                // "MaxChasingShips"
extern GVarInt gvTrafficDamageTolerance;         // "TrafficDamageTolerance"
extern GVarFloat gvTrafficRemovalDist;           // "TrafficRemovalDist"
extern GVarFloat gvTrafficFightingMaxDist;       // "TrafficFightingMaxDist"
extern GVarFloat gvProbTrafficFighting;          // "ProbTrafficFighting"
extern GVarFloat gvMaxFightingTrafficSize;       // "MaxFightingTrafficSize"
extern GVarInt gvMaxTrafficEnemy;                // "MaxTrafficEnemy"
extern GVarFloat gvMaxTrafficEnemyTime;          // "MaxTrafficEnemyTime"
extern GVarFloat gvMinTrafficEnemyTime;          // "MinTrafficEnemyTime"
extern GVarCallback gvOnPlayerHelpedPolice;      // "OnPlayerHelpedPolice"
extern GVarInt gvPlayerHelpedPoliceReward;       // "PlayerHelpedPoliceReward"

// The civilian ships of the sky as a crowd: their number is kept at the
// wanted level, fights between them are staged in front of the camera, a
// ship the player damages turns hostile and calms down later, chasing ships
// pursue the player, frozen fighters are handed to the police, and the boss
// turns all traffic against the player. Ships move between "Traffic",
// "FightingTraffic", "EnemiesTraffic" and "ChasingTraffic".
class cTrafficLogic {
public:
  static constexpr float kTickPeriod = 0.5f;
  static constexpr float kFrozenFighterTime = 2.0f;
  static constexpr int kMaxBlockedLines = 4;

  cTrafficLogic();
  ~cTrafficLogic();
  cTrafficLogic(const cTrafficLogic&) = delete;
  cTrafficLogic& operator=(const cTrafficLogic&) = delete;

  void Bind(World& world);
  void Update(float dt);

  // -1 not yet read, 0 no, 1 yes; -1 counts as set.
  int BossFlag() const { return bossFlag_; }
  float EnemyTimer() const { return enemyTimer_; }
  // The calming period of n hostile ships.
  static float CalmingPeriod(int hostile);
  // One of the partner pools, its first member with a clear line to the
  // ship (at most four blocked lines), else the last examined.
  static Car* PickTrafficPartner(Car* ship);
  static bool FightChance(Car* a, Car* b);
  // Deletes the ship of "Traffic" farthest from every camera when nobody
  // sees it or it is beyond the removal distance.
  void RemoveFarthestTraffic();

private:
  static void OnDamage(cAbstractFile* params);
  static void OnDeath(cAbstractFile* params);
  static bool OnFightingTrafficGoalEnd(cAIVehicle* ai);
  void Tick(float sinceLastTick);
  void StageFight(Entity* player, bool alarm);
  void UpdateFighters(Entity* player, bool alarm, float sinceLastTick);
  // `next` is the walk's next fighter, moved on when this one's rival is it.
  void UpdateFighter(cAIVehicle* ai, Entity* player, bool alarm, float sinceLastTick, Entity*& next);
  void TakeOverForBoss(Entity* player);
  void UpdateChasers(Entity* player);
  int UpdateHostiles(Entity* player, bool alarm);
  // A ship goes back to ordinary traffic and its patrol.
  void BackToTraffic(Car* ship, cAIVehicle* ai);
  // The member's AI when it is a ship with one; null (logged once per
  // name) otherwise.
  cAIVehicle* GroupShipAI(Entity* member, const char* groupName);
  static int CountOf(NamedEntityList* group) { return group ? group->Count() : 0; }
  bool BossSet() const { return bossFlag_ != 0; }

  std::unordered_map<std::string, float> frozenFighters_;
  std::set<std::string> reported_;
  int bossFlag_ = -1;
  EntityLink lastPlayer_{this};
  ShipGroupTick tick_{kTickPeriod};
  float enemyTimer_ = 0;
  NamedEntityList* traffic_ = nullptr;
  NamedEntityList* fighting_ = nullptr;
  NamedEntityList* chasing_ = nullptr;
  NamedEntityList* hostile_ = nullptr;
};
