#pragma once
#include "game/ai/AIAgent.h"
#include "game/ai/Vehicle/AIVehicleTypes.h"
#include "game/global/Countdown.h"
#include "game/global/GVar.h"

#include <memory>
#include <string>

class Car;
class cAIVehicleControl;
class cAIVehicleShootControl;
class cAIVehicleGroup;

extern GVarInt gvDepthPathRouteOutDoorAI; // "DepthPathRouteOutDoorAI"
extern GVarFloat gvMaxDistReposAI;        // "MaxDistReposAI"
extern GVarFloat gvMinDistReposAI;        // "MinDistReposAI"
extern GVarFloat gvMaxDistReposNotVisAI;  // "MaxDistReposNotVisAI"
extern GVarFloat gvMinDistReposNotVisAI;  // "MinDistReposNotVisAI"
extern GVarFloat gvTimeDamageAI;          // "TimeDamageAI"
extern GVarFloat gvMinDistChaseAI;        // "MinDistChaseAI"
extern GVarFloat gvMaxDistChaseAI;        // "MaxDistChaseAI"
extern GVarFloat gvMaxDistAroundReposAI;  // "MaxDistAroundReposAI"
extern GVarFloat gvMaxDistReposStopAI;    // "MaxDistReposStopAI"
extern GVarFloat gvMinDistReposStopAI;    // "MinDistReposStopAI"
extern GVarFloat gvDistNotGetAwayAI;      // "DistNotGetAwayAI"
extern GVarFloat gvDistGetAwayBoostAI;    // "DistGetAwayBoostAI"
extern GVarFloat gvMaxDistElevatorAI;     // "MaxDistElevatorAI"
extern GVarFloat gvMinDistChaseElevatorAI; // "MinDistChaseElevatorAI"
extern GVarFloat gvMaxDistChaseElevatorAI; // "MaxDistChaseElevatorAI"
extern GVarFloat gvRadiusObjectiveTraffic;       // "RADIUS_OBJECTIVE_TRAFFIC"
extern GVarFloat gvRadiusObjectiveTrafficInDoor; // "RADIUS_OBJECTIVE_TRAFFIC_INDOOR"
extern GVarFloat gvVelReposBackAI;        // "VelReposBackAI"
extern GVarFloat gvVelReposStopAI;        // "VelReposStopAI"
extern GVarFloat gvVelTrafficLightRotAI;  // "VelTrafficLightRotAI"

// The AI of a ship that no user flies. Scripts and group logics give it
// orders (a state with its arguments); the agent turns an order into a
// manoeuvre (an internal state) that sets the modes of its steering and
// shooting controls, reacts to the events the controls report, and changes
// state by itself when its objective goes or its path is lost. Orders to
// many ships are spaced by the ship group's gate: an order that finds the
// gate closed waits, the ship standing still meanwhile.
class cAIVehicle : public cAIAgent {
public:
  // The hook run when a GO_TO goal is reached instead of freezing.
  using GoToHook = bool (*)(cAIVehicle* agent);

  cAIVehicle(Car* ship, const VehicleBehaviour* behaviour, const VehicleControlBehaviour* control,
             const VehicleShootBehaviour* shoot);
  ~cAIVehicle() override;

  // Whether the three records lie in their ranges; each value outside its
  // range is logged with the ship's name.
  static bool CheckBehaviours(const char* shipName, const VehicleBehaviour& b, const VehicleControlBehaviour& c,
                              const VehicleShootBehaviour& s);

  void Update(float dt) override;
  void UpdateTime(float dt) override;
  void DrawDebug() override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool OnEvent(int event) override;
  bool IsMoving() override;

  void SetDriftAllowed(bool on);
  void SetGoToHook(GoToHook hook) { goalHook = hook; }
  GoToHook GetGoToHook() const { return goalHook; }
  VehicleBehaviour* GetVehicleBehaviour() { return &behaviour; }
  const VehicleBehaviour& GetDefaultVehicleBehaviour() const { return defaultBehaviour; }
  VehicleControlBehaviour* GetControlBehaviour();
  VehicleShootBehaviour* GetShootBehaviour();
  // Takes copies of the three records (already checked).
  void SetBehaviours(const VehicleBehaviour& b, const VehicleControlBehaviour& c, const VehicleShootBehaviour& s);
  void UpdateAimFlag();
  // The steering control takes over its behaviour record after a change.
  void ApplyControlBehaviour();

