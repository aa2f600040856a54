#pragma once
#include "game/global/HashTable.h"
#include "game/global/Nto1Links.h"
#include "game/global/Timer.h"
#include "game/world/ScheduledFunctions.h"

class Entity;
class HeapString;

// The world of the running level: its entities by name and in one list, the
// deletion queue, the world clock and the scheduled script calls. Pools, grid,
// lists, cameras and logic come with the rest of the world subsystem.
class World {
public:
  static constexpr int kEntityBuckets = 457;

  World();
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void BindGroupLogics();
  // Deletes every entity and drops the scheduled calls; the world stays.
  void Clear();
  void Update(float dt);

  cTimer& Clock() { return clock_; }
  float GetTimeSpeed() const { return clock_.GetSpeed(); }
  float GetTime() const { return clock_.GetTime(); }
  ScheduledFunctions& Scheduled() { return scheduled_; }

  // Makes an entity of a type named ignoring case; null for a type the world
  // cannot make.
  Entity* CreateEntity(const char* name, float x, float y, float z, const char* type);
  // Exact, case-sensitive lookup; null for an empty or unknown name.
  Entity* FindEntity(const char* name) const;
  Entity* GetFirstEntity() const;
  int CountEntities() const;

  // Called by the entity constructor: settles a unique name (the requested
  // one, or that name and the name counter), enters it in the table and puts
  // the entity at the front of the world list.
  void AdoptEntity(Entity* entity, const char* requested, HeapString& name);
  Nto1Link& DeletionQueue() { return deletionQueue_; }

private:
  void DestroyEntity(Entity* entity);
  void DeleteQueued();

  CHashTable3<Entity> entityTable_{kEntityBuckets, true};
  Nto1Link entityList_;
  Nto1Link deletionQueue_;
  int nameCounter_ = 0;
  cTimer clock_;
  ScheduledFunctions scheduled_;
};

extern World* g_World;

// The world clock's speed, or 1 when no world exists.
float GetWorldTimeSpeed();

#include "game/global/GVar.h"
extern GVarInt gvSplitScreen;      // "SplitScreen"
extern GVarString gvServerMapList; // "ServerMapList"
