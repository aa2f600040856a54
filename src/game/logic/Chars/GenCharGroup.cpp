#include "game/world/AlarmStatus.h"
#include "game/logic/Chars/GenCharGroup.h"

#include "game/logic/BaseLogic.h"
#include "game/logic/Chars/BankDirectorLogic.h"
#include "game/logic/Chars/BishopLogic.h"
#include "game/logic/Chars/GenCharFactory.h"
#include "game/logic/Chars/GenCharGVars.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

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
  for (Entity* member = group->GetFirst(); member;) {
    Entity* next = member->GetNextInList();
    if (cBaseLogic* logic = GetCharLogic(member)) logic->Update(step);
    member = next;
  }
}

NamedEntityList* CreateGenCharList(World& world, const char* name) {
  NamedEntityList* group = world.CreateEntityList(name);
  if (group) group->SetLocalLogicCreator(CreateGenCharLogic);
  return group;
}