  // A request: takes effect now, or waits for the group's gate. The result
  // is false when the state's entry refused it.
  bool SetState(int state, const VehicleRequest& request = VehicleRequest());
  // The same with the gate opened first (the agent's own reactions).
  bool ForceState(int state, const VehicleRequest& request = VehicleRequest());
  bool ApplyStateRecord(const AIVehicleStateRecord& record);
  void SaveStateRecord(AIVehicleStateRecord& record);
  static const char* StateName(int state);
  static const char* InternalStateName(int internalState);
  // The state a script sees: GET_AWAY (also when lost from it) shows as
  // FIGHTING.
  int GetState() const;
  // States 4 and 11 as a script sees them: the traffic states.
  bool IsInTraffic() const override;
  int GetCurrentState() const { return state; }
  int GetPrevState() const { return prevState; }
  int GetInternalState() const { return internalState; }
  const AIVehicleStateRecord& GetPendingRequest() const { return pending; }
  bool IsDirect() const;
  Car* GetShip() const { return ship; }
  cAIVehicleControl* GetControl() const { return control.get(); }
  cAIVehicleShootControl* GetShootControl() const { return shoot.get(); }
  void RefreshWeapons();
  int GetLifeReference() const { return lifeReference; }
  void SetTurnParams(float gain, float step);
  // Runs the state's per-frame work; false when it changed state.
  bool UpdateState();
  // The nearest life item that is available, or null.
  Entity* GetNearestItemLife();
  bool CheckObjective();
  void GetReposDistances(float* min, float* max) const;
  int GetTrafficTrackType() const { return trafficTrackType; }
  // The level lacks a path graph: the ship stays put.
  void OnGraphMissing(const char* what);

  // Traffic and repositioning (their own file).
  void ChooseTrafficTrackType();
  // The turn gain and step of a track's cruise speed.
  void SetTrafficSpeed(float speed);
  float GetTurnGain() const { return turnGain; }
  float GetTurnStep() const { return turnStep; }
  int GetTrafficPoint() const { return trafficPoint; }
  // Puts the ship on a traffic track near player 0's camera: in view
  // between the first two distances, out of view between the next two.
  bool PlaceOnTrafficNearCamera(Vector3& out, float minIn, float maxIn, float minOut, float maxOut, float around);
  // Puts the ship of an indoor level on the point of a track that the
  // indoor traffic chose; false when the place is occupied.
  bool ReposTrafficInDoorPoint(int type, const Vector3& position, int track, int point);
  bool StartTrafficInDoor(int track);
  bool NeedsReposition();
  // Onto the path graph near the camera, roaming (IN_ROUTE).
  bool ReposNearCamera();
  float GetTrafficTrackRadius() const;
  int GetWaitingHold() const { return waitingHold; }

  // Tactics (their own file).
  bool IsPointNear(const Vector3& point) const;
  bool IsPointAhead(const Vector3& point) const;
  bool IsEntityAhead(Entity* e) const;
  bool CanHookEntity(Entity* e) const;
  bool FindHookPoint(Vector3& out);
  bool HookMapControl(int restoreShoot, int restoreCM);
  Entity* NearestLifeItem(float* distance, std::string* name, Entity* exclude);
  Entity* NearestAmmoItem(int type, float* distance, std::string* name, Entity* exclude);
  Entity* ChooseAmmoItem(float* distance, std::string* name, Entity* exclude, float rangeDistance);
  Entity* FindLifeItem(Entity* exclude);
  Entity* FindAmmoItem(Entity* exclude, float rangeDistance);
  int GetHookPurpose() const { return hookPurpose; }
  bool IsSeekingLife() const { return seekingLife; }
  const std::string& GetLifeItemName() const { return lifeItemName; }

protected:
  static bool IsDeferrableState(int state);
  bool ChangeState(int state, const VehicleRequest& request);
  bool RunEntry(int state, bool allowed, const VehicleRequest& request);
  bool EnterWithObjective(int state, bool allowed, const VehicleRequest& request, bool warning);
  void StoreRequest(const VehicleRequest& request);
  void SetInternalState(int internal, const VehicleRequest& args = VehicleRequest(),
                        const Vector3& direction = Vector3{0, 0, 0}, bool routeFlag = false);
  void CountStopped(int from, int to);
  cAIVehicleGroup* Group() const;
  bool GroupGateOpen() const;
  bool ShipRadiusValid();
  bool FreeSphere();

