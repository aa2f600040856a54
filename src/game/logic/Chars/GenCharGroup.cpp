#include "game/world/AlarmStatus.h"
#include "game/logic/Chars/GenCharGroup.h"

#include "game/entities/Char/WalkChar.h"
#include "game/logic/BaseLogic.h"
#include "game/logic/Chars/BankDirectorLogic.h"
#include "game/logic/Chars/BishopLogic.h"
#include "game/logic/Chars/GenCharFactory.h"
#include "game/logic/Chars/GenCharGVars.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <algorithm>

cGenCharGroup::cGenCharGroup() {
  for (GVarInt* v : {&gvGenCharAttackActive, &gvBishopAttackOnAlarm, &gvBankDirectorAgressive}) v->value = v->def;
}

void cGenCharGroup::Bind(World& world) {
  for (const char* group : {"Bishop", "PoliceSmall", "GenChars"}) CreateGenCharList(world, group);
  messengers_.Init(world);
}

void cGenCharGroup::Update(float dt) {
  talkTurns = 0;
  timer_ += dt;
  if (timer_ <= kStep) return;
  timer_ = 0;
  alarmDemand = -1;
  for (const char* group : {"GenChars", "PoliceSmall", "Bishop"}) UpdateMemberLogics(group, kStep);
  messengers_.Update(kStep);
}

void UpdateMemberLogics(const char* name, float step) {
  NamedEntityList* group = g_World ? g_World->GetEntityList(name) : nullptr;
  if (!group) return;
  // The newest member first. A step that regroups members (a script callback)
  // goes on with the member that was next, wherever that now stands.
  const std::vector<NamedEntityList::MemberLogic>& members = group->MemberLogics();
  for (std::size_t i = members.size(); i > 0;) {
    const NamedEntityList::MemberLogic m = members[--i];
    if (!m.logic || (m.logic->GetParent() != m.member && !m.member->IsType("WalkChar"))) continue;
    Entity* next = i > 0 ? members[i - 1].member : nullptr;
    const unsigned revision = group->Revision();
    m.logic->Update(step);
    if (group->Revision() == revision || !next) continue;
    auto at = std::find_if(members.begin(), members.end(), [next](const auto& n) { return n.member == next; });
    if (at == members.end()) return;
    i = static_cast<std::size_t>(at - members.begin()) + 1;
  }
}

NamedEntityList* CreateGenCharList(World& world, const char* name) {
  NamedEntityList* group = world.CreateEntityList(name);
  if (group) group->SetLocalLogicCreator(CreateGenCharLogic);
  return group;
}
