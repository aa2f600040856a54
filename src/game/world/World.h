#pragma once

// The world of the running level. Entities, pools, grid and logic come with
// the world subsystem; for now it keeps its clock.
class World {
public:
  World();
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void BindGroupLogics();
  void Clear();
  void Update(float dt);
  float GetTimeSpeed() const { return timeSpeed_; }
  double GetTime() const { return time_; }

private:
  double time_ = 0;
  float timeSpeed_ = 1.0f;
};

extern World* g_World;

// The world clock's speed, or 1 when no world exists.
float GetWorldTimeSpeed();

#include "game/global/GVar.h"
extern GVarInt gvSplitScreen;      // "SplitScreen"
extern GVarString gvServerMapList; // "ServerMapList"
