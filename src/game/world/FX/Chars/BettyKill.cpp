#include "game/world/FX/Chars/BettyKill.h"

namespace {
constexpr cFXSpikeBurst::Look kBettyKillLook{"cFXBettyKill::SetVictim", -88.0f, 0.28f, 0.84f, 12000,
                                             0x40F54019, 0xFFE1190A, 0xF54019};
} // namespace

const cFXSpikeBurst::Look& cFXBettyKill::Style() const { return kBettyKillLook; }
