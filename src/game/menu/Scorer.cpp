#include "game/menu/Scorer.h"

#include "game/global/Log.h"
#include "game/menu/Scorers.h"

#include <strings.h>
#include <vector>

GVarInt gvSuperDealAvaliable("SuperDealAvaliable", 0, 0, "1 if superdeal is avaliable");

namespace {

constexpr int kPlayerScorers = 4;
Scorer* g_playerScorers[kPlayerScorers] = {};

struct ScorerItemKind {
  const char* name;
  ScorerItemFactory factory;
};

std::vector<ScorerItemKind>& ScorerItemKinds() {
  static std::vector<ScorerItemKind> kinds;
  return kinds;
}

ScorerItemFactory FindScorerItemKind(const char* kind) {
  for (const ScorerItemKind& k : ScorerItemKinds())
    if (!strcasecmp(k.name, kind)) return k.factory;
  return nullptr;
}

} // namespace

int ScorerItem::GetSetVar(const char*, bool, const char**, double*, int*) { return 0; }

void RegisterScorerItemKind(const char* kind, ScorerItemFactory factory) {
  if (!FindScorerItemKind(kind)) ScorerItemKinds().push_back({kind, factory});
}

Scorer::~Scorer() {
  while (ScorerItem* item = first_) {
    first_ = item->next;
    delete item;
  }
}

ScorerItem* Scorer::AddItem(const char* itemName, const char* kind, bool atEnd) {
  ScorerItemFactory factory = FindScorerItemKind(kind);
  if (!factory) return nullptr;
  if (FindItem(itemName)) {
    LogPrint("Item '%s' duplicated at scorer\n", itemName);
    return nullptr;
  }
  ScorerItem* item = factory();
  item->name.Assign(itemName);
  item->player = player_;
  ScorerItem** link = &first_;
  while (atEnd && *link) link = &(*link)->next;
  item->next = *link;
  *link = item;
  return item;
}

ScorerItem* Scorer::FindItem(const char* itemName) const {
  for (ScorerItem* item = first_; item; item = item->next)
    if (item->name.EqualsNoCaseText(itemName)) return item;
  return nullptr;
}

Scorer* GetScorer(int player) { return player >= 0 && player < kPlayerScorers ? g_playerScorers[player] : nullptr; }

// The shared menu sprites come with the 2D drawing of the scorers.
void InitScorers() {
  for (int i = 0; i < kPlayerScorers; ++i)
    if (!g_playerScorers[i]) g_playerScorers[i] = new Scorer(i);
}

void DoneScorers() {
  for (Scorer*& scorer : g_playerScorers) {
    delete scorer;
    scorer = nullptr;
  }
}
