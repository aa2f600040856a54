#pragma once
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Char/WalkCharControl.h"
#include "game/entities/WithLife.h"

class cAIChar;
class cAction;

extern GVarFloat gvEnergyRechargeTime;    // "EnergyRechargeTime"
extern GVarInt gvEnergyBarActive;         // "EnergyBarActive"
extern GVarFloat gvCharProcessReduction;  // "CharProcessReduction"
extern GVarFloat gvCharGrav;              // "CharGrav"
extern GVarFloat gvCharUsrPushSpeed;      // "CharUsrPushSpeed"
extern GVarFloat gvFallSoundVel;          // "FallSoundVel"
extern GVarFloat gvSndLoopCharNPCMul;     // "SndLoopCharNPCMul"
extern GVarFloat gvAbortSelectDistance;   // "AbortSelectDistance"
extern GVarFloat gvTimeToAbortSelectChar; // "TimeToAbortSelectChar"

// The walking character: the player's body when a user drives it, every
// other character otherwise. Its kind is the action class it acts as; it
// turns its view from its control, stands on the floor or falls, walks by
// the root motion of its gaits, collides with the map and pushes other
// characters, plays its relax, turn and fall actions and loop sounds, spends
// and recharges an energy bar, and picks what it may use in front of it.
// Steps every 1/60 s under a user, else every 0.05 s easing to 0.1 s while
// unseen and far from every camera.
class WalkChar : public WithLife {
public:
  static constexpr float kAIStep = 0.05f;
  static constexpr float kFarStep = 0.1f;
  static constexpr float kUserStep = 1.0f / 60.0f;
  static constexpr float kDefaultFloorDist = 128;
  static constexpr float kMaxSpeed = 14000;

  WalkChar(const char* name, float x, float y, float z);
  ~WalkChar() override;

  void Update() override;
  const char* GetType() const override { return "WalkChar"; }
  bool IsType(const char* type) const override;
  void SetActive(bool on) override;
  void OnCollide(Entity* other, const Vector3& point, const Vector3& normal) override;
  void SetModel(const char* file, float sx, float sy, float sz, int flag) override;
  void SetFX(const char* name) override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;
  void Step(float dt) override;
  void UpdateModelTransform() override;
  void GetModelAng(Vector3& out) override { out = displayViewAng; }
  void GetHeadingAng(Vector3& out) override { out = Vector3{displayViewAng.x, headingYaw, displayViewAng.z}; }
  void SetAng(const Vector3& a) override;
  void SetVel(const Vector3& v) override;
  void GetCamView(Vector3& position, Vector3& viewAngles) override;
  float GetRadius() override;
  void ResetSelection() override;

  // The kind AI: made from the active class's name (on), or deleted.
  virtual void WalkCharCreateKindAI(bool on, int* parameters);
  virtual void UpdateSelection(float dt);
  virtual void TurnAndLook(float dt);
  virtual void UpdateBodyTurnAnim(float dt);
  virtual void UpdateFloorAndFall(float dt);
  virtual void UpdateSlideVelocity(float dt);
  virtual void UpdateWalkAnim(float dt);
  virtual void UpdateActionInput(float dt);
  virtual void UpdateFlyMovement(float dt);
  virtual void UpdateFlySound(float dt);
  virtual void UpdateWalkSound(float dt);
  virtual void SetViewAng(const Vector3& angles);
  virtual void SetYModelDisp(float value);

  // Users.
  int GetUserIndex() const override { return userIndex; }
  void SetUserIndex(int index);
  bool IsUser() const { return userIndex >= 0 && userIndex < 4; }
  float GetStepPeriod() const { return stepClock ? stepClock->period : kAIStep; }

  // Movement.
  void MoveCharacter(float dt);
  void SetFalling(bool on);
  void UpdateStrafeMode(float dt);
  bool RequestPush(const Vector3& v);
  void ApplyPush(float dt);
  void SetViewPos(const Vector3& point);

