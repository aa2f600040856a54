#pragma once
#include "game/global/Maths3D.h"

#include <string>
#include <vector>

class Entity;
class World;

// The group logics of the characters and the ship groups, until each kind is
// built: binding creates the kind's world groups (so scripts find them and
// move entities into them), updating does nothing but tell the observer, and
// each police group asks the alarm to fall.
class cGroupLogicStandIn {
public:
  static constexpr int kMaxGroups = 4;
  using UpdateObserver = void (*)(const char* logicName);

  cGroupLogicStandIn(const char* logicName, const char* const* groups, int groupCount);
  void Bind(World& world);
  void Update(float dt);
  const char* Name() const { return name_; }

  // Told of every update, in order; none by default.
  static UpdateObserver observer;

private:
  const char* name_;
  const char* groups_[kMaxGroups] = {};
  int groupCount_;
};

// The police indoors; `alarmDemand` is -1, 0 or 1. Until the police
// characters exist, the orders are only kept, in the order given, as the
// order's name and the entity's name ("" for a position), the latest ones.
class cIntPoliceLogic : public cGroupLogicStandIn {
  static constexpr const char* kGroups[] = {"Sentinel", "Gear"};

public:
  struct Order {
    std::string order, entity;
    bool operator==(const Order&) const = default;
  };

  cIntPoliceLogic() : cGroupLogicStandIn("cIntPoliceLogic", kGroups, 2) {}
  void GearAttack(Entity* entity, bool clearLine);
  bool SendSentinelToAccuse(Entity* entity, bool clearLine);
  void SendSentinelToWatch(const Vector3& position);
  void SentinelAttackNPC(Entity* entity);
  // The sentinels accusing the player turn to the entity.
  void RedirectAccusation(Entity* entity);
  int alarmDemand = -1;
  // With the alarm on, forbids the player's sentinel to point.
  bool forbidsPointing = false;
  std::vector<Order> orders;

private:
  static constexpr size_t kKeptOrders = 32;
  void Keep(const char* order, Entity* entity);
};
