#pragma once
#include "game/entities/Entity.h"
#include "game/global/GVar.h"

class WithLife;
class cPy_Function;

extern GVarFloat gvWeapHitClientResetTime;  // "WeapHitClientResetTime"

// The hits that a life-bearing entity's weapons scored, kept so that a
// network server can send them with the entity's state and every machine can
// replay them through the weapon's OnHit callback, spread between the
// previous and the last hit; and the entity's last attacker.
class WeaponHitQueue {
public:
  static constexpr int kMaxSentHits = 15;

  explicit WeaponHitQueue(WithLife* owner);
  WeaponHitQueue(const WeaponHitQueue&) = delete;
  WeaponHitQueue& operator=(const WeaponHitQueue&) = delete;

  // `n` hits on the entity of that name (at its position when it bears no
  // life); nothing when no entity has the name. The target learns its
  // attacker.
  void AddHitOn(const char* name, int n);
  void AddHitAt(const Vector3& point, int n);
  // The entity that hurt the owner last ("" or the owner's own name: none).
  void SetAttacker(const char* name);
  const char* GetTargetName() const { return target_.GetName(); }
  const Vector3& GetHitPos() const { return hitPos_; }
  Entity* GetAttacker() const { return attacker_.Get(); }
  float GetAttackTime() const { return attackTime_; }
  unsigned char GetAttackerMark() const { return attackerMark_; }
  // Client side: a mark that differs from the stored one names a new
  // attacker (as SetAttacker, keeping the received mark).
  void TakeAttacker(unsigned char mark, const char* name);
  int GetPendingHits() const { return pending_; }

  // Server side: the state byte (bit 7 target is an entity, bits 4..6 the
  // sequence, bits 0..3 the new hits, at most 15) into `out` when given;
  // true when it reports news.
  bool PackState(unsigned char* out);
  // Client side: takes a received byte; true when the target is an entity.
  bool UnpackState(unsigned char state, bool* changed);
  // Client side: a queue that heard no news for WeapHitClientResetTime
  // seconds of world time is cleared and starts again at its next hit.
  void Update();
  // Replays the pending hits through `onHit` (the OnHit slot of the weapon
  // that scored them; none while it has no such slot) with (owner, x, y, z,
  // target, index): the earlier hits spread from the last hit back toward
  // the previous one, then the last hit with index 0.
  void FireOnHit(cPy_Function* onHit);

  // The names after "Hit_": Target (text) and Pos (vector).
  bool GetSetString(const char* name, const char** value, bool set);
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set);

private:
  void Anchor();

  EntityLink target_{this};
  EntityLink sentTarget_{this};
  EntityLink replayedTarget_{this};
  Vector3 hitPos_{0, 0, 0};
  WithLife* owner_;
  int pending_ = 0;
  Vector3 prevPos_{0, 0, 0};
  bool anchored_ = true;
  int newHits_ = 0;
  int sequence_ = 0;
  unsigned char state_ = 0;
  EntityLink attacker_{this};
  // Far in the past until the first attack: a new entity was never hurt.
  float attackTime_ = -1e9f;
  unsigned char attackerMark_ = 0;
  float resetTime_;
};
