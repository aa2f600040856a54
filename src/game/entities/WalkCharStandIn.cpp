// The walking character before its movement, controls and kinds exist: only
// what the game logic reads of it.
#include "game/entities/WalkChar.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/ai/AIChar.h"

#include <cstring>

WalkChar::WalkChar(const char* name, float x, float y, float z) : WithLife(name, x, y, z) { SetAI(new cAIChar(this)); }

cAIChar* WalkChar::GetCharAI() { return static_cast<cAIChar*>(GetAI()); }

bool WalkChar::IsType(const char* type) const {
  return (type && std::strcmp(type, "WalkChar") == 0) || WithLife::IsType(type);
}

bool WalkChar::GetSetFloat(const char* name, double* value, bool set) {
  if (std::strcmp(name, "FloorHeight") == 0) {
    if (set) FloorHeight = static_cast<float>(*value);
    else *value = FloorHeight;
    return true;
  }
  return WithLife::GetSetFloat(name, value, set);
}

const char* WalkChar::GetActiveClassName() {
  cActCtrl* ctrl = GetActCtrl();
  return ctrl && ctrl->GetClass() ? ctrl->GetClass()->GetName() : "";
}
