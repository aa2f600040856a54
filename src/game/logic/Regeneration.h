#pragma once
#include "game/global/GVar.h"
#include "game/pyinterface/PyFunction.h"

class Entity;
class WithLife;

extern GVarFloat gvRegenerationStartTime;     // "RegenerationStartTime"
extern GVarFloat gvRegenerationTimeRate;      // "RegenerationTimeRate"
extern GVarFloat gvRegenerationCharStartTime; // "RegenerationCharStartTime"
extern GVarFloat gvRegenerationCharTimeRate;  // "RegenerationCharTimeRate"
extern GVarString gvRegenerationItem;         // "RegenerationItem"
extern GVarInt gvLifeToLaunchCallback;        // "LifeToLaunchCallback"
extern GVarCallback gvLifeReachedCallback;    // "LifeReachedCallback"

// Life regeneration off-line in a single view: player 0 regains life once it
// has not been hurt for a while, and one ship chosen by script regenerates on
// its own curve, calling back when its life crosses a threshold.
class cRegeneration {
public:
  static constexpr int kNameSize = 128;

  cRegeneration();
  ~cRegeneration();
  cRegeneration(const cRegeneration&) = delete;
  cRegeneration& operator=(const cRegeneration&) = delete;

  void Update(float step);
  void UpdateShip(float step);
  // Speeds in life points per second; ignored unless the entity has life.
  void SetShipToRegenerate(Entity* entity, float startSpeed, float endSpeed);
  // Whether the player's life was the same at the last look.
  bool IsUnchanged() const { return unchanged_; }

private:
  struct ScriptedShip {
    char name[kNameSize];
    float timer;
    float startInterval;
    float endInterval;
    int lastLife;
  };

  // Player 0 when it has life; null without one (or, logged, when it has none).
  static WithLife* PlayerWithLife();

  ScriptedShip* ship_ = nullptr;
  float timer_;
  bool unchanged_ = false;
  int lastLife_;
};
