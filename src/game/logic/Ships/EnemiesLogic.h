#pragma once
#include "game/logic/Ships/ShipGroupLogic.h"

class cAbstractFile;

// The hostile ships of the outdoor world: asleep until the player is first
// seen in a ship, then every half second kept on the player, spread over
// the "Friends" ships, or sent after the player on foot.
class cEnemiesLogic : public cShipGroupLogic {
public:
  cEnemiesLogic();
  void Bind(World& world);
  void Update(float dt);
  void Engage(Entity* player);
  bool IgnoresFriends() const { return ignoreFriends_; }
  void SetIgnoreFriends(bool on) { ignoreFriends_ = on; }
  bool IsEngaged() const { return engaged_; }

  // The handler of the groups whose ships' damage and death are left to the
  // scripts.
  static void IgnoreEvent(cAbstractFile* params);

private:
  bool ignoreFriends_ = false;
  bool engaged_ = false;
};

// An "Enemies" ship's attribute IgnoreFriends, the group-wide flag: a value
// above 0 sets it.
class cEnemyShipLogic : public cShipLogic {
public:
  using cShipLogic::cShipLogic;
  bool GetSetInt(const char* name, int* value, bool set) override;
};
