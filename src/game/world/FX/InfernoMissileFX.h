#pragma once
#include "game/world/FX/PlainFX.h"

// The look of one bee of an Inferno missile (effect type 43); for now the
// bare bee and the flare switch its missile sets on the first bee.
class cFXInfernoMissile : public cFXPlain {
public:
  static constexpr const char* kClassName = "cFXInfernoMissile";
  void EnableFlare(bool on) { flare = on; }
  bool flare = false;
};
