// The world keeps only its clock until entities, pools and the rest exist.
#include "game/world/World.h"

World* g_World = nullptr;

World::World() = default;
World::~World() = default;
void World::BindGroupLogics() {}
void World::Clear() {}
void World::Update(float dt) {
  if (dt > 0) time_ += static_cast<double>(dt) * timeSpeed_;
}

float GetWorldTimeSpeed() { return g_World ? g_World->GetTimeSpeed() : 1.0f; }

GVarInt gvSplitScreen("SplitScreen", 0, 0, "Is split Screen");
GVarString gvServerMapList("ServerMapList", GVF_SAVE | GVF_CMDLINE | GVF_8, "[]", "List of maps to play the game.");
