#pragma once
#include "game/global/HashTable.h"
#include "game/global/Nto1Links.h"
#include "game/global/Timer.h"
#include "game/world/AlarmStatus.h"
#include "game/world/CollisionGrid.h"
#include "game/world/InfItem.h"
#include "game/world/MapElement.h"
#include "game/world/MapFloors.h"
#include "game/world/MoneyCounter.h"
#include "game/world/ScheduledFunctions.h"
#include "game/world/WeaponTables.h"
#include "game/world/WorldGVars.h"
#include "game/world/WorldLogic.h"

#include <memory>
#include <vector>

class Entity;
class HeapString;
class NamedEntityList;
class ObjPool;
class cLogicManager;
class cPy_Function;

// The world of the running level. It owns every entity (by unique name, in
// one list newest first), the deletion queue, the named entity lists, the
// scheduled calls, the map floors, the collision grid, the world clock and
// the logic members, and updates them all in one fixed order each frame.
class World {
public:
  static constexpr int kEntityBuckets = 457;
  static constexpr int kListBuckets = 31;
  static constexpr int kPlayers = 4;
  static constexpr int kCamNameSize = 128;

  World();
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void BindGroupLogics();
  // Empties the level: calls, cameras, entities and lists go; the world stays.
  void Clear();
  void Update(float dt);

  cTimer& Clock() { return clock_; }
  float GetTimeSpeed() const { return clock_.GetSpeed(); }
  float GetTime() const { return clock_.GetTime(); }
  ScheduledFunctions& Scheduled() { return scheduled_; }
  cAlarmStatus& Alarm() { return alarm_; }
  cMoneyCounter& Money() { return money_; }
  // The level's game logic (defined with it, in game/logic/Manager).
  cLogicManager& Logic();
  // The pick-ups the AI may fetch, as the scripts list them.
  cInfItem& InfoItems() { return infoItems_; }
  CollisionGrid& Grid() { return grid_; }
  const MapFloors& Floors() const { return floors_; }
  MapElements& Elements() { return elements_; }
  // The level's weapon and ammo definitions, made by its scripts.
  WeaponTables& Weapons() { return weapons_; }

  // The entity factory: a type named ignoring case, or null for another name.
  Entity* CreateEntity(const char* name, float x, float y, float z, const char* type);
  // Exact, case-sensitive lookup; null for an empty or unknown name.
  Entity* FindEntity(const char* name) const;
  Entity* GetFirstEntity() const;
  int CountEntities() const;

  // The entities the local players 0..3 control, rebuilt every update.
  Entity* GetPlayer(int player) const { return player >= 0 && player < kPlayers ? players_[player] : nullptr; }
  void ClearPlayers();

  // Makes the camera entity of that name the player's camera: 0 done, 1 a
  // player outside 0..3, 2 a name that is no camera; "" leaves none.
  int SetCam(int player, const char* name);
  // The player's camera name; "" for none or a player outside 0..3.
  const char* GetCamName(int player) const;
  // The smallest squared distance from the point to a player camera; the
  // largest float when no player has one.
  float MinCamDistSq(const Vector3& point) const;
  // Where the player's camera was last seen (set only while it is the
  // player's camera).
  void SetPlayerCamPos(int player, const Vector3& p) { camPos_[player] = p; }
  const Vector3& GetPlayerCamPos(int player) const { return camPos_[player]; }
  int GetSplitScreenPlayer() const { return splitPlayer_; }

  // Queries of the entities through the collision grid; masks are the bits of
  // the collision-mask letters. The ignore list applies to the next
  // TestLine or TestSphere.
  bool TestLine(Entity* asker, int mask, const Vector3& from, const Vector3& to, Vector3& out, Entity** hit, bool quick);
  bool TestSphere(Entity* asker, int mask, const Vector3& centre, float radius, Entity** hit, bool quick,
                  const Vector3* end);
  // Calls visit(entity, data) for each entity of the mask within the sphere
  // (and in sight of its centre, unless geometry is ignored), after the walk;
  // false when it called none. SphereQuery passes each one's name to a
  // script callback.
  bool SphereVisit(int mask, const Vector3& centre, float radius, bool ignoreGeometry, void (*visit)(Entity*, void*),
                   void* data);
  bool SphereQuery(int mask, const Vector3& centre, float radius, cPy_Function& callback, bool ignoreGeometry);
  bool SphereCall(int mask, const Vector3& centre, float radius, const char* function, bool ignoreGeometry);
  bool LineQuery(int mask, const Vector3& from, const Vector3& to, float radius, cPy_Function& callback);
  bool LineCall(int mask, const Vector3& from, const Vector3& to, float radius, const char* function);
  void AddQueryIgnore(Entity* entity);
  bool IsQueryIgnored(const Entity* entity) const;
  // Set by the queries: a sphere hit only answers (no collision response).
  bool IsQuickQuery() const { return quickQuery_; }

