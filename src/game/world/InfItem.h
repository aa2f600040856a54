#pragma once
#include "game/global/DList.h"
#include "game/global/HeapString.h"

// A pick-up the AI may fetch: its name and the life or ammunition it gives.
struct InfItemRecord {
  HeapString name;
  int value = 0;
};

// The life and ammunition items of the level, as the scripts list them for
// the vehicle AI; the item added last is read first.
class cInfItem {
public:
  enum AmmoKind { kPart = 0, kMiss = 1, kEner = 2, kAmmoKinds = 3 };
  using Iterator = CDList<InfItemRecord>::Node*;

  virtual ~cInfItem();
  // The number of items of the list afterwards.
  virtual int AddLife(const InfItemRecord& item);
  virtual const InfItemRecord* GetFirstLife(Iterator* it);
  virtual const InfItemRecord* GetNextLife(Iterator* it);
  // A kind outside 0..2 is refused with a logged error (0, or null).
  virtual int AddAmmo(int kind, const InfItemRecord& item);
  virtual const InfItemRecord* GetFirstAmmo(int kind, Iterator* it);
  virtual const InfItemRecord* GetNextAmmo(int kind, Iterator* it);

  // "Part" 0, "Miss" 1, "Ener" 2 (exact); -1 for another name.
  static int AmmoKindOf(const char* name);

private:
  CDList<InfItemRecord>* AmmoList(int kind);

  CDList<InfItemRecord> life_;
  CDList<InfItemRecord> part_;
  CDList<InfItemRecord> ener_;
  CDList<InfItemRecord> miss_;
};
