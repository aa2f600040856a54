// The character AI before characters move: it records the orders it gets.
#include "game/ai/AIChar.h"

#include <cstring>

CharRepositionHookFn CharRepositionHook = nullptr;

void cAIChar::SetState(int state, ...) {
  state_ = state;
  orders_.push_back(state);
}

bool cAIChar::GetSetInt(const char* name, int* value, bool set) {
  if (std::strcmp(name, "State") != 0 || set) return false;
  *value = state_;
  return true;
}
