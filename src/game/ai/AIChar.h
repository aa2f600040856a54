#pragma once
#include "game/ai/AI.h"

#include <vector>

class Entity;
class WalkChar;

// States of the character AI, as the game logic orders them.
enum AICharState {
  STATIC_CHAR = 0,
  IN_ROUTE_CHAR = 1,
  PATROL_ZONE_CHAR = 2,
  CHASE_WITH_ACTION_CHAR = 3,
  CHASE_WITHOUT_ACTION_CHAR = 4,
  GO_TO_CHAR = 5,
  GET_AWAY_CHAR = 6,
  ORIENT_DINAMIC_OBJECTIVE_CHAR = 7,
  ORIENT_DINAMIC_OBJECTIVE_WITH_ACTION_CHAR = 8,
  STATIC_CHANGE_STATE_CHAR = 15,
};

// Called by the character AI after it has repositioned a character (none by
// default); true means handled.
using CharRepositionHookFn = bool (*)(Entity* character);
extern CharRepositionHookFn CharRepositionHook;

// The AI of a walking character until its movement exists: it takes each
// state order (with that state's arguments, which it does not read yet),
// keeps the state, and keeps the orders in the order given.
class cAIChar : public cAI {
public:
  explicit cAIChar(Entity* owner) : cAI(owner), owner_(owner) {}
  void SetState(int state, ...);
  int GetState() const { return state_; }
  const std::vector<int>& Orders() const { return orders_; }
  Entity* GetOwner() const { return owner_; }

  void Update(float) override {}
  void UpdateTime(float) override {}
  bool GetSetInt(const char* name, int* value, bool set) override;

private:
  Entity* owner_;
  int state_ = STATIC_CHAR;
  std::vector<int> orders_;
};

// The AI of a walking character of the action class named `className`,
// constructed with the character and its parameter.
cAIChar* CreateKindAI(WalkChar* character, const char* className, int* parameters);
