#pragma once

// The item kinds. Each kind's file files it with the scorers when the program
// starts, by a `ScorerKind` object of its own: its name (matched ignoring
// case), its factory and, for a kind that keeps state beside its items, what
// it resets when a level's scorers are made.
class ScorerItem;

class ScorerKind {
public:
  using Make = ScorerItem* (*)();
  using LevelStart = void (*)();
  ScorerKind(const char* name, Make make, LevelStart levelStart = nullptr);
};

template <class Item>
ScorerItem* MakeScorerItem() {
  return new Item;
}

// The factory of a kind's own (null for a name that is no kind).
ScorerKind::Make FindOwnScorerKind(const char* name);
// Runs the level-start reset of every kind that has one.
void StartScorerKindsForLevel();
