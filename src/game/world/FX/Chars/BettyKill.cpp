/*
 * Feeds the inherited spike burst one constant look through the `Style` override and registers the
 * effect so that type 88 creates it.
 */
#include "game/world/FX/Chars/BettyKill.h"

#include "game/world/EffectFactory.h"

namespace {
constexpr cFXSpikeBurst::Look kBettyKillLook{"cFXBettyKill::SetVictim", -88.0f, 0.28f, 0.84f, 12000,
                                             0x40F54019, 0xFFE1190A, 0xF54019};
} // namespace

const cFXSpikeBurst::Look& cFXBettyKill::Style() const { return kBettyKillLook; }

namespace {
const EffectRegistration g_cFXBettyKillEffect(88, MakeEffect<cFXBettyKill>);
} // namespace
