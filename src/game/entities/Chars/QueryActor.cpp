/*
 * Makes an actor current for a scope: construction puts the query in the slot, destruction
 * restores the outer one, so queries must end in reverse order.
 */
#include "game/entities/Chars/QueryActor.h"

#include "game/entities/WalkChar.h"
#include "game/world/FX/FXBase.h"

QueryActor::QueryActor(WalkChar* actor, QueryActor*& slot) : slot_(slot), outer_(slot) {
  link_.Set(actor);
  slot_ = this;
}

QueryActor::~QueryActor() { slot_ = outer_; }

WalkChar* QueryActor::Of(QueryActor* slot) {
  Entity* e = slot ? HeldEntity(slot->link_) : nullptr;
  return e ? static_cast<WalkChar*>(e) : nullptr;
}