  // Effect pools by name (the model file of their objects): GetObjPool
  // makes a missing one; RemoveObjPool answers whether the name had one and
  // lets its cached model go; ShowObjPools draws their overlay from (x, y).
  ObjPool* GetObjPool(const char* name);
  ObjPool* FindObjPool(const char* name) const;
  bool RemoveObjPool(const char* name);
  void ShowObjPools(float x, float y) const;
  ObjPool* GetFirstObjPool() const { return pools_; }

  // Named entity lists. A second list of a used name is returned but not
  // kept by name; the world still deletes it.
  NamedEntityList* CreateEntityList(const char* name);
  NamedEntityList* GetEntityList(const char* name) const;
  void DeleteEntityLists();
  // Changes whenever a list is made or the lists go, and differs between
  // worlds: a lookup by name made at one revision holds while it lasts.
  unsigned ListsRevision() const { return listsRevision_; }
  void DeleteObjPools();

  // Player input events (escape, mission, chat) reach the callback GVars only
  // while this is set; the full-screen console clears it while open.
  bool playerEvents = true;

  // Called by the entity constructor: settles a unique name (the requested
  // one, or that name and the name counter), enters it in the table and puts
  // the entity at the front of the world list.
  void AdoptEntity(Entity* entity, const char* requested, HeapString& name);
  Nto1Link& DeletionQueue() { return deletionQueue_; }
  // Takes a local logic or an AI object that its entity let go of while the
  // object may be running (a script regrouped the entity, or turned its AI
  // off, from one of the object's callbacks); it is deleted at the next
  // point of the update where none runs.
  template <class T> void Retire(T* object) {
    if (object) retired_.push_back({object, [](void* p) { delete static_cast<T*>(p); }});
  }

protected:
  // Rebuilt by every update from the entities' players.
  Entity* players_[kPlayers] = {};

private:
  // Empties the ignore list; false, the answer of a query that meets nothing.
  bool ForgetIgnored();

  void ResetLevelSettings();
  void DestroyEntity(Entity* entity);
  void DeleteQueued();
  void DeleteRetired();
  void RebuildPlayers();
  void UpdateListeners(float step);
  void DispatchPlayerEvents();
  void UseSplitScreenCamera();

  CHashTable3<Entity> entityTable_{kEntityBuckets, true};
  Nto1Link entityList_;
  Nto1Link deletionQueue_;
  int nameCounter_ = 0;
  ScheduledFunctions scheduled_;
  int splitPlayer_ = 0;
  char camName_[kPlayers][kCamNameSize] = {};
  Vector3 camPos_[kPlayers] = {};
  bool quickQuery_ = false;
  Entity* ignore_[kPlayers] = {};
  CHashTable3<NamedEntityList> listTable_{kListBuckets, true};
  std::vector<NamedEntityList*> lists_;
  unsigned listsRevision_;
  ObjPool* pools_ = nullptr;
  cTimer clock_;
  MapFloors floors_;
  MapElements elements_;
  WeaponTables weapons_;
  CollisionGrid grid_;
  cAlarmStatus alarm_;
  cMoneyCounter money_;
  cInfItem infoItems_;
  std::unique_ptr<WorldLogic> logic_;
  struct RetiredObject {
    void* object;
    void (*destroy)(void*);
  };
  std::vector<RetiredObject> retired_;
  // Entities found by a query whose callbacks run after the walk; a stack, so
  // that a callback may start a query of its own.
  std::vector<Entity*> found_;
};

extern World* g_World;

// The world clock's speed, or 1 when no world exists.
float GetWorldTimeSpeed();
// Difficulty of an off-line single-view game (GameSkill 0 or 2).
bool IsEasyMode();
bool IsHardMode();
// The local player (0..3) who controls an active ship or walking character,
// or -1.
int PlayerUserIndex(Entity* entity);
