#pragma once
#include "game/world/FX/Chars/DTritusKill.h"

// A victim of Betty's blow dies (effect type 88): the dtritus's spike burst
// in orange, fading in over 0.28 s.
class cFXBettyKill : public cFXDTritusKill {
public:
  static constexpr const char* kClassName = "cFXBettyKill";

protected:
  const Look& Style() const override;
};
