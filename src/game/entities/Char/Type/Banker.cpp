/*
 * Runs a robbery that repeats while the action button is held. A press plays "ActionInit" and sets
 * "Action" as the loop to follow; a release, or a button found up when "ActionInit" ends, winds
 * down to "Relax". The attack event picks the victim, takes the money, tells the victim's logic
 * how much was noticed and starts the effect.
 */
#include "game/entities/Char/Type/Banker.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/Type/Robbery.h"
#include "game/entities/Char/WalkChar.h"
#include "game/logic/BaseLogic.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/StealFX.h"

#include <cmath>
#include <cstring>

using namespace char_kinds;

GVarInt gvBankerStealQuanto("BankerStealQuanto", 0, 30, "Money stealed by the banker to the main player");

namespace {

constexpr float kBankerStealLife = 1.35f, kBankerPi = 3.1415927f;

void BankerWindDown(WalkChar* b) {
  SetDefLoop(b, "Relax", true);
  SetAction(b, "ActionEnd", false, 1.0f);
}

void BankDirectorActionPress(cAbstractFile* params) {
  WalkChar* b = ReadActor(params, "BankDirectorActionPress");
  if (!b) return;
  SetAction(b, "ActionInit", false, 1.0f);
  // The loop changes only if "ActionInit" really took hold; otherwise a press that was refused
  // would still leave "Action" as the default loop.
  if (std::strcmp(BodyAction(b), "ActionInit") == 0) SetDefLoop(b, "Action", false);
}

void BankDirectorActionRelease(cAbstractFile* params) {
  WalkChar* b = ReadActor(params, "BankDirectorActionRelease");
  if (b && BodyActionBegins(b, "Action")) BankerWindDown(b);
}

void BankDirectorEndActionInit(cAbstractFile* params) {
  WalkChar* b = ReadActor(params, "BankDirectorEndActionInit");
  // Catches a button let go during the opening animation, before the robbing loop gets going.
  if (b && !b->Control().action) BankerWindDown(b);
}

NativeCallback g_bankerCallbacks[] = {{"BankDirectorActionPress", BankDirectorActionPress},
                                      {"BankDirectorActionRelease", BankDirectorActionRelease},
                                      {"BankDirectorEndActionInit", BankDirectorEndActionInit},
                                      {"BankerAttack", BankerAttack}};

} // namespace

float RobberyNotice(float victimYaw, float robberYaw) {
  // Wrapping keeps yaws of 3.1 and -3.1 close together, about 0.08 apart, instead of 6.2. A
  // quarter turn between the two gives 50 and is returned as it is; 30 degrees gives 16.7, which
  // becomes 0, and 150 degrees gives 83.3, which becomes 100.
  const float p = std::fabs(WrapAngle(victimYaw - robberYaw)) * 100 / kBankerPi;
  return p < 25 ? 0 : (p > 75 ? 100 : p);
}

void BankerAttack(cAbstractFile* params) {
  WalkChar* b = ReadActor(params, "BankerAttack");
  if (!b) return;
  Entity* v = nullptr;
  if (IsFirstUser(b)) v = BankerGetStealTarget(b);
  else if (cBaseLogic* own = GetCharLogic(b)) v = own->GetTarget(); // whom the robbery below takes from
  // The result is not looked at, so the notice and the effect follow even when no money changed
  // hands.
  StealMoney(b, v, gvBankerStealQuanto.value, "Stats.BankDirector", 1.0f);
  if (!v || !v->IsType("Obj")) return;
  if (cBaseLogic* logic = GetCharLogic(v))
    logic->OnRobbed(b, RobberyNotice(static_cast<WalkChar*>(v)->GetViewAng().y, b->GetViewAng().y));
  if (auto* fx = StartPooled<cFXBankerSteal>(gvFXBankerStealFile.Str(), kBankerStealLife, [](PoolObject&) {})) {
    fx->SetBanker(b);
    fx->SetTarget(static_cast<Obj*>(v));
  }
}
