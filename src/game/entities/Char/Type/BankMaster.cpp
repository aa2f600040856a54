/*
 * Answers the animation events of a special action that robs everyone in front of the actor. The
 * start and end events switch the silent loop slot on and off, and the attack event hands the ammo
 * cost to SpecialActionAttack. The hit event pays energy and runs a sphere query, whose callback
 * BankMasterSuctionStep filters each character found, takes money and starts the suction effect.
 * The actor reaches that callback through g_bankMasterQuery, so the QueryActor has to exist before
 * the query starts.
 */
#include "game/entities/Char/Type/BankMaster.h"

// The suction reaches as far as the bank master's agent acts.
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/entities/Char/Type/Banker.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/Type/QueryActor.h"
#include "game/entities/Char/Type/Robbery.h"
#include "game/entities/Char/Type/SpecialAction.h"
#include "game/entities/Char/WalkChar.h"
#include "game/logic/BaseLogic.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/BankMasterAttack.h"
#include "game/world/FX/Chars/BankMasterSuction.h"
#include "game/world/World.h"

#include <cmath>

using namespace char_kinds;

GVarFloat gvBankMasterAmmoCost("BankMasterAmmoCost", 0, 0.05f, "BankMaster AmmoCost Per shoot");
GVarString gvFXBankMasterAttackFile("FXBankMasterAttackFile", 0, "Models/GFX/BankMaster/Attack.M3D",
                                    "Default Model for BankMaster Attack Effect");
GVarString gvFXBankMasterSuctionFile("FXBankMasterSuctionFile", 0, "Models/GFX/BankMaster/Suction.M3D",
                                     "Default Model for BankMaster Suction Effect");

namespace {

constexpr int kBankMasterQueryMask = 16; // R
constexpr float kBankMasterSuctionLife = 0.8f, kBankMasterArcLife = 1.0f;
constexpr float kBankMasterPi = 3.1415927f, kBankMasterReach = kBankMasterPi / 3;

// The query's callback reads only the found character's name from its parameters, so the actor has
// to come to it through this pointer.
QueryActor* g_bankMasterQuery = nullptr;

void BankMasterActionInit(cAbstractFile* params) {
  if (WalkChar* m = ReadActor(params, "BankMasterActionInit")) SilentLoopSlot(m, true);
}

void BankMasterAttack(cAbstractFile* params) {
  if (WalkChar* m = ReadActor(params, "BankMasterAttack")) SpecialActionAttack(m, gvBankMasterAmmoCost.value);
}

void BankMasterActionEnd(cAbstractFile* params) {
  WalkChar* m = ReadActor(params, "BankMasterActionEnd");
  if (!m) return;
  SilentLoopSlot(m, false);
  SpecialActionRepeat(m);
}

void FXBankMasterAttack(cAbstractFile* params) {
  WalkChar* m = ReadActor(params, "FXBankMasterAttack");
  if (!m) return;
  if (auto* fx = StartPooled<cFXBankMasterAttack>(gvFXBankMasterAttackFile.Str(), kBankMasterArcLife,
                                                  [](PoolObject&) {}))
    fx->SetBankMaster(m);
}

// Whether t stands within 60 degrees of where m faces, in pitch and yaw.
bool InFrontOfBankMaster(WalkChar* m, WalkChar* t) {
  Vector3 body, now;
  m->GetAng(now);
  body = m->GetViewAng();
  const Vector3 to = DirToAngles(Vector3{}.Sub(t->GetPosition(), m->GetPosition()));
  // Pitch is taken from the view and yaw from the body, with a half turn added to match the
  // heading DirToAngles gives. With a body yaw of 3 and a target heading of -0.2 the raw
  // difference is 6.34, which wraps to about 0.06: in front.
  Vector3 diff{body.x - to.x, now.y + kBankMasterPi - to.y, -to.z};
  WrapAngles(diff);
  // The two angles are tested apart, so the region is a square window rather than a cone, and a
  // target exactly at the limit is out. Roll plays no part.
  return std::fabs(diff.x) < kBankMasterReach && std::fabs(diff.y) < kBankMasterReach;
}

// One character the hit's query found.
void BankMasterSuctionStep(cAbstractFile* params) {
  char name[kNameSize];
  if (!ReadName(params, name, "BankMasterHitEvent")) return;
  WalkChar* m = QueryActor::Of(g_bankMasterQuery);
  WalkChar* t = WalkerNamed(name);
  // The sphere is centred on the actor, so he can turn up in his own query and has to be skipped.
  if (!m || !t || t == m || t->Invulnerable || t->Life <= 0 || !InFrontOfBankMaster(m, t)) return;
  // The effect shows only when the theft succeeded. The victim's logic hears of the robbery either
  // way, at 100, the value RobberyNotice gives for face to face.
  if (StealMoney(m, t, gvBankerStealQuanto.value, "Stats.BankMaster", 0.25f)) {
    if (auto* fx = StartPooled<cFXBankMasterSuction>(gvFXBankMasterSuctionFile.Str(), kBankMasterSuctionLife,
                                                     [](PoolObject&) {})) {
      fx->SetBankMaster(m);
      fx->SetTarget(t);
      fx->Start();
    }
  }
  if (cBaseLogic* logic = GetCharLogic(t)) logic->OnRobbed(m, 100);
}

NativeCallback g_bankMasterCallbacks[] = {{"BankMasterActionInit", BankMasterActionInit},
                                          {"BankMasterAttack", BankMasterAttack},
                                          {"BankMasterHitEvent", BankMasterHitEvent},
                                          {"BankMasterActionEnd", BankMasterActionEnd},
                                          {"FXBankMasterAttack", FXBankMasterAttack}};

} // namespace

void BankMasterHitEvent(cAbstractFile* params) {
  WalkChar* m = ReadActor(params, "BankMasterHitEvent");
  if (!m) return;
  RumbleIfViewed(m, 0, 0.5f, 0.35f);
  // The cost is paid once per hit, before the query, however many characters are found: at the
  // default 0.05 an energy of 1 becomes 0.95.
  SetEnergy(m, GetEnergy(m) - gvBankMasterAmmoCost.value);
  // This must be a named local, so that it lives until the function ends and covers the whole
  // query.
  QueryActor me(m, g_bankMasterQuery);
  // SharedCallback serves other kinds' queries too, so it is pointed at this step right before
  // each use.
  SharedCallback.SetNative(BankMasterSuctionStep);
  g_World->SphereQuery(kBankMasterQueryMask, m->GetPosition(), gvBankMasterVacumDist.value, SharedCallback, false);
}
