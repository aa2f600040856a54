// The character and head factories: a character's or HUD head's effect
// chosen by its model's file name.
#include "game/entities/EmbeddedFX/EmbeddedFXCharGlows.h"
#include "game/entities/EmbeddedFX/EmbeddedFXCrazyGambler.h"
#include "game/entities/EmbeddedFXInstall.h"
#include "game/entities/EmbeddedFX/EmbeddedFXLaw.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMercenary.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMessenger.h"
#include "game/entities/EmbeddedFX/EmbeddedFXRusty.h"
#include "game/entities/EntityEffects.h"
#include "game/entities/WithLife.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/global/Log.h"
#include "game/entities/EmbeddedFX/HeadEmbeddedFX.h"

namespace {

// Nothing is built here: the maker keeps a copy of the owner pointer and creates the effect when
// it is run, so the owner must still be alive then.
template <class Effect>
EmbeddedFXMaker CharMaker(WithLife* owner) {
  return [=] { return MakeAttached<Effect>(owner); };
}

// The first matching file name decides. A model that is not listed gets an empty maker, which is
// how "no effect" is passed on to the installer.
EmbeddedFXMaker CharEffectFor(WithLife* owner, const char* name) {
  if (EffectNameIs(name, "Sentinel.M3D")) return CharMaker<EmbeddedFXSentinel>(owner);
  if (EffectNameIs(name, "Gear.M3D")) return CharMaker<EmbeddedFXGear>(owner);
  if (EffectNameIs(name, "Police.M3D")) return CharMaker<EmbeddedFXPolice>(owner);
  if (EffectNameIs(name, "BankDirector.M3D")) return CharMaker<EmbeddedFXBankDirector>(owner);
  if (EffectNameIs(name, "BankMaster.M3D")) return CharMaker<EmbeddedFXBankMaster>(owner);
  if (EffectNameIs(name, "CrazyGambler.M3D")) return CharMaker<EmbeddedFXCrazyGambler>(owner);
  if (EffectNameIs(name, "Rusty.M3D")) return CharMaker<EmbeddedFXRusty>(owner);
  for (const char* mercenary : {"MercenaryA.M3D", "MercenaryB.M3D", "MercenaryC.M3D", "MercenaryL.M3D"})
    if (EffectNameIs(name, mercenary)) return CharMaker<EmbeddedFXMercenary>(owner);
  if (EffectNameIs(name, "Messenger.M3D")) return CharMaker<EmbeddedFXMessenger>(owner);
  if (EffectNameIs(name, "Maintenance.M3D")) return CharMaker<EmbeddedFXMaintenance>(owner);
  return {};
}

} // namespace

// The type is checked because the effects work on a WithLife. A null name leaves the slot as it
// is, while an unlisted name still reaches InstallEmbeddedFX, with an empty maker.
static void MakeCharEmbeddedFX(WithLife* owner, const char* name, EmbeddedFX** slot) {
  if (!owner || !owner->IsType("WithLife") || !slot) {
    LogError("ERROR : CreateCharEmbeddedFX: no life-bearing entity or slot given\n");
    return;
  }
  if (name) InstallEmbeddedFX(slot, CharEffectFor(owner, name));
}

// Only two heads glow, and the table of names picks the node to bind; any other model gives null.
// The effect is started before it is bound, as EmbeddedFX asks, and one that fails to bind goes to
// DiscardEffect instead of being returned half set up.
EmbeddedFX* CreateHeadEmbeddedFX(CEngModel* model) {
  if (!model || !model->HasModel()) return nullptr;
  const char* name = model->GetName();
  const char* glow = EffectNameIs(name, "HeadGambler.M3D")       ? "DF_GlowLighting"
                     : EffectNameIs(name, "HeadEvilGambler.M3D") ? "DF_Glow"
                                                                 : nullptr;
  if (!glow) return nullptr;
  auto* fx = new EmbeddedFXCharHead();
  fx->Start();
  return fx->Bind(model, glow) ? fx : DiscardEffect(fx);
}

namespace {
// Installs the factory during static initialisation; the comma expression only supplies a value
// for the constant.
const bool g_charEmbeddedFXHooked = (CreateCharEmbeddedFX.Set(MakeCharEmbeddedFX), true);
} // namespace
