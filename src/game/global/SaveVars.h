#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The campaign state that outlives a level: named texts created and changed by
// the scripts and the game (counters hold decimal integers). Savegames hold
// nothing else (game/filesys/SaveGame.h).

// A text of a save variable. A loaded savegame's texts lie in one block of
// their table; a text given since lies on the heap unless it fits where the
// old one was.
class SaveText {
public:
  const char* Get() const { return text_; }
  // The text, or "" for none, for places that print it.
  const char* Str() const { return text_ ? text_ : ""; }

private:
  friend class SaveVarTable;
  char* text_ = nullptr;
  uint32_t room_ = 0; // bytes the place holds, the end included
  bool onHeap_ = false;
};

struct SaveVar {
  SaveText name;
  SaveText value;
  SaveVar* next = nullptr;
  uint32_t nameLength = 0;
  uint32_t hash = 0;
};

// One set of save variables: a list, newest first, indexed by exact name.
// Its records, its index and the block of a loaded savegame's texts are kept
// when it is emptied, for the next savegame loaded into it.
class SaveVarTable {
public:
  SaveVarTable() = default;
  ~SaveVarTable();
  SaveVarTable(const SaveVarTable&) = delete;
  SaveVarTable& operator=(const SaveVarTable&) = delete;

  SaveVar* Find(const char* name) const;
  // A new variable at the head of the list; false when the name exists.
  bool Create(const char* name, const char* value);
  // Replaces the value of a variable of this set (null: the empty text).
  void SetValue(SaveVar* var, const char* value);
  // Deletes every variable whose name begins with the prefix ("" = all).
  void DeletePrefix(const char* prefix);
  const SaveVar* First() const { return first_; }
  int Count() const { return count_; }
  // Trades contents with another set (a savegame replaces all at once).
  void Swap(SaveVarTable& other);
  // Gives back the memory an empty set keeps.
  void ReleaseMemory();
  // The bytes an empty set keeps for the next load.
  size_t KeptBytes() const;

  // Loading a savegame into an empty set: room for `count` variables whose
  // texts take `textBytes` (their ends not counted), then each variable in
  // the file's order.
  void StartLoad(size_t count, size_t textBytes);
  // False (nothing added) when the name is in the set already.
  bool AddLoaded(const char* name, size_t nameLength, const char* value, size_t valueLength);

private:
  struct Slot {
    SaveVar* var;
    uint32_t hash;
  };

  // The slot of the name, or the empty slot where it would go.
  Slot* Probe(const char* name, size_t length, uint32_t hash) const;
  void GrowIndex(size_t count);
  void Unindex(Slot* slot);
  void AddRecords(size_t add);
  SaveVar* NewRecord();
  void FreeRecord(SaveVar* var);
  void Clear();

  std::unique_ptr<Slot[]> slots_;
  size_t mask_ = 0; // slots less one; 0 without slots
  std::vector<std::unique_ptr<SaveVar[]>> chunks_;
  size_t records_ = 0;
  SaveVar* freeRecords_ = nullptr;
  std::unique_ptr<char[]> block_;
  size_t blockSize_ = 0, blockUsed_ = 0;
  SaveVar* first_ = nullptr;
  SaveVar* lastLoaded_ = nullptr;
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
