/*
 * Keeps the running query's actor in the caller's slot and restores the outer one on destruction,
 * so nested queries must end in reverse order.
 */
#include "game/entities/Char/Type/QueryActor.h"

#include "game/entities/Char/WalkChar.h"
#include "game/world/FX/Frame/FXBase.h"

QueryActor::QueryActor(WalkChar* actor, QueryActor*& slot) : slot_(slot), outer_(slot) {
  link_.Set(actor);
  slot_ = this;
}

QueryActor::~QueryActor() { slot_ = outer_; }

WalkChar* QueryActor::Of(QueryActor* slot) {
  Entity* e = slot ? HeldEntity(slot->link_) : nullptr;
  return e ? static_cast<WalkChar*>(e) : nullptr;
}
