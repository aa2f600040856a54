// The HUD kinds built later (chat, heads, monitor, missions, the alarm
// meter, network statistics, the special-action panel) are plain items until
// then: they keep the base attributes and draw nothing.
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"

namespace {

class PlainScorerItem : public ScorerItem {
public:
  void Draw(int) override {}
};

} // namespace

ScorerItem* MakePlainScorerItem() { return new PlainScorerItem; }
