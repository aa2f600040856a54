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
  for (GroupByName& group : groups_) UpdateMemberLogics(group.Get(), kStep);
  messengers_.Update(kStep);
}

void UpdateMemberLogics(NamedEntityList* group, float step) {
  if (!group) return;
  // The newest member first, each at most once: a step may regroup members
  // (a script callback), and the walk goes on with the member that was next,
  // or when that has gone, with the one after the member that stepped (it
  // ends when both have gone).
  const std::vector<NamedEntityList::MemberLogic>& members = group->MemberLogics();
  auto place = [&members](const Entity* e) { // 1 for the first, 0 for none
    auto at = std::find_if(members.begin(), members.end(), [e](const auto& m) { return m.member == e; });
    return at == members.end() ? std::size_t{0} : static_cast<std::size_t>(at - members.begin()) + 1;
  };
  for (std::size_t i = members.size(); i > 0;) {
    const NamedEntityList::MemberLogic m = members[--i];
    if (!m.logic || (m.logic->GetParent() != m.member && !m.member->IsType("WalkChar"))) continue;
    const Entity* next = i > 0 ? members[i - 1].member : nullptr;
    // The members' objects lie far apart and a step begins with its own:
    // those of the member after next are fetched while this one steps.
    if (i >= 2) {
      __builtin_prefetch(members[i - 2].logic);
      __builtin_prefetch(members[i - 2].member);
    }
    const unsigned revision = group->Revision();
    m.logic->Update(step);
    if (group->Revision() == revision || !next) continue;
    if (const std::size_t at = place(next)) i = at;
    else if (const std::size_t own = place(m.member)) i = own - 1;
    else return;
  }
}

NamedEntityList* CreateGenCharList(World& world, const char* name) {
  NamedEntityList* group = world.CreateEntityList(name);
  if (group) group->SetLocalLogicCreator(CreateGenCharLogic);
  return group;
}
