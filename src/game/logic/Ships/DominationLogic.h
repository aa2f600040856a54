#pragma once
#include "game/logic/Ships/ShipGroupLogic.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

extern GVarFloat gvMinDominDistChase;            // "MinDominDistChase"
extern GVarFloat gvMaxDominDistChase;            // "MaxDominDistChase"
extern GVarFloat gvDominMaxRangeDist;            // "DominMaxRangeDist"
extern GVarFloat gvDominMinRangeDist;            // "DominMinRangeDist"
extern GVarFloat gvDominWithinRangeDist;         // "DominWithinRangeDist"
extern GVarInt gvDominFightingFreezeCadenceShoot; // "DominFightingFreezeCadenceShoot"
extern GVarInt gvDominFightingFreezeControlAim;   // "DominFightingFreezeControlAim"
extern GVarString gvLeaderName;                   // "LeaderName"

// One side of the domination mode, on the shared zone table: each zone the
// scripts open to the side is claimed by its next idle bot, which guards it
// against the other side; bots without a zone escort a ship or patrol. The
// zone table, its count and the baton are forgotten as a side is made and
// goes.
class cDominationLogic : public cShipGroupLogic {
public:
  static constexpr int kEnemies = 0;
  static constexpr int kFriends = 1;

  virtual ~cDominationLogic();
  virtual void Bind(World& world) = 0;
  virtual void Update(float dt) = 0;
  // 0 for the enemies, 1 for the friends.
  virtual int Side() const = 0;

  void SetOpposing(const cDominationLogic* opposing) { opposing_ = opposing; }
  // One decision for one bot: `escort` is the ship it follows without a
  // zone, `extra` one more opponent besides the other side's bots.
  void Step(Car* ship, cAIVehicle* ai, Entity* escort, Entity* extra);
  // The zone the bot holds while it is claimed by the side; otherwise the
  // bot forgets it and freezes.
  Entity* CheckAssignedZone(cAIVehicle* ai);
  // The nearest of the other side's ships, or `extra` when nearer, strictly
  // within `distance` of `position`.
  Entity* NearestOpponent(const Vector3& position, Entity* extra, float distance) const;
  // Hands the dead bot's zone back to the side (claimed to open).
  Entity* ReleaseZone(const char* shipName);
  // The enemies' leader: the ship LeaderName names.
  static Car* GetLeader();
  // The zone index the ship holds, or -1.
  int AssignedZone(const char* shipName) const;

protected:
  explicit cDominationLogic(const char* groupName);
  int OpenState() const { return Side() == kEnemies ? 2 : 1; }
  int ClaimedState() const { return Side() == kEnemies ? 4 : 3; }
  // Death handler of a side: the zone goes back and the script hears of it.
  void OnBotDeath(cAbstractFile* params, cPy_Function& callback, const char* handler);

private:
  void StepAtZone(Car* ship, cAIVehicle* ai, int state, Entity* zone, Entity* extra);
  bool ClaimOpenZone(Car* ship, cAIVehicle* ai);

  // Looked up by the ship's name without making a string of it.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> assignedZones_;
  const cDominationLogic* opposing_ = nullptr;
};
