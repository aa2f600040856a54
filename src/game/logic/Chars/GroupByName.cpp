/*
 * Answers a named group from a cached pointer, null included, until ListsRevision() changes.
 */
#include "game/logic/Chars/GroupByName.h"

#include "game/world/World.h"

NamedEntityList* GroupByName::Get() {
  if (!g_World) return nullptr;
  if (revision_ != g_World->ListsRevision()) {
    list_ = g_World->GetEntityList(name_);
    revision_ = g_World->ListsRevision();
  }
  return list_;
}
