/*
 * Answers the events of a special action whose hit flashes characters nearby. The hit borrows the
 * global OnFlash binding: it points gvOnFlash at BertoFlashReaction, calls FlashCharacters, and
 * lets KeptBinding put the script's own binding back. The reaction starts the rays and the sound
 * at the flashed character, and learns who flashed him from g_bertoMe, which is set only around
 * that call.
 */
#include "game/entities/Char/Type/Berto.h"

#include "game/entities/Char/Type/Flash.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/Type/SpecialAction.h"
#include "game/entities/Char/WalkChar.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/BertoAttack.h"
#include "game/world/FX/Chars/BertoFlash.h"
#include "game/world/World.h"

#include <string>

using namespace char_kinds;

GVarFloat gvBertoAmmoCost("BertoAmmoCost", 0, 0.03f, "Berto AmmoCost Per shoot");
GVarFloat gvBertoFlashDist("BertoFlashDist", 0, 400.0f, "Berto Flash Max Distance");
GVarString gvFXBertoAttackFile("FXBertoAttackFile", 0, "Models/GFX/Berto/Attack.M3D",
                               "Default Model for Berto Attack Effect");
GVarString gvFXBertoFlashFile("FXBertoFlashFile", 0, "Models/GFX/Berto/Flash.M3D",
                              "Default Model for Berto Flash Effect");
GVarString gvBertoFlashSound("BertoFlashSound", 0, "BertoFlash", "Berto Flash sound name");
GVarFloat gvBertoFlashSoundVol("BertoFlashSoundVol", 0, 1.0f, "Berto Flash sound volume");

namespace {

constexpr float kBertoFlashLife = 0.8f, kBertoGlowLife = 1.0f;

// Berto while his hit's flash runs.
WalkChar* g_bertoMe = nullptr;

void BertoActionInit(cAbstractFile* params) {
  if (WalkChar* b = ReadActor(params, "BertoActionInit")) SilentLoopSlot(b, true);
}

void BertoActionEnd(cAbstractFile* params) {
  if (WalkChar* b = ReadActor(params, "BertoActionEnd")) SilentLoopSlot(b, false);
}

void BertoAttack(cAbstractFile* params) {
  // The ammo cost is passed on here; the hit event takes no energy itself.
  if (WalkChar* b = ReadActor(params, "BertoAttack")) SpecialActionAttack(b, gvBertoAmmoCost.value);
}

void FXBertoAttack(cAbstractFile* params) {
  WalkChar* b = ReadActor(params, "FXBertoAttack");
  if (!b) return;
  if (auto* fx = StartPooled<cFXBertoAttack>(gvFXBertoAttackFile.Str(), kBertoGlowLife, [](PoolObject&) {}))
    fx->SetBerto(b);
}

// OnFlash while Berto's hit runs: the flashed character sees his rays.
void BertoFlashReaction(cAbstractFile* params) {
  char name[kNameSize];
  if (!ReadName(params, name, "BertoHitEvent")) return;
  WalkChar* b = g_bertoMe;
  WalkChar* p = WalkerNamed(name);
  // An invulnerable character gets neither the rays nor the sound.
  if (!b || !p || p == b || p->Invulnerable) return;
  if (auto* fx = StartPooled<cFXBertoFlash>(gvFXBertoFlashFile.Str(), kBertoFlashLife, [](PoolObject&) {})) {
    fx->SetBerto(b);
    fx->SetTarget(p);
    fx->Start();
  }
  // The sound plays where the flashed character stands, even when no effect could be started.
  PlayKindSound(gvBertoFlashSound.Str(), gvBertoFlashSoundVol.value, p->GetPosition());
}

// The script's own OnFlash binding, put back after Berto's hit.
class KeptBinding {
public:
  // A binding is either a native routine or a function known by name. The name is copied as text,
  // because the binding it comes from is about to be overwritten.
  explicit KeptBinding(cPy_Function& f) : f_(f), native_(f.GetNative()) {
    if (!native_ && f.IsSet()) {
      const std::string module = f.GetModuleName();
      // Module "Chars" and function "OnFlash" are kept as "Chars.OnFlash"; without a module the
      // function's name stands alone.
      text_ = module.empty() ? f.GetFunctionName() : module + "." + f.GetFunctionName();
    }
  }
  // Restoring in the destructor covers every way out of the scope. The function object is held by
  // reference and must outlive this one.
  ~KeptBinding() {
    if (native_) f_.SetNative(native_);
    else f_.SetFunc(text_.c_str());
  }
  // A copy would put the binding back a second time at its own end, perhaps over a newer one.
  KeptBinding(const KeptBinding&) = delete;
  KeptBinding& operator=(const KeptBinding&) = delete;

private:
  cPy_Function& f_;
  NativeRoutine native_;
  std::string text_;
};

NativeCallback g_bertoCallbacks[] = {{"BertoActionInit", BertoActionInit}, {"BertoAttack", BertoAttack},
                                     {"BertoHitEvent", BertoHitEvent},     {"BertoActionEnd", BertoActionEnd},
                                     {"FXBertoAttack", FXBertoAttack}};

} // namespace

void BertoHitEvent(cAbstractFile* params) {
  WalkChar* b = ReadActor(params, "BertoHitEvent");
  if (!b) return;
  RumbleIfViewed(b, 0, 0.5f, 0.25f);
  // This has to come before SetNative; built after it, it would keep Berto's own routine and the
  // script's binding would be lost.
  KeptBinding kept(gvOnFlash.value);
  gvOnFlash.value.SetNative(BertoFlashReaction);
  // The reaction reads this while FlashCharacters runs, so it is set before the call and cleared
  // after it. A reaction at any other time finds null and does nothing.
  g_bertoMe = b;
  FlashCharacters(b->GetPosition(), gvBertoFlashDist.value, 1);
  g_bertoMe = nullptr;
}
