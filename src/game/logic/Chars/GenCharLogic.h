#pragma once
#include "game/global/HeapString.h"
#include "game/logic/BaseLogic.h"
#include "game/logic/Chars/GenCharGVars.h"
#include "game/logic/SeenName.h"

class cAIChar;

enum GenCharState {
  GENCHAR_RELAX = 0,
  GENCHAR_ALERT = 1,
  GENCHAR_ACUSE = 2,
  GENCHAR_ESCAPE = 3,
  GENCHAR_ATTACK = 4,
  GENCHAR_CHASE = 5,
  GENCHAR_STAY = 6,
  GENCHAR_SPECIAL_BEHAVIOUR_1 = 7,
  GENCHAR_SPECIAL_BEHAVIOUR_2 = 8,
  GENCHAR_SPECIAL_BEHAVIOUR_3 = 9,
  GENCHAR_GET_IT = 10,
};

// The logic of the ordinary inhabitants: relax or stay at their place, turn
// alert while the alarm is on, accuse the player they recognise, escape or
// strike back when provoked, attack at random and fetch things. The kinds
// choose whom to attack, when an attack is done, and add special behaviours.
class cGenCharLogic : public cBaseLogic {
public:
  // With `skipDefault` the kind sets its first state itself.
  cGenCharLogic(WalkChar* parent, bool skipDefault);

  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool CanListen(Entity*) override { return true; }
  void OnAttacked(Entity* attacker) override;
  void OnPointed(Entity* accuser) override;
  void OnRobbed(Entity* thief, float amount) override;
  void OnNurseAction(Entity*) override {}
  bool PaysPolice(Entity* police) override;
  void OnPoliceChase(Entity* police) override;
  void Update(float dt) override;
  bool SetState(int state, Entity* target) override;
  void ApplyDefaultState() override;

  // Whether the player may use the character, on its arrow.
  void UpdateArrowState();
  virtual void OrderRelax(cAIChar* ai);
  virtual void OrderAlert(cAIChar* ai);
  virtual void Accuse(Entity* target) { SetState(GENCHAR_ACUSE, target); }
  virtual Entity* ChooseAttackTarget() = 0;
  virtual bool IsAttackDone() = 0;
  // The kind's special behaviour; none unless the kind gives one.
  void SpecialStep(float dt) {
    if (specialRule_) (this->*specialRule_)(dt);
  }
  virtual void CancelSpecial(bool) {}
  virtual void OrderGetIt(cAIChar* ai, Entity* target);
  virtual void UpdateGetIt(cAIChar* ai, float dt);

  int GetDefaultState() const { return defaultState_; }
  float GetStateTimer() const { return StateTimer; }

protected:
  using ArrowRule = void (cGenCharLogic::*)(bool taken);
  using SpecialRule = void (cGenCharLogic::*)(float dt);

  // The arrow's state; `taken` when the player has taken this very
  // character's place.
  void ShowArrowState(bool taken) {
    if (arrowRule_) (this->*arrowRule_)(taken);
    else ShowBaseArrowState(taken);
  }
  // A kind's own arrow rule and special behaviour, given once by its
  // constructor. They are not virtual: every step asks for both, the kinds
  // alternate down a group, and a virtual call would change its target at
  // each member and mispredict; the kinds that keep the base rules, most of
  // them, are served by a direct call.
  template <class Kind> void SetArrowRule(void (Kind::*rule)(bool)) { arrowRule_ = static_cast<ArrowRule>(rule); }
  template <class Kind> void SetSpecialRule(void (Kind::*rule)(float)) {
    specialRule_ = static_cast<SpecialRule>(rule);
  }
  void RedrawSpecialTimer();
  void PlayDiscover();
  bool IsAlarmed() const;

  float StateTimer = 0;
  float AcuseAgainTimer = 0;
  float SpecialTime = 0;
  float SpecialTimer = 0;
  bool CanAttack = true;
  bool RandomAttack = false;
  bool IgnoresAlarm = false;
  int defaultState_ = GENCHAR_RELAX;
  int ReactionState = GENCHAR_ESCAPE;
  HeapString defaultTarget_;

private:
  // What the steps ask of the character's class, decided again only when
  // the class changes: every step of every character asks, and comparing
  // the names each time was a good part of a step.
  struct ClassFacts {
    SeenName name;
    bool unique = false;       // a class the player can take the place of
    bool bertoOrBetty = false; // its discovering depends on the user's character
  };
  const ClassFacts& FactsOf(const char* className);
  void LearnClass(const char* className);
  // Asked by the step alone, and made part of it.
  inline bool CanDiscover();
  // Whether the own character may start an attack.
  inline bool CanStartAttack();
  void ShowBaseArrowState(bool taken);
  void StepState(float dt, Entity* player, bool alarmed, bool sees);

  ArrowRule arrowRule_ = nullptr;
  SpecialRule specialRule_ = nullptr;
  ClassFacts classFacts_;
};

// A uniform draw in [0, 1] from the game's random generator.
float RandomUnit();
// An int setting of another area, found by name (null: not registered);
// `def` when missing.
int IntSetting(const GVar* var, int def);
// The energy bar and the special-action button are both enabled.
bool CharActionSwitchesOn();
