#pragma once
#include "game/logic/Logic.h"
#include "game/world/NamedEntityList.h"

#include <set>
#include <string>

class Car;
class cAIVehicle;
class Entity;
class World;

// The beat of a ship group: steps add up, and once the sum is past the
// period it goes back to 0 (the excess is dropped) and the tick runs.
struct ShipGroupTick {
  explicit ShipGroupTick(float tickPeriod) : period(tickPeriod) {}
  // Asked of every ship group at every frame: kept inline.
  bool Advance(float dt) {
    accumulated += dt;
    if (!(accumulated > period)) return false;
    accumulated = 0;
    return true;
  }
  float period;
  float accumulated = 0;
};

// What every ship-group logic shares: its world group, made at binding, its
// tick, and the walk over the members, each a ship with an AI. A member that
// is not (a walking character or an AI-less ship a script put there) is
// logged once and left out; the others go on.
class cShipGroupLogic {
public:
  static constexpr float kTickPeriod = 0.5f;

  cShipGroupLogic(const cShipGroupLogic&) = delete;
  cShipGroupLogic& operator=(const cShipGroupLogic&) = delete;

  NamedEntityList* GetList() const { return list_; }
  int Count() const { return list_ ? list_->Count() : 0; }

protected:
  explicit cShipGroupLogic(const char* groupName, float tickPeriod = kTickPeriod);
  ~cShipGroupLogic() = default;

  // Creates the group in the world; the kind then installs its handlers.
  NamedEntityList* BindList(World& world);
  // The member's AI when it is a ship with one; null (logged the first
  // time) otherwise.
  cAIVehicle* MemberAI(Entity* member);
  // Each member ship with its AI in ring order, skipping ships already
  // queued for deletion. The next member is taken before `visit` runs, so an
  // order may move the ship to another group; when a script run by `visit`
  // moved that next member away, the walk ends there rather than wander
  // into another group.
  template <class Visit> void ForEachShip(Visit visit) {
    Entity* next = list_ ? list_->GetFirst() : nullptr;
    while (Entity* member = next) {
      next = NextMember(member);
      if (IsQueued(member)) continue;
      if (cAIVehicle* ai = MemberAI(member)) visit(AsShipUnchecked(member), ai);
      if (next && !HasMember(next)) next = nullptr;
    }
  }
  // The members not queued for deletion.
  int LiveCount() const;

  ShipGroupTick tick_;

private:
  static Entity* NextMember(Entity* member);
  static bool IsQueued(const Entity* member);
  bool HasMember(const Entity* entity) const;
  static Car* AsShipUnchecked(Entity* member);

  const char* groupName_;
  NamedEntityList* list_ = nullptr;
  std::set<std::string> reported_;
};

// The logic object of a ship of a group that gives each ship one attribute.
class cShipLogic : public cLogic {
public:
  explicit cShipLogic(Entity* ship) : ship_(ship) {}
  Entity* GetShip() const { return ship_; }

private:
  Entity* ship_;
};

// The AI of a member of the named group when it is a ship with one; null
// otherwise, logged the first time for each name in `reported`.
cAIVehicle* ShipMemberAI(Entity* member, const char* groupName, std::set<std::string>& reported);
// Whether the entity is a member of that group.
bool IsInGroup(const Entity* entity, const NamedEntityList* group);
// Whether the entity's group bears exactly that name.
bool IsInGroupNamed(const Entity* entity, const char* groupName);
float DistanceSq(const Vector3& a, const Vector3& b);
// What the ship's engine model shows, safe for a ship without one (which
// is never visible, is named "" and stands at the ship's position).
bool ShipModelVisible(Car* ship);
const char* ShipEngineModelName(Car* ship);
Vector3 ShipModelPos(Car* ship);
// The ship's team, the TgType of its arrow indicator.
void SetTeam(Car* ship, int team);

// Ships and player 0 as the groups see them: a ship is a "Car".
Car* AsShip(Entity* entity);
// The ship of that name; null for an empty name or another entity.
Car* ShipByName(const char* name);
// Player 0 when he flies a ship.
Car* PlayerShip();
// Whether player 0 walks.
bool PlayerWalks();
// The AI's target or objective.
Entity* ObjectiveOf(cAIVehicle* ai);

// The member `steps` from the group's first, or null past the last.
Entity* GroupMemberAt(NamedEntityList* group, int steps);
// The index a draw r in [0, 1] picks among `count` members: the integer
// nearest to r (count - 1).
int RandomListIndex(int count, float draw);
// A random member of the group when it is a ship.
Car* RandomListMember(NamedEntityList* group);
// Makes an AI fight hard: flees and heals later, dodges longer and faster,
// aims at every distance, shoots at will from any angle.
void CombatBehaviour(cAIVehicle* ai);
// Gives the AI back the behaviour it was created with.
void RestoreBehaviour(cAIVehicle* ai);
// A ship after an entity without AI (the player's ship) follows player 0
// once he walks.
void ApplyWalkingPlayerRule(cAIVehicle* ai);
