/*
 * Reuses the police robbery's coin stream for any payment by casting the giver as the one attacked
 * and the receiver as the attacker. StartMoneyTransfer takes an effect from the pool and then
 * links both entities.
 */
#include "game/world/FX/Chars/MoneyTransfer.h"

#include "game/entities/Obj.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"

GVarString gvFXMoneyTransferFile("FXMoneyTransferFile", 0, "Models/GFX/MoneyTransfer.M3D",
                                 "Default Model for Money Transfer Effects");

namespace {

// Null counts as lifeless, so SetEntities can test its arguments without a separate check.
bool MoneyHasLife(Obj* o) { return o && o->IsType("WithLife"); }

Vector3 MoneyCentre(Obj* o) {
  Vector3 p;
  o->GetCenterPos(p);
  return p;
}

} // namespace

void cFXMoneyTransfer::SetEntities(Obj* from, Obj* to) {
  if (!MoneyHasLife(from) || !MoneyHasLife(to)) {
    LogError("ERROR: cFXMoneyTransfer::SetEntities: '%s' and '%s' must both be entities with life\n",
             from ? from->GetName() : "", to ? to->GetName() : "");
    return;
  }
  SetAttacked(from);
  SetAttacker(to);
}

void cFXMoneyTransfer::PlaceModel(PoolObject* object, Obj* receiver) {
  Obj* giver = HeldObj(victim);
  Vector3 mid;
  mid.Add(MoneyCentre(giver), MoneyCentre(receiver));
  object->model.SetPos(mid.Scale(mid, 0.5f));
}

void cFXMoneyTransfer::Update(PoolObject* object, float t) {
  // Below the limit the inherited update is skipped whole, not just its emission.
  if (object->life - t >= kStopLife) cFXPoliceSteal::Update(object, t);
}

void StartMoneyTransfer(Obj* from, Obj* to, float time) {
  if (!g_World) return;
  // Entities are linked only after the pool has delivered an effect; if it delivers none, nothing
  // happens.
  if (auto* fx = StartPooled<cFXMoneyTransfer>(gvFXMoneyTransferFile.Str(), time, [](PoolObject&) {}))
    fx->SetEntities(from, to);
}

namespace {
const EffectRegistration g_cFXMoneyTransferEffect(83, MakeEffect<cFXMoneyTransfer>);
} // namespace
