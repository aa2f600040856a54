#pragma once
#include "game/global/GVar.h"
#include "game/global/HeapString.h"

// A widget of a player's scorer (a menu entry, a text, a HUD instrument).
// Each kind derives from it and registers a factory under its kind name.
class ScorerItem {
public:
  ScorerItem() = default;
  ScorerItem(const ScorerItem&) = delete;
  ScorerItem& operator=(const ScorerItem&) = delete;
  virtual ~ScorerItem() = default;

  // Typed attribute access by name (ignoring case): the caller offers a
  // pointer for each type it can give or take; the answer is 1 when the
  // attribute was handled as a text, 2 as a number, 3 as an int, 0 when the
  // item has no such attribute for the offered types. The base has none.
  virtual int GetSetVar(const char* name, bool set, const char** text, double* number, int* integer);

  HeapString name;
  bool visible = true;
  int player = 0;
  ScorerItem* next = nullptr;
};

using ScorerItemFactory = ScorerItem* (*)();
// Makes the kind known to Scorer::AddItem (kind names ignore case).
void RegisterScorerItemKind(const char* kind, ScorerItemFactory factory);

// The menu and HUD items of one player.
class Scorer {
public:
  explicit Scorer(int player) : player_(player) {}
  ~Scorer();
  Scorer(const Scorer&) = delete;
  Scorer& operator=(const Scorer&) = delete;

  // A new item of a registered kind, linked at the tail (atEnd) or the head;
  // null for an unknown kind or a name already present (logged).
  ScorerItem* AddItem(const char* itemName, const char* kind, bool atEnd);
  // The item of that name (ignoring case), or null.
  ScorerItem* FindItem(const char* itemName) const;

private:
  int player_;
  ScorerItem* first_ = nullptr;
};

// The scorer of player 0 to 3 while the scorers exist, else null.
Scorer* GetScorer(int player);

extern GVarInt gvSuperDealAvaliable; // "SuperDealAvaliable"
