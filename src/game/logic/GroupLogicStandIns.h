#pragma once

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

// Defines a stand-in kind with its name and its groups.
#define OLVEX_GROUP_LOGIC_STAND_IN(Kind, ...)                                                                          \
  class Kind : public cGroupLogicStandIn {                                                                             \
    static constexpr const char* kGroups[] = {__VA_ARGS__};                                                            \
                                                                                                                       \
  public:                                                                                                              \
    Kind() : cGroupLogicStandIn(#Kind, kGroups, sizeof(kGroups) / sizeof(kGroups[0])) {}                               \
  };

OLVEX_GROUP_LOGIC_STAND_IN(cNurseGroup, "Nurse")
OLVEX_GROUP_LOGIC_STAND_IN(cGateKeeperGroup, "GateKeeper")
