// The group logics before their kinds exist (see the header).
#include "game/logic/GroupLogicStandIns.h"

#include "game/entities/Entity.h"
#include "game/world/World.h"

cGroupLogicStandIn::UpdateObserver cGroupLogicStandIn::observer = nullptr;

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

// Only the latest orders are kept: an alarm held full indoors orders every
// frame.
void cIntPoliceLogic::Keep(const char* order, Entity* entity) {
  if (orders.size() >= kKeptOrders) orders.erase(orders.begin());
  orders.push_back({order, entity ? entity->GetName() : ""});
}

void cIntPoliceLogic::GearAttack(Entity* entity, bool) { Keep("GearAttack", entity); }

bool cIntPoliceLogic::SendSentinelToAccuse(Entity* entity, bool) {
  Keep("SendSentinelToAccuse", entity);
  return false;
}

void cIntPoliceLogic::SendSentinelToWatch(const Vector3&) { Keep("SendSentinelToWatch", nullptr); }

void cIntPoliceLogic::SentinelAttackNPC(Entity* entity) { Keep("SentinelAttackNPC", entity); }

void cIntPoliceLogic::RedirectAccusation(Entity* entity) { Keep("RedirectAccusation", entity); }
