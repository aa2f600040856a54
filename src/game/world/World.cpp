#include "game/world/World.h"

#include "game/entities/Entity.h"
#include "game/global/SaveVars.h"
#include "game/sound/SndInterface.h"
#include "game/world/EntityFactory.h"

#include <cstdio>

World* g_World = nullptr;

World::World() {
  entityList_.InitHead(this);
  deletionQueue_.InitHead(this);
  SaveVarCreate("Player.NumLives", "99");
}

World::~World() { Clear(); }

void World::BindGroupLogics() {}

void World::Clear() {
  scheduled_.Clear();
  while (Entity* e = GetFirstEntity()) DestroyEntity(e);
}

void World::Update(float dt) {
  if (!(dt > 0)) return;
  if (clock_.GetSpeed() > 0) clock_.Update(dt);
  else SilenceAllSounds();
  scheduled_.RunDue(clock_.GetTime());
  for (Entity* e = GetFirstEntity(); e; e = e->GetNextInSlot()) {
    if (e->IsActive()) e->Update();
    else e->UpdateInactive();
  }
  DeleteQueued();
}

Entity* World::CreateEntity(const char* name, float x, float y, float z, const char* type) {
  if (!IsValidEntityName(name)) return nullptr;
  return MakeEntityOfType(type, name, x, y, z);
}

Entity* World::FindEntity(const char* name) const {
  if (!name || !*name) return nullptr;
  return entityTable_.Find(name);
}

Entity* World::GetFirstEntity() const { return static_cast<Entity*>(entityList_.First()); }

int World::CountEntities() const {
  int n = 0;
  for (Entity* e = GetFirstEntity(); e; e = e->GetNextInSlot()) ++n;
  return n;
}

void World::AdoptEntity(Entity* entity, const char* requested, HeapString& name) {
  name.Assign(requested);
  while (entityTable_.Find(name.Str())) name.Format("%s%i", requested, nameCounter_++);
  entityTable_.Add(name.Str(), entity, true);
  Nto1Link::Link(entityList_, entity->worldNode);
}

void World::DestroyEntity(Entity* entity) {
  entityTable_.Delete(entity->GetName());
  delete entity;
}

void World::DeleteQueued() {
  while (Nto1Link* node = deletionQueue_.next != &deletionQueue_ ? deletionQueue_.next : nullptr)
    DestroyEntity(static_cast<Entity*>(node->node));
}

float GetWorldTimeSpeed() { return g_World ? g_World->GetTimeSpeed() : 1.0f; }

GVarInt gvSplitScreen("SplitScreen", 0, 0, "Is split Screen");
GVarString gvServerMapList("ServerMapList", GVF_SAVE | GVF_CMDLINE | GVF_8, "[]", "List of maps to play the game.");
