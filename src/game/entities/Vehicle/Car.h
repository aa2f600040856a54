#pragma once
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Vehicle/VehicleCannon.h"
#include "game/entities/Vehicle/VehicleControl.h"
#include "game/entities/Vehicle/VehicleEffects.h"
#include "game/entities/Vehicle/VehicleMotors.h"
#include "game/entities/Vehicle/VehicleTargetList.h"
#include "game/entities/Vehicle/VehicleTraffic.h"
#include "game/entities/Vehicle/WeaponManager.h"
#include "game/entities/WithLife.h"

#include <memory>

class EmbeddedFXVehicle;
struct VehicleBehaviour;
struct VehicleControlBehaviour;
struct VehicleShootBehaviour;
class VehicleNetState;

extern GVarFloat gvAmorPieceWeight;        // "AmorPieceWeight"
extern GVarFloat gvMotorDownFactor;        // "MotorDownFactor"
extern GVarInt gvFreeSpaceMagnet;          // "FreeSpaceMagnet"
extern GVarFloat gvFreeSpaceMagnetLoRadius; // "FreeSpaceMagnetLoRadius"
extern GVarFloat gvFreeSpaceMagnetHiRadius; // "FreeSpaceMagnetHiRadius"
extern GVarFloat gvFreeSpaceMagnetAccel;   // "FreeSpaceMagnetAccel"
extern GVarFloat gvFreeSpaceMagnetCenterX, gvFreeSpaceMagnetCenterY, gvFreeSpaceMagnetCenterZ;
extern GVarFloat gvVehicleCrashAccLo, gvVehicleCrashAccMed, gvVehicleCrashAccHi, gvVehicleCrashAccHev;
extern GVarFloat gvVehicleCrashMinTime;    // "VehicleCrashMinTime"
extern GVarString gvShipPathFmt;           // "ShipPathFmt"

// x within [-1, 1]; beyond it grows with the square root, continuous at 1.
float InputCurve(float x);

// A flying ship: a life-bearing object with a flight model (thrust, boost,
// atmosphere ceiling, free-space magnet, speed caps, turning and roll), map
// slide and elastic contact with other ships, crash sounds, and the parts
// that turn a user's input into control, aim the guns and keep its targets.
// It steps at 20 Hz, or at 60 Hz while a local user flies it.
class Car : public WithLife {
public:
  static constexpr float kAIStep = 0.05f;
  static constexpr float kUserStep = 1.0f / 60.0f;
  static constexpr float kMaxSetSpeed = 42000;
  static constexpr float kMaxSpeed = 28000;
  static constexpr int kModelNameSize = 32;
  static constexpr int kPilotAnims = 5;

  Car(const char* name, float x, float y, float z);
  ~Car() override;

  void Update() override;
  void UpdateInactive() override;
  void UpdateModelTransform() override;
  void RenderModel() override;
  void SetRenderEffect(int effect) override;
  void SetRenderEffectParam(int index, float value) override;
  const char* GetType() const override { return "Car"; }
  bool IsType(const char* type) const override;
  void SetActive(bool on) override;
  void OnCollide(Entity* other, const Vector3& point, const Vector3& normal) override;
  void SetModel(const char* file, float sx, float sy, float sz, int byName) override;
  // "EmbeddedFX" gives the ship a new embedded effect of its own.
  void SetFX(const char* name) override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;
  void Step(float dt) override;
  void SetVel(const Vector3& v) override;
  float GetRadius() override { return WRadius; }
  bool SetMass(float mass) override;
  bool IsUnderEMI() override { return EMICounter > 0; }

  void SetUserIndex(int index);
  int GetUserIndex() const override { return UsrControl; }
  // Creates the ship's AI agent from the three behaviour records (nothing
  // when it has one), or with false deletes it.
  void EnableAI(bool enable, const VehicleBehaviour* behaviour, const VehicleControlBehaviour* control,
                const VehicleShootBehaviour* shoot);
  bool GetLaunchTaunts() const { return LaunchTaunts; }
  // A replicated ship is stopped when its server says so.
  bool IsStopped() const;

  // Flight.
  void UpdateTrust();
  void Move(float dt);
  void Fly(float dt);
  void ResolveMove(const Vector3& from, float dt);
  void ApplyPush(float dt);
  void StartBoost();
  void MeasureCrash();
  void PlayCrash(const Vector3& deceleration, float strength);
  void AvoidCrash();
  void UpdateStopTimer(float dt);
  void UpdateEMI(float dt);
  void UpdateMotorDown(float dt);
  void UpdateBoostWait(float dt) { BoostWait = BoostWait - dt > 0 ? BoostWait - dt : 0; }

  // Network play: the movement the ship's role in a network game chooses
  // (its own flight off-line), and the corrections a server forces on the
  // client that flies the ship.
  void MoveForRole(float dt);
  void MoveNetUser(float dt);
  void MoveNetServer(float dt);
  void MoveNetRemote(float dt);
  void SetForceVel(bool on);
  void SetForceAll(bool on);
  // Whether this ship stands for one that a network server replicates.
  bool IsNetShip() const;
  void WriteNetData(float distanceSq, cAbstractFile* stream, int flag) override;
  void ReadNetData(cAbstractFile* stream, int flag) override;
  // On the server, a client's ship is seen from where its client looks.
  void GetCamView(Vector3& position, Vector3& viewAngles) override;
  // The state of the ship a user flies in network play: made when missing.
  VehicleNetState* GetNetState();
  void DropNetState();
  VehicleNetState* GetUserNetState() const { return userNetState_.get(); }
  // The replication record (none off-line).
  VehicleNetState* GetVehicleNetState() const;
  // After a contact with another ship in a network game: a client leaves
  // both velocities to the server and holds its own corrections back; the
  // server forces the velocities onto the clients.
  void NoteNetContact(Car& other, const Vector3& ownBefore, const Vector3& otherBefore);

