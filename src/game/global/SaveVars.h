#pragma once
#include "game/global/HashTable.h"
#include "game/global/HeapString.h"

#include <cstddef>

// The campaign state that outlives a level: named texts created and changed by
// the scripts and the game (counters hold decimal integers). Savegames hold
// nothing else (game/filesys/SaveGame.h).
struct SaveVar {
  HeapString name;
  HeapString value;
  SaveVar* next = nullptr;
};

// One set of save variables: a list, newest first, indexed by exact name.
class SaveVarTable {
public:
  static constexpr int kBuckets = 457;

  SaveVarTable();
  ~SaveVarTable();
  SaveVarTable(const SaveVarTable&) = delete;
  SaveVarTable& operator=(const SaveVarTable&) = delete;

  SaveVar* Find(const char* name) const { return index_->Find(name); }
  // A new variable at the head of the list; false when the name exists.
  bool Create(const char* name, const char* value);
  // A new variable at the head of the list from texts of a given length, for
  // a caller that made sure the name is not in the set yet.
  void AddNew(const char* name, size_t nameLength, const char* value, size_t valueLength);
  // Deletes every variable whose name begins with the prefix ("" = all).
  void DeletePrefix(const char* prefix);
  const SaveVar* First() const { return first_; }
  int Count() const { return count_; }
  // Trades contents with another set (a savegame replaces all at once).
  void Swap(SaveVarTable& other);

private:
  SaveVar* Link(SaveVar* var);

  CHashTable3<SaveVar>* index_;
  SaveVar* first_ = nullptr;
  int count_ = 0;
};

// The game's save variables.
SaveVarTable& SaveVars();

// The value text, or null.
const char* SaveVarGet(const char* name);
// False (the value kept) when the name exists.
bool SaveVarCreate(const char* name, const char* value);
// Sets the value, creating the variable when missing; answers true.
bool SaveVarSet(const char* name, const char* value);
// Adds the amount to the decimal value (a missing variable starts at "0") and
// answers the new value; the progress hook then hears what the count did to
// the story (crazy-deal targets reached, a new blueprint).
int SaveVarInc(const char* name, int amount);
// What a count's change made of the story's progress, with the crazy deals
// reached and the new blueprints before it. The menus register their reactions
// when the program starts (game/menu/SaveVarProgress.cpp).
using SaveVarProgressHook = void (*)(int dealsBefore, int blueprintsBefore);
void SetSaveVarProgressHook(SaveVarProgressHook hook);
// Deletes every variable whose name begins with the prefix ("" = all).
void SaveVarDelPrefix(const char* prefix);

// The number of crazy deals whose counter reached its target (0 unless
// "JackInTheBox.Active" is "1").
int CountCrazyDeals();
// The value of "NewBluePrintAvaliable" (0 when missing).
int GetNewBluePrints();
// The decimal value of a text as the counters read it (0 for none), held to
// the int range.
int SaveVarNumber(const char* text);
