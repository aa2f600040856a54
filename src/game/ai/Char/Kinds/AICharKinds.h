#pragma once
#include "game/ai/Char/AIChar.h"

extern GVarFloat gvMaxHeightChaseCharAI; // "MaxHeightChaseCharAI"
extern GVarInt gvShootBishopAI;          // "ShootBishopAI"
extern GVarFloat gvOffsetAngShootBishopAI;
extern GVarFloat gvTimeShootBishopAI;
extern GVarFloat gvDistMaxShootBishopAI;
extern GVarInt gvShootGearAI; // "ShootGearAI"
extern GVarFloat gvOffsetAngShootGearAI;
extern GVarInt gvShootMessengerAI; // "ShootMessengerAI"
extern GVarFloat gvOffsetAngShootMessengerAI;
extern GVarFloat gvTimeShootMessengerAI;
extern GVarFloat gvDistMaxShootMessengerAI;
extern GVarFloat gvDistActionNurseAI;   // "DistActionNurseAI"
extern GVarFloat gvOffsetMoveNurseAI;   // "OffsetMoveNurseAI"
extern GVarFloat gvBankMasterVacumDist; // "BankMasterVacumDist"

// The agents of the character kinds that fight in their own way. Each
// changes how its character uses the action button and the distance bands
// of the chase states; some also take their own control and reshape state
// requests. A kind that installs a control replaces the one its base made.

class cAICharSentinel : public cAIChar {
public:
  cAICharSentinel(WalkChar* entity, const int* behaviour);
  void UpdateActionFlag() override;

protected:
  void SetDistanceBands() override;
};

class cAICharMayor : public cAIChar {
public:
  using cAIChar::cAIChar;
  void UpdateActionFlag() override;

protected:
  void SetDistanceBands() override;
};

class cAICharPolice : public cAIChar {
public:
  using cAIChar::cAIChar;
  void UpdateActionFlag() override;

protected:
  void SetDistanceBands() override;
};

class cAICharHuman : public cAIChar {
public:
  using cAIChar::cAIChar;

protected:
  void SetDistanceBands() override;
};

class cAICharDesktop : public cAIChar {
public:
  using cAIChar::cAIChar;
  void ReleaseAction() override;
};

class cAICharNurse : public cAIChar {
public:
  cAICharNurse(WalkChar* entity, const int* behaviour);
  void UpdateActionFlag() override;
  bool IsReady() const { return ready; }

protected:
  bool TakeRequest(int state, const Request& r, bool force) override;
  void SetDistanceBands() override;

private:
  bool ready = false;
};

// The BankDirector and the BankMaster chase from behind when asked to
// attack, and attack once robbed, while already attacking, or standing.
class cAICharBanker : public cAIChar {
public:
  using cAIChar::cAIChar;
  void UpdateActionFlag() override;
  int GetRememberedMoney() const { return rememberedMoney; }

protected:
  bool TakeRequest(int state, const Request& r, bool force) override;

private:
  int rememberedMoney = 0;
};

class cAICharBankDirector : public cAICharBanker {
public:
  cAICharBankDirector(WalkChar* entity, const int* behaviour);

protected:
  void SetDistanceBands() override;
};

class cAICharBankMaster : public cAICharBanker {
public:
  cAICharBankMaster(WalkChar* entity, const int* behaviour);

protected:
  void SetDistanceBands() override;
};

// Kinds whose action is an aimed shot: the tuning of the shot and the aim
// and firing steps they share.
class cAICharShooter : public cAIChar {
public:
  using cAIChar::cAIChar;
  int GetShootFactor() const { return shootFactor; }
  float GetShootAngleOffset() const { return shootAngleOffset; }
  float GetShootTime() const { return shootTime; }
  float GetMaxShootDistance() const { return maxShootDistance; }

protected:
  // The tuning from the GVars: their current values against a player,
  // their registered defaults against another AI character.
  bool ObjectiveIsPlayer() const;
  // Whether the objective lies within the shoot angle offset of the aim.
  bool AimHolds(float flatDistance) const;
  // True one time in `shootFactor` (always for a factor of 0 or less).
  bool RollShot() const;
  // Fires a burst held for the shoot time.
  void FireTimedBurst();

  int shootFactor = 0;
  float shootAngleOffset = 0;
  float shootTime = 0;
  float maxShootDistance = 0;
};

// Shooters that also watch for an objective that stands still out of
// reach: after 7.5 s of stillness without losing life, a blocked way marks
// the objective blocked.
class cAICharGuardedShooter : public cAICharShooter {
public:
  using cAICharShooter::cAICharShooter;
  bool IsObjectiveBlocked() const { return objectiveBlocked; }

protected:
  // False when the guard ended the decision (the button released).
  bool GuardObjective();

  int rememberedObjectiveLife = 0;
  bool objectiveBlocked = false;
};

class cAICharGear : public cAICharGuardedShooter {
public:
  cAICharGear(WalkChar* entity, const int* behaviour);
  void UpdateActionFlag() override;
  void OnActionUpdate() override;

protected:
  void SetDistanceBands() override;
  void RefreshDistanceBands() override;
};

class cAICharBishop : public cAICharGuardedShooter {
public:
  cAICharBishop(WalkChar* entity, const int* behaviour);
  void UpdateActionFlag() override;

protected:
  void SetDistanceBands() override;
  void RefreshDistanceBands() override;
};

class cAICharMessenger : public cAICharShooter {
public:
  cAICharMessenger(WalkChar* entity, const int* behaviour);
  void UpdateActionFlag() override;

protected:
  void SetDistanceBands() override;
  void RefreshDistanceBands() override;
};
