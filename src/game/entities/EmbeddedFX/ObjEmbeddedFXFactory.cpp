// The object factory: an object's effect chosen by its model's file name.
#include "game/entities/EmbeddedFX/EmbeddedFXCapsule.h"
#include "game/entities/EmbeddedFX/EmbeddedFXDataPack.h"
#include "game/entities/EmbeddedFX/EmbeddedFXFlag.h"
#include "game/entities/EmbeddedFX/EmbeddedFXGlow.h"
#include "game/entities/EmbeddedFXInstall.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMachines.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMatrix.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMissionObjects.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMoto.h"
#include "game/entities/EmbeddedFX/EmbeddedFXPrizes.h"
#include "game/entities/EntityEffects.h"
#include "game/entities/Obj.h"
#include "game/global/Log.h"


namespace {

struct CoinGlow {
  const char* model;
  const char* node;
  unsigned color;
  float scale;
};
// The B models repeat the colours of coins 1 to 3 at eight times the scale.
constexpr CoinGlow kCoins[] = {
    {"Coin1.m3d", "DOB_Coin1_Glow", 0x9746FF, 1.0f},   {"Coin2.m3d", "DOB_Coin2_Glow", 0xA0FF6E, 1.0f},
    {"Coin3.m3d", "DOB_Coin3_Glow", 0xFF91FA, 1.0f},   {"Coin4.m3d", "DOB_Coin4_Glow", 0xAC663C, 1.0f},
    {"Dollar.m3d", "DOB_Dollar_Glow", 0xE7CC82, 1.0f}, {"BCoin1.m3d", "DOB_Coin1B_Glow", 0x9746FF, 8.0f},
    {"BCoin2.m3d", "DOB_Coin2B_Glow", 0xA0FF6E, 8.0f}, {"BCoin3.m3d", "DOB_Coin3B_Glow", 0xFF91FA, 8.0f},
};

// Matches either the whole model name or one of two names behind a first letter; a row without a
// letter skips the second way.
struct PickUpKind {
  const char* model;      // compared whole, case ignored
  char first;             // or: this exact first letter, then
  const char* names[2];   // one of these, case ignored
  unsigned color;
};
// Rows with a null model carry on the row above with another letter and the same colour. The
// letter's case counts: "tAim.m3d" and "taim.M3D" match, "TAim.m3d" doesn't.
constexpr PickUpKind kPickUps[] = {
    {"Life.m3d", 0, {nullptr, nullptr}, 0xB05EB4},
    {"Ener.m3d", 't', {"tAim.m3d", "tTra.m3d"}, 0x82B400},
    {nullptr, 'a', {"aBom.m3d", "aSpd.m3d"}, 0x82B400},
    {"Miss.m3d", 's', {"sRck.m3d", "sRot.m3d"}, 0xB4060C},
    {nullptr, 'i', {"iSiz.m3d", "iXtr.m3d"}, 0xB4060C},
    {"Part.m3d", 'v', {"vAim.m3d", "vSpd.m3d"}, 0x809BB4},
    {nullptr, 'd', {"dAim.m3d", "dBom.m3d"}, 0x809BB4},
};

// The colour of a pick-up name, or 0 when it names none.
unsigned PickUpColor(const char* name) {
  for (const PickUpKind& kind : kPickUps) {
    if (EffectNameIs(name, kind.model)) return kind.color;
    // The test of kind.first keeps a row without names out of the comparison: an empty name starts
    // with 0 and would otherwise equal its letter.
    if (kind.first && name[0] == kind.first && (EffectNameIs(name, kind.names[0]) || EffectNameIs(name, kind.names[1])))
      return kind.color;
  }
  // No row has colour 0, so 0 is free to mean no match.
  return 0;
}

// Builds nothing itself: the returned maker creates the effect when called. It captures by value,
// so owner and the text behind node must still exist then. Scale and colour are set after Attach
// has succeeded; otherwise the effect goes to DiscardEffect.
template <class Glow>
EmbeddedFXMaker GlowMaker(Obj* owner, const char* node, float scale, unsigned color) {
  return [=]() -> EmbeddedFX* {
    auto* fx = new Glow();
    fx->Start();
    if (!fx->Attach(owner, node)) return DiscardEffect(fx);
    fx->SetScale(scale);
    fx->SetColor(color);
    return fx;
  };
}

// The flag is tested when the maker runs; of the three matrix models, Matrix.m3d alone sets it.
EmbeddedFXMaker MatrixMaker(Obj* owner, float size, bool animated) {
  return [=] {
    return MakeAttached<EmbeddedFXMatrix>(owner, [=](EmbeddedFXMatrix& fx) {
      fx.SetSize(size);
      if (animated) fx.SetAnimVisibility();
    });
  };
}

EmbeddedFXMaker TreasureMaker(Obj* owner, float scale, int kind) {
  return [=] {
    return MakeAttached<EmbeddedFXTreasure>(owner, [=](EmbeddedFXTreasure& fx) {
      fx.SetScale(scale);
      fx.SetKind(kind);
    });
  };
}

// Only the pointer team is captured; ObjEffectFor passes string literals, which outlive the maker.
EmbeddedFXMaker FlagMaker(Obj* owner, const char* team) {
  return [=] { return MakeAttached<EmbeddedFXFlag>(owner, [=](EmbeddedFXFlag& fx) { fx.SetColor(team); }); };
}

template <class Effect>
EmbeddedFXMaker ObjPlainMaker(Obj* owner) {
  return [=] { return MakeAttached<Effect>(owner); };
}

// Picks the maker for a model name by testing the names in turn, the first match winning, and
// creates no effect itself. A new model needs a line or table row here.
EmbeddedFXMaker ObjEffectFor(Obj* owner, const char* name) {
  if (EffectNameIs(name, "DataPack.M3D")) return ObjPlainMaker<EmbeddedFXDataPack>(owner);
  if (EffectNameIs(name, "DataCube.m3d")) return ObjPlainMaker<EmbeddedFXDataCube>(owner);
  if (EffectNameIs(name, "Capsule.M3D")) return ObjPlainMaker<EmbeddedFXCapsule>(owner);
  if (EffectNameIs(name, "MatrixInt.m3d")) return MatrixMaker(owner, 1.0f, false);
  if (EffectNameIs(name, "Matrix.m3d")) return MatrixMaker(owner, 1.0f, true);
  if (EffectNameIs(name, "MatrixExt.m3d")) return MatrixMaker(owner, 6.0f, false);
  if (EffectNameIs(name, "Amplifier.m3d")) return ObjPlainMaker<EmbeddedFXAmplifier>(owner);
  if (EffectNameIs(name, "DTritusDesktop.m3d")) return ObjPlainMaker<EmbeddedFXDTritusDesktop>(owner);
  if (EffectNameIs(name, "MeetingPoint.m3d") || EffectNameIs(name, "MeetingPoint-Race.m3d"))
    return ObjPlainMaker<EmbeddedFXMeetingPoint>(owner);
  if (EffectNameIs(name, "ExtraLife.m3d")) return ObjPlainMaker<EmbeddedFXExtraLife>(owner);
  static constexpr const char* kFlags[][2] = {
      {"Flag.m3d", "Yellow"}, {"FlagGreen.m3d", "Green"}, {"FlagRed.m3d", "Red"}, {"FlagPl.m3d", "YellowS"}};
  for (const auto& flag : kFlags)
    if (EffectNameIs(name, flag[0])) return FlagMaker(owner, flag[1]);
  if (EffectNameIs(name, "Moto.M3D")) return ObjPlainMaker<EmbeddedFXMoto>(owner);
  if (EffectNameIs(name, "BossShield.M3D")) return ObjPlainMaker<EmbeddedFXBossShield>(owner);
  if (EffectNameIs(name, "Conversor.m3d")) return ObjPlainMaker<EmbeddedFXConversor>(owner);
  if (EffectNameIs(name, "Battery.m3d")) return ObjPlainMaker<EmbeddedFXBattery>(owner);
  struct TreasureKind {
    const char* model;
    float scale;
    int kind;
  };
  // TreasureA-Ext shares kind 1 with TreasureA, so it has the same purple, at eight times the
  // scale.
  static constexpr TreasureKind kTreasures[] = {
      {"TreasureA.m3d", 1.0f, 1}, {"TreasureA-Ext.m3d", 8.0f, 1}, {"TreasureB.m3d", 1.0f, 2}, {"TreasureC.m3d", 1.0f, 3}};
  for (const TreasureKind& treasure : kTreasures)
    if (EffectNameIs(name, treasure.model)) return TreasureMaker(owner, treasure.scale, treasure.kind);
  for (const CoinGlow& coin : kCoins)
    if (EffectNameIs(name, coin.model)) return GlowMaker<EmbeddedFXGlow>(owner, coin.node, coin.scale, coin.color);
  // Pick-ups share one node name, and the colour doubles as the test: 0 falls through to the empty
  // maker.
  if (const unsigned color = PickUpColor(name)) return GlowMaker<EmbeddedFXPickUpGlow>(owner, "DC_Motion", 1.0f, color);
  return {};
}

} // namespace

static void MakeObjEmbeddedFX(Obj* owner, const char* name, EmbeddedFX** slot) {
  // The name has to be checked before ObjEffectFor, because PickUpColor reads its first character.
  if (!owner || !name || !slot) {
    LogError("ERROR : CreateObjEmbeddedFX: no object, name or slot given\n");
    return;
  }
  InstallEmbeddedFX(slot, ObjEffectFor(owner, name));
}

namespace {
// The constant exists for its side effect: initializing it registers MakeObjEmbeddedFX with
// CreateObjEmbeddedFX during static initialization, and the comma yields the true it stores.
const bool g_objEmbeddedFXHooked = (CreateObjEmbeddedFX.Set(MakeObjEmbeddedFX), true);
} // namespace
