#pragma once
#include "game/global/HashTable.h"

class cActClass;
class cAction;

// The action classes of one level by name (case-sensitive), each owned.
class cActClassList {
public:
  static constexpr int kClassBuckets = 457;

  cActClassList() = default;
  virtual ~cActClassList();
  cActClassList(const cActClassList&) = delete;
  cActClassList& operator=(const cActClassList&) = delete;

  // A new class; null, with the hash table's warning, for a name in use (the
  // first class stays).
  cActClass* AddClass(const char* name);
  cActClass* GetClass(const char* name) const;
  // False for an unknown name or a class that action controllers still use.
  // The script module's current class and action are dropped with it.
  bool DeleteClass(const char* name);

private:
  CHashTable3<cActClass> classes_{kClassBuckets, true};
};

// The registry of the running level, from InitActClassList to
// DoneActClassList; null outside a level.
extern cActClassList* ActClassList;
// The script module's current class and current action (none when the
// registry is made or deleted, and when their class goes).
extern cActClass* AuxActClass;
extern cAction* AuxAction;

void InitActClassList();
void DoneActClassList();
