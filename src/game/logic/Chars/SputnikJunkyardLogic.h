#pragma once
#include "game/logic/Chars/PlatformCharLogic.h"

extern GVarFloat gvSputnikJunyardTimeToPissPlayer; // "SputnikJunyardTimeToPissPlayer"

// The junkyard keeper: strolls his route (GENCHAR_SPECIAL_BEHAVIOUR_1) and,
// after a while of ship editing, walks in front of the edit camera and
// laughs at the user (GENCHAR_SPECIAL_BEHAVIOUR_2) until his laugh calls
// the native "EndOfLaugh". One keeper laughs at a time.
class cSputnikJunkyardLogic : public cPlatformCharLogic {
public:
  static constexpr float kBeforeCamera = 200.0f;

  explicit cSputnikJunkyardLogic(WalkChar* parent);
  ~cSputnikJunkyardLogic() override;

  void Update(float dt) override;
  bool SetState(int state, Entity* target) override;

  // The keeper laughing now, or null.
  static Entity* GetActiveKeeper();
};
