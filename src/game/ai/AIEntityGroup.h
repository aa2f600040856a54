#pragma once
#include "game/ai/AIGlobals.h"
#include "game/entities/Entity.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

class Entity;

extern GVarFloat gvTimeBetwChangeStateAI; // "TimeBetwChangeStateAI"
extern GVarFloat gvMinTimeReposAI;        // "MinTimeReposAI"
extern GVarInt gvShowStopShipAI;          // "ShowStopShipAI"

// What the agents of one kind share: a list of up to 20 entities (the
// race's ships for the vehicle group) and the state-change gate, a timer
// that spaces the agents' state changes by `TimeBetwChangeStateAI`.
class cAIEntityGroup : public AIOwnedObject {
public:
  static constexpr int kMaxEntities = 20;
  cAIEntityGroup();
  ~cAIEntityGroup() override = default;
  virtual void ClearEnemies();
  // False for a null entity or a full list.
  virtual bool AddEnemy(Entity* e);
  // Null for an index outside the list, or an entity that has gone.
  virtual Entity* GetEnemy(int i);
  virtual int GetEnemyCount() { return count; }
  virtual bool CanChangeState() { return gateTimer >= gvTimeBetwChangeStateAI.value; }
  virtual void ResetTimer() { gateTimer = 0; }
  virtual void OpenGate() { gateTimer = gvTimeBetwChangeStateAI.value; }
  virtual void AddTime(float dt) { gateTimer += dt; }

private:
  // Weak: a listed ship a script deletes leaves its place empty.
  struct EnemySlot {
    EntityLink link{this};
  };
  EnemySlot entities[kMaxEntities];
  int count = 0;
  float gateTimer;
};

// The level's ship group: the stopped-ship counters, the pace of ship
// repositioning and the positions of the elevator and metro doors.
class cAIVehicleGroup : public cAIEntityGroup {
public:
  static constexpr int kMaxDoors = 10;
  cAIVehicleGroup();
  virtual bool CanRepos();
  virtual void MarkRepos();
  // With `ShowStopShipAI` set: the stopped-ship counters on the screen.
  virtual void DebugPrint();
  virtual bool IsNearDoor(const Vector3& pos, float radius);
  // Reads the door dummies; those past the tenth are left out.
  virtual void FindDoors();
  int GetDoorCount() const { return doorCount; }

  int stoppedShips = 0;
  int stoppedHeavy = 0;
  int stoppedMedium = 0;
  int stoppedLight = 0;
  int stoppedInRoute = 0;

private:
  Vector3 doors[kMaxDoors];
  int doorCount = 0;
  float lastReposTime = 0;
};