  void UpdatePeriodic();
  void CheckReposition();
  // Indoors: the ship has flown out of every sector of the level while the
  // camera stands in one.
  bool OutsideTheSectors() const;
  // Keeps the order at hand for when the ship is back on the path graph, and
  // flies back to the graph (or stops lost when it sees none of it).
  void BecomeLost();
  void TickState();
  void TickItems();
  void TickAmmo();
  void FrameLostPath();
  void TickLostPath();
  Vector3 AwayFromObjective();
  Vector3 ShipForward() const;

  bool OnEventDefault(int event);
  bool OnEventGoTo(int event);
  bool OnEventInRoute(int event);
  bool OnEventGetAway(int event, bool stop);
  bool OnEventFighting(int event);
  bool OnEventChase(int event);
  bool OnEventLostPath(int event);
  // Back to chasing the objective (shooting or not) at the ship's own
  // chase distances.
  void ChaseAgain(int internal);

  // Tactics (their own file): items, flight from damage, hooks and races.
  void TickFighting();
  void TickFightingHook();
  void TickGetAway();
  void TickGetAwayStop();
  void ItemsFighting();
  void ItemsChase();
  void ItemsInRoute();
  void ItemsGetAway();
  void ItemsGetAwayStop();
  void AmmoFighting();
  void FrameHookTravel();
  void FrameRace();

  // Traffic (its own file).
  bool EnterTraffic(bool allowed);
  bool OnEventTraffic(int event);
  bool OnEventTrafficInDoor(int event);
  bool FlyToNextTrackPoint(bool indoor);
  void CheckReposInRoute();
  void CheckReposStateTraffic();
  void CheckReposFreeze();
  void CheckReposTrafficInDoor();
  bool GetRandomPosObjectiveTraffic(Vector3& out, const Vector3& point, int track, int index);
  bool GetNextPosObjectiveTraffic(Vector3& out, const Vector3& point, int track, int index);
  void StartTrafficLeg(const Vector3& trackPoint, float radius, bool setActive);
  void ReposOnTrafficFromCamera(const char* where);
  void StopTraffic();
  bool IsLightOnMixedTrack() const;
  // The ship's place in its track's density count and in the indoor
  // traffic's registry: both are given back when the ship goes.
  void CountOnTrack(int track);
  void ReleaseTrack();
  float SphereRadius() const;

  // Tactics helpers.
  bool StartHookManoeuvre(int purpose);
  bool ItemTaken(const std::string& name) const;
  bool LifeDetour();
  void LifeTripOver(int resumeState);
  void ResumeAfterLife(int resumeState);
  bool IsDamaged() const;
  bool ObjectiveWeak() const;
  bool Within(float distance) const;
  void ResumeRacing();

  AIVehicleStateRecord pending;
  GoToHook goalHook = nullptr;
  cCountdown lostPathTick{0.2f};
  cCountdown reposTick{0.5f};
  cCountdown tacticsTick{0.2f};
  Car* ship;
  std::unique_ptr<cAIVehicleControl> control;
  std::unique_ptr<cAIVehicleShootControl> shoot;
  int state = STATE_NONE;
  int prevState = STATE_NONE;
  int internalState = STATE_INTERN_NONE;
  bool boost = false;
  int lifeReference;
  float damageTimer = 0;
  VehicleBehaviour behaviour;
  VehicleBehaviour defaultBehaviour;
  AIVehicleStateRecord saved;
  int trafficTrack = -1;
  int trafficPoint = -1;
  bool placedBehind = false;
  Vector3 trackOffset{0, 0, 0};
  float stopDistance = 0;
  float reposDistances[4];
  float turnGain = 0, turnStep = 0;
  float cruise = 0;
  float chaseNear, chaseFar;
  int trafficTrackType = 5;
  bool stopAtObjective = false;
  float hookTimer = 0;
  int countedTrack = -1;
  bool registeredInDoor = false;
  Vector3 offsetPosition{0, 0, 0};
  Vector3 placement{0, 0, 0};
  int hookDirection = 0;
  int hookPurpose = 0;
  int savedAim = 0;
  bool seekingLife = false;
  // Items are kept by name and looked up again on every use: a taken or
  // deleted item is never reached through an old pointer.
  std::string lifeItemName;
  int lifeAtChoice = 0;
  bool seekingAmmo = false;
  std::string ammoItemName;
  std::string ammoNames[3];
  float ammoDistances[3] = {};
  float ammoAtChoice = 0;
  float ammoAtLastChoice = 0;
  int ammoSearchRange = 3;
};

// The ship's agent, or null.
cAIVehicle* VehicleAI(Entity* ship);
