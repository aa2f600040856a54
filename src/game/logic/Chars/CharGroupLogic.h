#pragma once
#include "game/logic/Chars/GroupByName.h"
#include "game/logic/Logic.h"

class Entity;
class NamedEntityList;
class WalkChar;
class World;

// The walking character an indoor kind's logic is made for; null (logged)
// for a missing entity or anything else.
WalkChar* WalkerForLogic(Entity* entity, const char* group);

// The creator of a kind's logic for the members of its group.
template <class Kind> cLogic* MakeWalkerLogic(Entity* entity) {
  WalkChar* walker = WalkerForLogic(entity, Kind::kGroup);
  return walker ? new Kind(walker) : nullptr;
}

// A group logic of one kind of indoor character: it owns one world group,
// whose members get the logic the creator makes, and updates their logics
// with a fixed step whenever more than that step has gone by, whatever the
// frame rate.
class cCharGroupLogic {
public:
  cCharGroupLogic(const char* group, float step, LocalLogicCreator creator);
  virtual ~cCharGroupLogic() = default;
  cCharGroupLogic(const cCharGroupLogic&) = delete;
  cCharGroupLogic& operator=(const cCharGroupLogic&) = delete;

  void Bind(World& world);
  void Update(float dt);
  // The world group (null when the world has none of that name).
  NamedEntityList* Group() { return group_.Get(); }

protected:
  // Runs after the members' logics of each step.
  virtual void AfterStep() {}
  float Step() const { return step_; }

private:
  GroupByName group_;
  float step_;
  LocalLogicCreator creator_;
  float timer_ = 0;
};
