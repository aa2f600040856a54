/*
 * Gives a group of characters its logics: WalkerForLogic lets only walking characters through,
 * Bind hands the creator to the world's list, and Update steps the members.
 */
#include "game/logic/Chars/CharGroupLogic.h"

#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/logic/Chars/GenCharGroup.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

WalkChar* WalkerForLogic(Entity* entity, const char* group) {
  if (entity && entity->IsType("WalkChar")) return static_cast<WalkChar*>(entity);
  LogError("ERROR: '%s' joined the group '%s' but is not a walking character: it gets no logic\n",
           entity ? entity->GetName() : "", group);
  return nullptr;
}

cCharGroupLogic::cCharGroupLogic(const char* group, float step, LocalLogicCreator creator)
    : group_(group), step_(step), creator_(creator) {}

void cCharGroupLogic::Bind(World& world) {
  if (NamedEntityList* list = world.CreateEntityList(group_.Name())) list->SetLocalLogicCreator(creator_);
}

void cCharGroupLogic::Update(float dt) {
  timer_ += dt;
  // The excess is dropped and members get step_: with a step of 1.4 and frames of 0.5, the third
  // frame reaches 1.5 but counts as 1.4.
  if (timer_ <= step_) return;
  timer_ = 0;
  NamedEntityList* list = Group();
  if (!list || list->Count() == 0) return;
  UpdateMemberLogics(list, step_);
  AfterStep();
}