  // Animation names.
  bool IsWalkAction() const;
  bool IsStrafeAction() const;
  bool IsBackOrWalkAction() const;
  void PlayWalkAction(const char* initName, const char* name, const char* endName);
  // "RelaxAlarm" when the class has it and the alarm is raised, else "Relax".
  const char* RelaxName() const;

  // Energy: u 0 full, 1 empty, below 0 extra batteries.
  bool CanPossess(bool checkClass);
  int GetBatteryCount() const;
  float GetBatteryCharge() const;
  void UpdateEnergyBar(float dt);

  cAIChar* GetCharAI();
  // The name of the action class it acts as; "" without one.
  virtual const char* GetActiveClassName();
  WalkCharControl& Control() { return control; }
  const Vector3& GetViewAng() const { return viewAng; }
  bool IsFalling() const { return isFalling; }
  // The velocity of the last falling step (what the landing hit with).
  const Vector3& GetFallVelocity() const { return fallVelocity; }
  bool IsWalking() const { return isWalking; }
  bool IsStrafeMode() const { return strafeMode; }
  Entity* GetSelectedEntity() const { return SelectedEntity.Get(); }
  // Links the selection to the entity; null unlinks it.
  void SelectEntity(Entity* entity) { entity ? SelectedEntity.Set(entity) : SelectedEntity.Unlink(); }
  Entity* GetAutoSelectedEntity() const { return AutoSelectedEntity.Get(); }
  Entity* GetCollideEntity() const { return CollideEntity.Get(); }

  // Where the character's origin stands above its floor point.
  float FloorDist = kDefaultFloorDist;
  float TimeToExtraRelax;
  float SlidingAndFallingTime = 0;
  float DisplAng = 0;
  bool DisableControl = false;
  float YModelDisp = 0;
  float EnergyUsed = 0;
  float EnergyBarDecr = 0.2f;
  float EnergyBarConstantDecr = 0;
  int Money = 0;
  int MoneyReward = 0;
  bool AutoSelect = false;

protected:
  void SetStepPeriod(float period);
  void EaseStepPeriod(float dt);
  void UpdateDamageFlash(float dt);
  void ApplyClassCamera();
  void ReportFastMove(float speed, const Vector3& old, float dt);
  void CollideWithEntities(const Vector3& old);
  void SlideAgainstMap(const Vector3& old, float dt);
  void PlayTurn();
  void UpdateRelax(float dt, float d, bool turnAllowed);
  void AutoFace(float dt);
  bool TurnAllowed() const;
  bool OwnInt(const char* name, int* value, bool set);
  bool OwnFloat(const char* name, double* value, bool set);
  bool OwnString(const char* name, const char** value, bool set);

  EntityLink CollideEntity{this};
  float prevMoveLenSq = 1000;
  float headingYaw = 0;
  int cameraNode = -1;
  SphereCollisionCache collisionCache{};
  int userIndex = -1;
  Vector3 viewAng{0, 0, 0};
  Vector3 viewAngVel{0, 0, 0};
  Vector3 prevViewAng{0, 0, 0};
  Vector3 displayViewAng{0, 0, 0};
  bool isFalling = false;
  bool isWalking = false;
  // The walk animation state.
  float walkLevel = 0, walkDirection = 0, minWalkTime = 0, inputLevel = 0;
  Vector3 fallVelocity{0, 0, 0};
  cAction* endAction = nullptr;
  cPy_Function OnEnergyBarFull;
  float damageFlashTime = 0;
  bool strafeMode = true;
  float strafeBlend = 1;
  bool pushed = false;
  Vector3 pushVelocity{0, 0, 0};
  WalkCharControl control;
  EntityLink SelectedEntity{this};
  EntityLink AutoSelectedEntity{this};
  cPy_Function OutSelectFunc;
  cPy_Function AbortSelectFunc;
  float abortSelectTime = 0;
  int optionSnapshot = 0;
  // The walking loop sound's blend between its first and last values.
  float loopSoundBlend = 0;
  bool floorDistLogged = false;
};

// The priority of the action on the body channel (0 without one).
int BodyPriority(WalkChar* character);
