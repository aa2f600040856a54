/*
 * Owns the action classes of a level and the script module's pointers to its current class and
 * action. Classes are added and deleted by name, and deletion is refused while controllers still
 * count themselves in refCount. Whichever way a class goes, the script pointers into it are
 * cleared first.
 */
#include "game/actions/ActClassList.h"

#include "game/actions/ActClass.h"
#include "game/global/Log.h"

cActClassList* ActClassList = nullptr;
cActClass* AuxActClass = nullptr;
cAction* AuxAction = nullptr;

namespace {

// The script module may not keep a class, or an action of it, that goes.
void ForgetCurrent(const cActClass* goes) {
  if (AuxActClass == goes) AuxActClass = nullptr;
  // Asks the action for its class, so this must run before the class is deleted along with its
  // actions.
  if (AuxAction && AuxAction->GetClass() == goes) AuxAction = nullptr;
}

} // namespace

cActClassList::~cActClassList() {
  // Takes the first entry afresh each round, because deleting an entry would invalidate a walk
  // through the table.
  while (HashEntry3<cActClass>* entry = classes_.GetFirst()) {
    cActClass* cls = entry->data;
    CheckText(cls != nullptr, "data!=NULL");
    ForgetCurrent(cls);
    CheckText(classes_.Delete(cls->GetName()), "ClassList.Delete( item->ident )");
    delete cls;
  }
}

cActClass* cActClassList::AddClass(const char* name) {
  auto* cls = new cActClass(name);
  // The table is the judge of duplicates, so the class is built first and deleted again when its
  // name is taken.
  if (!classes_.Add(cls->GetName(), cls, true)) {
    delete cls;
    return nullptr;
  }
  return cls;
}

cActClass* cActClassList::GetClass(const char* name) const { return name ? classes_.Find(name) : nullptr; }

bool cActClassList::DeleteClass(const char* name) {
  cActClass* cls = GetClass(name);
  if (!cls || cls->refCount != 0) return false;
  ForgetCurrent(cls);
  classes_.Delete(cls->GetName());
  delete cls;
  return true;
}

void InitActClassList() {
  if (ActClassList) {
    LogWarning("WARNING at InitActClassList(): ActClassList can\xB4t be created because already exists.\n");
    return;
  }
  ActClassList = new cActClassList;
  AuxActClass = nullptr;
  AuxAction = nullptr;
}

void DoneActClassList() {
  if (!ActClassList) {
    LogWarning("WARNING at DoneActClassList(): ActClassList can\xB4t be deleted because doesn\xB4t exists.\n");
    return;
  }
  delete ActClassList;
  ActClassList = nullptr;
  AuxActClass = nullptr;
  AuxAction = nullptr;
}
