// The arrows come with their own work; until then an entity's arrow has no
// model, shows nothing and knows only its team.
#include "game/entities/ArrowIndicator.h"

#include "game/global/Log.h"
#include "game/entities/WithLife.h"

#include <strings.h>

namespace {

const char* const kTeamNames[] = {"red", "blue", "green", "none", "killer"};

} // namespace

GVarFloat gvArrowActiveRadius("ArrowActiveRadius", 0, 200.0f, "Indicates the radius between entities to start actions");
GVarFloat gvArrowDeactivationRadius("ArrowDeactivationRadius", 0, 400.0f,
                                    "Indicates the radius between entities to start actions");

void ArrowIndicator::SetVisible(bool) {}
void ArrowIndicator::Update() {}
void ArrowIndicator::RenderModel() {}
bool ArrowIndicator::GetSetInt(const char*, int*, bool) { return false; }
bool ArrowIndicator::GetSetFloat(const char*, double*, bool) { return false; }
bool ArrowIndicator::GetSetString(const char* name, const char** value, bool set) {
  if (!IsAttribute(name, "TgType")) return false;
  if (!set) {
    *value = TgType >= 0 && TgType < 5 ? kTeamNames[TgType] : "<unknow>";
    return true;
  }
  for (int team = 0; team < 5; ++team)
    if (strcasecmp(*value, kTeamNames[team]) == 0) {
      TgType = team;
      return true;
    }
  LogError("ERROR : '%s' invalid value for %s.TgType \n", *value, owner_->GetName());
  return false;
}