  // The pilot at the model's dummy "DC_Player_01"; only pilot 0 exists.
  bool SetPilot(int index, const char* name, float sx, float sy, float sz);
  const char* GetPilotName(int index) const;
  // Adds pilot animation 0..4 ("Left", "Right", "Go", "Back", "Relax").
  bool AddPilotAnim(int index, int animation);
  // Poses the pilot from the ship's roll and acceleration, or idles.
  bool AnimatePilot(int index, float dt);
  // The pilot dummy's world position and angles; false without one.
  bool GetPilotTransform(int index, Vector3* position, Vector3* angles);
  void ShowPilot(bool show);
  CEngModel& PilotModel() { return pilotModel_; }

  // Presentation: the smoothing of the shown values, once per frame.
  void UpdateFxState(float dt);
  void UpdateEngineSounds(float dt);
  // The scripted move is set and has reached its end.
  bool IsParked();
  VehicleMotors& Motors() { return motors_; }
  VehicleEffects& Effects() { return effects_; }
  // The ship's embedded effect, or null without a model.
  EmbeddedFXVehicle* VehicleFX();
  // The ship fades in over a second where it was put.
  void StartAppearEffect();

  VehicleControl& Control() { return control_; }
  VehicleTraffic& Traffic() { return traffic_; }
  VehicleCannon& Cannon() { return cannon_; }
  VehicleTargetList& Targets() { return targets_; }
  cWeaponManager& Weapons() { return weapons_; }
  float GetStepPeriod() const { return stepClock ? stepClock->period : kAIStep; }
  // The own clock's time of the last attack (far past when never attacked).
  float LastAttackTime() { return HitQueue().GetAttackTime(); }
  float StepTime() const { return stepTime_; }
  const char* GetModelName() const { return Model; }
  const Vector3& GetVelocity() const { return velocity; }
  // The team of the ship's arrow (0 red .. 4 killer).
  int GetTeam() { return Arrow().TgType; }

  float FxPhase;
  bool LaunchTaunts = true;
  SphereCollisionCache collisionCache{};
  int UsrControl = -1;
  float WRadius = 150;
  float Trust = 0, LatTrust = 0, VertTrust = 0;
  float TargetRoll = 0;
  float Speed = 0;
  float PushTime = 0;
  Vector3 PushForce{0, 0, 0};
  float TrustTime = 0.5f;
  float FrwTrust = 0, BackTrust = 0, StrTrust = 0;
  float BoostWait = 0;
  float BoostTime = 10;
  float MaxSpeed = 0, Fric = 0;
  float Style = 2800, Engine = 2800;
  float AcMass = 0;
  float FxEngineTime = 0.5f, FxBoostEngineTime = 0.25f, BoostFxLevel = 0;
  // The smoothed presentation values.
  float FxStrafe = 0, FxThrust = 0, FxSpeed = 0;
  float FxAtmosphere = 1, FxPresence = 0;
  Vector3 FxAng{0, 0, 0}, FxAngVel{0, 0, 0}, FxLocalVel{0, 0, 0}, FxLocalAcc{0, 0, 0};
  // Set while the ship draws itself outside the world pass.
  bool RenderingFlag = false;
  float VerticalBalance = 1;
  char Model[kModelNameSize] = "";
  float EMICounter = 0;
  float MotorDCnt = 0;
  bool BoostDeact = false;
  float StopTimer = 0;
  float lastMeasureTime = 0, lastSpeed = 0;
  Vector3 lastVelocity{0, 0, 0}, lastDeceleration{0, 0, 0};
  float CrashMeasure = 0;
  float LastContactTime = -1e9f;
  bool FixedModel = false;
  int MinLife = 100, MaxLife = 150;
  bool isInit = false;
  int Money = 0;
  // The name of the player flying the ship in a network game.
  char PlayerName[192] = "";

private:
  void SetStepPeriod(float period);
  bool OwnInt(const char* name, int* value, bool set);
  bool OwnFloat(const char* name, double* value, bool set);
  bool PilotString(const char* name, const char** value, bool set);
  bool PilotVector(const char* name, double* x, double* y, double* z);
  void PlacePilot(bool enable, float dt);
  void UpdateUserCamera();

  VehicleControl control_;
  VehicleTraffic traffic_;
  cWeaponManager weapons_{this};
  VehicleTargetList targets_{this};
  VehicleCannon cannon_{this};
  // The sum of the fixed steps run: the clock of contacts and crashes.
  float stepTime_ = 0;
  int pilotDummy_ = -1;
  char pilotName_[kModelNameSize] = "";
  int pilotAnims_[kPilotAnims] = {-1, -1, -1, -1, -1};
  float pilotAnimLengths_[kPilotAnims] = {};
  CEngModel pilotModel_;
  VehicleMotors motors_;
  VehicleEffects effects_;
  std::unique_ptr<VehicleNetState> userNetState_;
};
