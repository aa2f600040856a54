#pragma once
#include "game/entities/Entity.h"
#include "game/logic/Ships/ShipGroupLogic.h"

class cAbstractFile;

extern GVarCallback gvPoliceWaveEliminated; // "PoliceWaveEliminated"
extern GVarInt gvDoResetOutPolice;          // "DoResetOutPolice"

// The police ships outdoors ("OutCop"), tied to the police alarm: while it is
// on they hunt player 0 with their sirens on; when it goes off they turn
// neutral, patrol, taunt once, and the calm wave is cleared away out of
// sight; a ship the player hits sends the alarm to full; an emptied group
// asks the scripts for the next wave.
class cExtPoliceLogic : public cShipGroupLogic {
public:
  static constexpr float kRetargetPeriod = 5.0f;
  static constexpr int kSirenSlot = 31;

  cExtPoliceLogic();
  void Bind(World& world);
  void Update(float dt);
  // 1 asks the alarm to rise, -1 to fall; read by the manager every frame.
  int alarmDemand = -1;

private:
  static void OnDamage(cAbstractFile* params);
  static void OnDeath(cAbstractFile* params);
  static void CopDamage(cAbstractFile* params, bool death);
  void Tick(bool alarm, Entity* player);
  void UpdateShip(Car* ship, cAIVehicle* ai, bool alarm, Entity* player);

  float retargetTimer_ = kRetargetPeriod;
  bool lastAlarm_ = false;
  EntityLink lastPlayer_{this};
};

// The nearest police ship, within the traffic's fight reach of the entity
// and behind the map from it, sent fighting hard against it; null when none.
Car* NearestCopFor(Entity* entity);
// Whether some police ship has the entity as its objective.
bool IsChasedByCop(Entity* entity);
// Silences a police ship's siren, or gives it back the volume and pitch the
// slot keeps stored for its sound (its first stored values).
void SetSiren(Car* ship, bool on);
