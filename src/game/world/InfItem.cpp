/*
 * Keeps separate lists of life and ammunition pick-ups and lets a caller walk each one. A walk
 * starts with a first call, which sets the caller's iterator, and goes on with next calls until
 * null. The position lives in that iterator, so walks do not disturb one another.
 */
#include "game/world/InfItem.h"

#include "game/global/Log.h"

#include <cstring>

namespace {

using List = CDList<InfItemRecord>;

const InfItemRecord* First(List& list, cInfItem::Iterator* it) {
  *it = list.Root;
  return *it ? &(*it)->value : nullptr;
}

const InfItemRecord* Next(List& list, cInfItem::Iterator* it) {
  if (!*it) return nullptr;
  *it = (*it)->next;
  // The list is a ring: coming back to Root ends the walk. The iterator is then null, and further
  // calls keep returning null.
  if (*it == list.Root) *it = nullptr;
  return *it ? &(*it)->value : nullptr;
}

int Add(List& list, const InfItemRecord& item) {
  // Restores the list's own cursor, so adding an item leaves it where it was.
  List::Node* cursor = list.Act;
  list.AddFirst(item);
  list.Act = cursor;
  return list.Count();
}

} // namespace

cInfItem::~cInfItem() {
  while (miss_.Root) miss_.RemoveFirst();
  while (ener_.Root) ener_.RemoveFirst();
  while (part_.Root) part_.RemoveFirst();
  while (life_.Root) life_.RemoveFirst();
}

int cInfItem::AddLife(const InfItemRecord& item) { return Add(life_, item); }
const InfItemRecord* cInfItem::GetFirstLife(Iterator* it) { return First(life_, it); }
const InfItemRecord* cInfItem::GetNextLife(Iterator* it) { return Next(life_, it); }

CDList<InfItemRecord>* cInfItem::AmmoList(int kind) {
  switch (kind) {
  case kPart:
    return &part_;
  case kMiss:
    return &miss_;
  case kEner:
    return &ener_;
  default:
    LogError("ERROR : ammo kind %d is none of 0 (Part), 1 (Miss), 2 (Ener)\n", kind);
    return nullptr;
  }
}

int cInfItem::AddAmmo(int kind, const InfItemRecord& item) {
  List* list = AmmoList(kind);
  return list ? Add(*list, item) : 0;
}

const InfItemRecord* cInfItem::GetFirstAmmo(int kind, Iterator* it) {
  List* list = AmmoList(kind);
  *it = nullptr;
  return list ? First(*list, it) : nullptr;
}

const InfItemRecord* cInfItem::GetNextAmmo(int kind, Iterator* it) {
  List* list = AmmoList(kind);
  return list ? Next(*list, it) : nullptr;
}

int cInfItem::AmmoKindOf(const char* name) {
  // The index is returned as the kind, so the order must match AmmoKind.
  static const char* const kNames[kAmmoKinds] = {"Part", "Miss", "Ener"};
  for (int kind = 0; kind < kAmmoKinds; ++kind)
    if (std::strcmp(name, kNames[kind]) == 0) return kind;
  return -1;
}
