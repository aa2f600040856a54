#pragma once
#include "game/ai/Char/AICharControl2D.h"
#include "game/ai/Char/AICharControl3D.h"
#include "game/entities/Char/WalkCharControl.h"

extern GVarFloat gvAngleStrafeUnderAttackBishopAI;   // "AngleStrafeUnderAttackBishopAI"
extern GVarFloat gvTimeStrafeUnderAttackBishopAI;    // "TimeStrafeUnderAttackBishopAI"
extern GVarFloat gvAngleStrafeUnderAttackGearAI;     // "AngleStrafeUnderAttackGearAI"
extern GVarFloat gvTimeStrafeUnderAttackGearAI;      // "TimeStrafeUnderAttackGearAI"
extern GVarFloat gvVelRotDinamicMessengerAI;         // "VelRotDinamicMessengerAI"
extern GVarFloat gvLimVelRotDinamicMessengerAI;      // "LimVelRotDinamicMessengerAI"
extern GVarFloat gvTimeStrafeUnderAttackSentinelAI;  // "TimeStrafeUnderAttackSentinelAI"
extern GVarFloat gvAngleStrafeUnderAttackSentinelAI; // "AngleStrafeUnderAttackSentinelAI"

// The controls of the character kinds that move in their own way: how they
// hold their distance bands, how they turn and, for three kinds, a side
// strafe while their objective attacks.

// A control that strafes sideways while its objective attacks: the side
// holds the walk still, and the strafe runs from the giving-way step of a
// chase that steers straight at the objective, when no walker is in the way.
template <class Base> class cAICharControlUnderAttack : public Base {
public:
  using Base::Base;
  int GetAttackSide() const { return m_AttackSide; }
  bool IsAttackSideBlocked() const { return m_AttackSideBlocked; }

protected:
  virtual void StrafeUnderAttack() = 0;
  void ChaseCollisionStep() override {
    this->UpdateAgentCollision();
    if (this->m_ShirkSide == 0 && !this->m_ShirkWaiting && !this->m_NearAgents && !this->m_CollisionPartner.Get())
      StrafeUnderAttack();
  }
  void KeepChaseDistance() override {
    if (m_AttackSide == 0)
      Base::KeepChaseDistance();
    else
      this->m_Input->Walk = 0;
  }

  cCountdown m_TimerUnderAttack{0.2f};
  int m_AttackSide = 0;
  float m_AttackTimer = 0;
  bool m_AttackSideBlocked = true;
};

// The walking strafers (Bishop, Gear): a side lasts the strafe time, and
// only against the kinds that shoot back.
class cAICharControlStrafer2D : public cAICharControlUnderAttack<cAICharControl2D> {
public:
  cAICharControlStrafer2D(WalkChar* entity, cAIChar* agent, const int* behaviour, GVarFloat& strafeTime,
                          GVarFloat& strafeAngle);
  void UpdateKindParams() override;
  float GetAttackStrafeTime() const { return m_AttackStrafeTime; }

protected:
  void StrafeUnderAttack() override;
  bool CheckStrafe() override;
  // Whether the action of `entity` ends a strafe (the end of an attack).
  virtual bool EndsStrafe(Entity* entity) const = 0;

  float m_AttackStrafeTime;
  float m_AttackStrafeAngle;

private:
  GVarFloat& strafeTimeVar;
  GVarFloat& strafeAngleVar;
};

class cAICharControlBishop : public cAICharControlStrafer2D {
public:
  cAICharControlBishop(WalkChar* entity, cAIChar* agent, const int* behaviour);

protected:
  bool EndsStrafe(Entity* entity) const override;
};

class cAICharControlGear : public cAICharControlStrafer2D {
public:
  cAICharControlGear(WalkChar* entity, cAIChar* agent, const int* behaviour);
  void SetTurnParams(float speed) override;

protected:
  bool EndsStrafe(Entity* entity) const override;
  void TurnToSteerPoint() override;
  void Turn() override;
  void TurnToObjective() override;
  bool ForceDirectChase() override;

private:
  // While fusing the Gear turns not at all.
  bool HoldsTurn();
};

// The bankers hold their bands without hysteresis and stand while circling.
class cAICharControlBanker : public cAICharControl2D {
public:
  using cAICharControl2D::cAICharControl2D;

protected:
  void KeepChaseDistance() override;
};

class cAICharControlBankDirector : public cAICharControlBanker {
public:
  using cAICharControlBanker::cAICharControlBanker;
};

class cAICharControlBankMaster : public cAICharControlBanker {
public:
  using cAICharControlBanker::cAICharControlBanker;

protected:
  // Circles only while not attacking: the button or the attack's end drop
  // the side, and the vertical axis stays as it is.
  void CircleToBack() override;
};

class cAICharControlMessenger : public cAICharControl3D {
public:
  using cAICharControl3D::cAICharControl3D;
  void SetTurnParams(float speed) override;

protected:
  bool ChaseStrafes() const override { return false; }
};

class cAICharControlNurse : public cAICharControl3D {
public:
  using cAICharControl3D::cAICharControl3D;

protected:
  void KeepChaseDistance() override;
};

// The Sentinel strafes while a shooting kind attacks it and whenever it is
// hit, and switches sides when one is blocked.
class cAICharControlSentinel : public cAICharControlUnderAttack<cAICharControl3D> {
public:
  using cAICharControlUnderAttack<cAICharControl3D>::cAICharControlUnderAttack;

protected:
  void StrafeUnderAttack() override;
};
