/*
 * Keeps one table of item kinds, filled by the ScorerKind constructors and walked in filing order
 * both to find a factory and to run the level-start resets.
 */
#include "game/menu/ScorerKinds.h"

#include <strings.h>
#include <vector>

namespace {

struct KindEntry {
  const char* name;
  ScorerKind::Make make;
  ScorerKind::LevelStart levelStart;
};

// A static inside the function is built on first use, so it exists for the first ScorerKind
// constructor whatever order the files' globals are built in.
std::vector<KindEntry>& ScorerKindTable() {
  static std::vector<KindEntry> kinds;
  return kinds;
}

} // namespace

ScorerKind::ScorerKind(const char* name, Make make, LevelStart levelStart) {
  ScorerKindTable().push_back({name, make, levelStart});
}

ScorerKind::Make FindOwnScorerKind(const char* name) {
  // The first entry wins if two kinds share a name.
  for (const KindEntry& k : ScorerKindTable())
    if (!strcasecmp(k.name, name)) return k.make;
  return nullptr;
}

void StartScorerKindsForLevel() {
  for (const KindEntry& k : ScorerKindTable())
    if (k.levelStart) k.levelStart();
}
