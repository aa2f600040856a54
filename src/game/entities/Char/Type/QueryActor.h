#pragma once
#include "game/entities/Entity.h"

class WalkChar;

// The character a kind's world query runs for. Its per-entity steps read it
// here instead of receiving it; it is held through an entity link, so a
// step that deletes the character ends the rest of the query's work on it.
class QueryActor {
public:
  QueryActor(WalkChar* actor, QueryActor*& slot);
  ~QueryActor();
  QueryActor(const QueryActor&) = delete;
  QueryActor& operator=(const QueryActor&) = delete;

  // The actor of the query running in `slot`, or null (none running, or the
  // actor deleted meanwhile).
  static WalkChar* Of(QueryActor* slot);

private:
  EntityLink link_{this};
  QueryActor*& slot_;
  QueryActor* outer_;
};
