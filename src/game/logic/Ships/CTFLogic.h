#pragma once
#include "game/logic/Ships/ShipGroupLogic.h"

#include <string>

class cAbstractFile;
class cCTFEnemiesLogic;

extern GVarInt gvPlayerCTFTeamIsWinning;                // "PlayerCTFTeamIsWinning"
extern GVarFloat gvPercEnemiesAttackPlayerWhenWinning;  // "PercEnemiesAttackPlayerWhenWinning"
extern GVarString gvLeaderFlag;                         // "LeaderFlag"
extern GVarFloat gvPercFriendsAttackLeaderWhenWinning;  // "PercFriendsAttackLeaderWhenWinning"

// The player's friends in capture the flag: every half second the idle ones
// are sent against the enemies, a share of them on the enemy leader while
// the player's team is not winning. A friend hit hard by an enemy ship turns
// on it; the player's own hits never turn a friend.
class cCTFFriendsLogic : public cShipGroupLogic {
public:
  cCTFFriendsLogic();
  void SetOpposing(const cCTFEnemiesLogic* enemies) { enemies_ = enemies; }
  void Bind(World& world);
  void Update(float dt);
  // A random enemy ship; with `preferLeader`, while no friend is counted
  // against the leader, the leader counts as one more choice.
  Entity* PickTarget(bool preferLeader);
  int AttackingLeader() const { return attackingLeader_; }

private:
  static void OnDamage(cAbstractFile* params);

  const cCTFEnemiesLogic* enemies_ = nullptr;
  int attackingLeader_ = 0;
};

// The enemies in capture the flag: their leader races to the flag that
// LeaderFlag names (or hunts the player for ten seconds after the player
// hit it); the others are sent at the player while his team is winning, up
// to a share of the group, and otherwise at random friends. A ship hit hard
// by another ship turns on it.
class cCTFEnemiesLogic : public cShipGroupLogic {
public:
  static constexpr float kPlayerHitLeaderTime = 10.0f;

  cCTFEnemiesLogic();
  void SetOpposing(const cCTFFriendsLogic* friends) { friends_ = friends; }
  void Bind(World& world);
  void Update(float dt);
  // The ship that the leader's name names, or null.
  Car* Leader() const;
  const std::string& LeaderName() const { return leaderName_; }
  void SetLeaderName(const char* name) { leaderName_ = name; }
  // A random friend ship; with `preferPlayer`, while no enemy is counted
  // against the player, the player's ship counts as one more choice.
  Entity* PickTarget(bool preferPlayer);
  float PlayerHitLeaderTimer() const { return playerHitLeaderTimer_; }
  int AttackingPlayer() const { return attackingPlayer_; }
  // The flag the leader was last sent to, kept whole across levels.
  static std::string& LastLeaderFlag();

private:
  static void OnDamage(cAbstractFile* params);
  void SteerLeader(cAIVehicle* ai, int state, Car* player);
  static void RaceToFlag(const std::string& name, cAIVehicle* ai);

  const cCTFFriendsLogic* friends_ = nullptr;
  std::string leaderName_;
  float playerHitLeaderTimer_ = 0;
  int attackingPlayer_ = 0;
};

// A "CTFEnemies" ship's attribute IsLeader: 1 makes the ship the leader,
// another value takes the lead from it.
class cCTFEnemyShipLogic : public cShipLogic {
public:
  using cShipLogic::cShipLogic;
  bool GetSetInt(const char* name, int* value, bool set) override;
};
