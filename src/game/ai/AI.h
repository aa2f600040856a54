#pragma once

#include "game/entities/AIUpdateScope.h"
#include "game/global/Countdown.h"
#include "game/global/GVar.h"

class Entity;

extern GVarInt gvShowAI;     // "ShowAI": the HUD's debug pass draws the AI
extern GVarInt gvNotShootAI; // "NotShootAI"
extern GVarInt gvShowPathAI; // "ShowPathAI"

// The AI object an entity may own: the entity updates it with its fixed
// steps (and with its local step while inactive) and hands it the
// attributes whose names begin with "AI_" (without the prefix). The root
// counts the time in the agent's state and the one-update state-changed flag.
class cAI {
public:
  // A null entity is refused: logged, and the program ends.
  explicit cAI(Entity* entity);
  virtual ~cAI() = default;
  virtual void Update(float dt);
  // The update of an inactive entity: no waiting time, no stuck check.
  virtual void UpdateTime(float dt);
  virtual void DrawDebug() {}
  virtual bool StateChanged() { return stateChanged; }
  // Whether the entity may be seen from player 0's camera (true when it
  // cannot be told).
  virtual bool InViewSector();
  // Whether it drives its entity as background traffic.
  virtual bool IsInTraffic() const { return false; }
  virtual bool GetSetInt(const char*, int*, bool) { return false; }
  virtual bool GetSetFloat(const char*, double*, bool) { return false; }
  virtual bool GetSetString(const char*, const char**, bool) { return false; }
  virtual bool GetSetVector(const char*, double*, double*, double*, bool) { return false; }
  virtual void DebugPrint(const char* text);

  Entity* GetEntity() const { return entity; }
  float GetTimeInState() const { return timeInState; }
  float GetWaitingTime() const { return waitingTime; }

protected:
  bool started = false;
  Entity* entity;
  float dt = 0;
  cCountdown periodic{0.5f};
  bool changeInProgress = false;
  int relaxCounter = 0;
  bool stateChanged = false;
  float timeInState = 0;
  float waitingTime = 0;
  int waitingHold = 0;
};

// Advances the state-change gates of the AI groups that exist.
void AdvanceAIGroupTimers(float step);
