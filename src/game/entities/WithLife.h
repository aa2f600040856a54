#pragma once
#include "game/actions/ShipPartsAnim.h"
#include "game/entities/More/ArrowIndicator.h"
#include "game/entities/Obj.h"
#include "game/entities/Primitive.h"
#include "game/entities/WeaponHitQueue.h"

#include <vector>

class NamedEntityList;
class cActCtrl;
class cAction;

extern GVarInt gvStdMaxLife;             // "StdMaxLife"
extern GVarCallback gvOnGeneralDamage;   // "OnGeneralDamage"

// An object that can be hurt and die: life points with damage and death
// callbacks (to itself, to the general damage callback and to its named
// list), burning, mass, an action controller that animates it by action
// class, two more sets of sound slots ("sdd", and "sdl" for the loops that
// burning and owners keep alive), an arrow, a weapon-hit queue and a
// collision sphere. Ships, walking characters and missiles are built on it.
class WithLife : public Obj {
public:
  static constexpr int kDescriptorSize = 192;
  // The "sdl" slot of the fire's loop sound.
  static constexpr int kFireLoopSlot = 4;

  WithLife(const char* name, float x, float y, float z);
  ~WithLife() override;

  void Update() override;
  void UpdateInactive() override;
  const char* GetType() const override { return "WithLife"; }
  bool IsType(const char* type) const override;
  // Filed in the collision grid at every position change.
  void SetPos(const Vector3& p) override;
  void SetActive(bool on) override;
  bool TestLine(const Vector3& from, Vector3& end) override;
  bool TestSphere(Entity* asker, const Vector3& centre, float radius, const Vector3* end) override;
  // A new model also gets the animations of the action class.
  void SetModel(const char* file, float sx, float sy, float sz, int flag) override;
  void SetFX(const char* name) override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;
  void Step(float step) override;
  int GetPretransformChan() override;
  void GetSoundPos(Vector3& out) override;
  float GetRadius() override { return sphere_.GetRadius(); }
  void RenderModel() override;

  // Compares the life with the last check's: a drop calls the damage
  // callbacks, and a drop to 0 or below the death callbacks (life held at 0).
  virtual void UpdateLife();
  virtual void ResetSelection() {}
  virtual void OnDeath();
  virtual void OnDamage(int amount);
  // A mass that is no positive number (a script's) would stop the program or
  // spread through the physics: refused with a logged error, false.
  virtual bool SetMass(float mass);
  // The action of that name in the controller's class; null without one.
  virtual cAction* GetAction(const char* name);
  virtual cActCtrl* GetActCtrl() { return actCtrl_; }
  // Binds the entity to the action class of that name (the empty name only
  // drops the current controller). A class that is missing, or that has no
  // playable default action, leaves the entity without controller.
  virtual void SetActCtrl(const char* className);
  virtual bool IsUnderEMI() { return false; }
  // The flight state that a ship class's parts are animated from; other
  // entities have only their roll.
  virtual void GetFlightAnimState(FlightAnimState& out);

  void SetPyromaniac(Entity* entity) { pyromaniac_.Set(entity); }
  // Keeps "sdl" loop slot `slot` requested for `duration` seconds.
  void FadeLoopSound(float duration, int slot);

  Primitive& Sphere() { return sphere_; }
  WeaponHitQueue& HitQueue() { return hitQueue_; }
  // The "sdd" sound slots of impacts.
  SndInterface& DamageSounds() { return damageSounds_; }
  ArrowIndicator& Arrow() { return arrow_; }

  int Life;
  int PrevLife;
  float Mass = 100;
  bool Invulnerable = false;
  // Set by the character logics while the ship carries a mission data pack.
  bool CarrierFlag = false;
  float FireAtenuationFactor = 0;
  float FireDelayTime = 0;
  float FireRemainTime = 0;
  int HeadAnimIndex = 0;
  // Whether the HUD's last line test saw the entity from the player's eye.
  bool inSight = false;

protected:
  // Runs `own`, then the handler of the entity's named list, with (name,
  // attacker) and the amount when given.
  void NotifyLifeCallbacks(cPy_Function& own, cPy_Function NamedEntityList::*listHandler, const int* amount);
  void Burn(float step);
  void StepLoopSounds(float step);
  // Drops the controller: deleted now, or retired while its own callbacks
  // run and deleted at the next update.
  void DropActCtrl();
  void DeleteRetiredCtrls();

  // What every frame's update reads comes first.
  float fireTimer_ = 0;
  cActCtrl* actCtrl_ = nullptr;
  std::vector<cActCtrl*> retiredCtrls_;
  SndInterface damageSounds_{1};
  SndInterface loopSounds_{1};
  ArrowIndicator arrow_{this};
  Primitive sphere_{this};
  EntityLink pyromaniac_{this};
  cPy_Function OnDeathFunc;
  cPy_Function OnDamageFunc;
  WeaponHitQueue hitQueue_{this};
  HeapString headModel_;
  char descriptor_[kDescriptorSize] = "";
};
