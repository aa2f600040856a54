#pragma once
#include "game/logic/GenCharKindStandIn.h"

// The mayor's character logic as far as his talk needs it: the generic
// stand-in that records the last character who stopped to listen to him.
class cMayorLogic : public cGenCharKindStandIn {
public:
  using cGenCharKindStandIn::cGenCharKindStandIn;
  void SetListener(Entity* listener) { listener_.Set(listener); }
  Entity* GetListener() const { return listener_.Get(); }

private:
  EntityLink listener_{this};
};
