// The group logics before their kinds exist (see the header).
#include "game/logic/GroupLogicStandIns.h"

#include "game/world/World.h"

cGroupLogicStandIn::UpdateObserver cGroupLogicStandIn::observer = nullptr;

// Null names are skipped and at most kMaxGroups are kept. The strings are not copied, so they must
// outlive the object.
cGroupLogicStandIn::cGroupLogicStandIn(const char* logicName, const char* const* groups, int groupCount)
    : name_(logicName), groupCount_(0) {
  for (int i = 0; i < groupCount && groupCount_ < kMaxGroups; ++i)
    if (groups[i]) groups_[groupCount_++] = groups[i];
}

void cGroupLogicStandIn::Bind(World& world) {
  for (int i = 0; i < groupCount_; ++i) world.CreateEntityList(groups_[i]);
}

void cGroupLogicStandIn::Update(float) {
  if (observer) observer(name_);
}
