#pragma once
#include "game/logic/Ships/DominationLogic.h"

extern GVarCallback gvOnDominEnemyDeath; // "OnDominEnemyDeath"
extern GVarCallback gvOnDominFriendDeath; // "OnDominFriendDeath"

// The enemies of the domination mode: their bots escort the leader (the
// ship LeaderName names) and count the player's ship as an opponent near
// their zones; the leader goes to the baton, to the nearest zone not yet
// the enemies', or at the player, as the baton's state says.
class cDominationEnemiesLogic : public cDominationLogic {
public:
  static constexpr float kBatonRadius = 1800.0f;
  static constexpr float kZoneRadius = 3000.0f;

  cDominationEnemiesLogic();
  void Bind(World& world) override;
  void Update(float dt) override;
  int Side() const override { return kEnemies; }
  // Among the zones that are neither open to nor claimed by the enemies:
  // the nearest zone in state 0 when it is strictly nearer than the nearest
  // other; -1 when there is none.
  static int NearestOpenZone(const Vector3& position);
  int TargetZone() const { return targetZone_; }

private:
  static void OnDeath(cAbstractFile* params);
  void SteerLeader(Car* leader, cAIVehicle* ai, Car* player);

  int targetZone_ = -1;
};

// The friends of the domination mode: their bots escort the player's ship
// and count the enemy leader as an opponent near their zones.
class cDominationFriendsLogic : public cDominationLogic {
public:
  cDominationFriendsLogic();
  void Bind(World& world) override;
  void Update(float dt) override;
  int Side() const override { return kFriends; }

private:
  static void OnDeath(cAbstractFile* params);
};
