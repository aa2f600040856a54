#pragma once
#include "game/global/Maths3D.h"

#include <cstdint>

class Entity;

// What a ship's script sets of its AI's behaviour.
struct VehicleBehaviour {
  float FACTOR_DAMAGE_GET_AWAY = 0;
  float FACTOR_DAMAGE_ITEM_LIFE = 0;
  float FACTOR_ITEM_AMMO = 0.25f;
  int32_t CONTROL_BOOST_GET_AWAY = 0;
  int32_t CONTROL_BOOST_ITEM_LIFE = 1;
  int32_t CONTROL_BOOST_ITEM_AMMO = 1;
  int32_t CONTROL_HOOK_RACE = 0;
  int32_t FACTOR_HOOK_MAP = 0;
  int32_t CONTROL_STRAFE_EVASION = 0;
  int32_t USE_PERC_HOOK = 0;
  int32_t USE_PERC_HOOK_GET_AWAY = 0;
};

struct VehicleControlBehaviour {
  int32_t STUPID_PATHFINDING = 0;
  int32_t CONTROL_STRAFE = 2;
  int32_t CONTROL_BRAKE = 1;
  int32_t MAX_TIME_STRAFE = 2;
  float MAX_VEL_STRAFE = 0.5f;
  int32_t CONTROL_AIM = 2;
};

struct VehicleShootBehaviour {
  int32_t CADENCE_SHOOT = 0;
  int32_t CADENCE_SHOOT_CM = 3;
  float ANG_ATTACK = 0.5f;
  float COUNTERATTACK = 1.0f;
  int32_t USE_PERC_CLOUD = 35;
  int32_t USE_PERC_SONIC = 50;
  int32_t USE_PERC_ELECTRO = 15;
};

// The orders a ship's AI takes, and the manoeuvres that carry them out.
enum VehicleState {
  FREEZE = 0,
  GO_TO = 1,
  FIGHTING = 2,
  IN_ROUTE = 3,
  TRAFFIC = 4,
  GET_AWAY_STOP = 5,
  RACE = 6,
  CHASE = 7,
  FIGHTING_FREEZE = 8,
  FIGHTING_HOOK = 9,
  FREEZE_OBJ_NOT_ACCESS = 10,
  TRAFFIC_INDOOR = 11,
  GET_AWAY = 12,
  LOST_PATH = 13,
  LOST_PATH_CHASE = 14,
  FREEZE_LOST = 15,
  FREEZE_CHANGE_STATE = 16,
  STATE_NONE = 17,
};

enum VehicleInternalState {
  STOPPED = 0,
  FINISHING_LINE = 1,
  FINISHING_LINE_WITH_SHOOT_CM = 2,
  FINISHING_LINE_DIRECT = 3,
  FINISHING_LINE_LIFE = 4,
  FINISHING_LINE_AMMO = 5,
  CHASE_SHOOTING = 6,
  CHASE_NOT_SHOOTING = 7,
  FOLLOW_THE_PATH = 8,
  FOLLOW_THE_PATH_WITH_SHOOT_CM = 9,
  ORIENT_SHOOTING = 10,
  STATE_INTERN_NONE = 11,
};

// Events the controls report to the agent.
enum VehicleEvent {
  ObjectiveNotLinked = 0,
  ObjectiveUnreachable = 1,
  ObjectiveReached = 2,
  ObjectiveDied = 3,
  ObjectiveNear = 4,
  ObjectiveFar = 5,
  ObjectiveStuck = 7,
};

// Where and how a ship moves: what a state request and a control mode
// both carry.
struct VehicleMoveArgs {
  Vector3 point{0, 0, 0};
  float radius = 0;
  bool boost = false;
  float cruise = 1.0f;
  float gain = 20.0f;
  float step = 20.0f;
  bool stopAtObjective = false;
};

// The arguments of one state request (each state reads its own).
struct VehicleRequest : VehicleMoveArgs {
  bool repos = true;
  Entity* objective = nullptr;
  float stopDistance = 0;
  float chaseNear = 0;
  float chaseFar = 0;
};

// One state request with all its arguments, kept while it waits for the
// group's gate or to be resumed after a lost path.
struct AIVehicleStateRecord {
  static constexpr int kNameSize = 131;
  int32_t state = STATE_NONE;
  int32_t internalState = STATE_INTERN_NONE;
  Vector3 goal{0, 0, 0};
  float goalRadius = 0;
  bool boost = false;
  char objectiveName[kNameSize] = "";
  Vector3 routeDirection{0, 0, 0};
  float stopDistance = 0;
  bool changeInProgress = false;
  float cruise = 1.0f;
  bool repos = false;
  float chaseNear = 0;
  float chaseFar = 0;
  bool stopAtObjective = false;
  float turnGain = 0;
  float turnStep = 0;
};
