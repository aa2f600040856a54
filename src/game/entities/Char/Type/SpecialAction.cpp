/*
 * Runs the held-button cycle that several kinds share: the press starts it, each attack pays
 * energy and may wind it down, and the repeat decision starts it again.
 */
#include "game/entities/Char/Type/SpecialAction.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/WalkChar.h"
#include "game/pyinterface/PyFunction.h"

using namespace char_kinds;

GVarFloat gvGearLowWeaponEnergy("GearLowWeaponEnergy", 0, 0.13f, "Gear low weapon energy value (between 0 and 1)");

void SpecialActionPress(cAbstractFile* params) {
  char name[kNameSize];
  if (!ReadName(params, name, "SpecialActionPress")) return;
  WalkChar* c = WalkerNamed(name);
  if (!c || c->IsFalling() || BodyPriority(c) != 0) return;
  // The loop is named first, so that "Action" is what follows once "ActionInit" has played.
  SetDefLoop(c, "Action", false);
  SetAction(c, "ActionInit", false, 1.0f);
}

void SpecialActionAttack(WalkChar* c, float cost) {
  const float energy = GetEnergy(c);
  // With the default 0.13, user 0 at energy 0.12 winds down even with the button held.
  if ((c->GetUserIndex() == 0 && energy < gvGearLowWeaponEnergy.value) || !c->Control().action) {
    SetAction(c, "ActionEnd", true, 1.0f);
    SetDefLoop(c, "Relax", true);
  }
  // The repetition that winds down is paid for as well.
  SetEnergy(c, energy - cost);
}

void SpecialActionRepeat(WalkChar* c) {
  // With a share of 0.2, an energy of 0.15 does not restart.
  if (IsFirstUser(c) && c->EnergyBarDecr > GetEnergy(c)) return;
  if (!c->Control().action) return;
  SetAction(c, "ActionInit", true, 1.0f);
  SetDefLoop(c, "Action", true);
}

void SpecialActionRepeatNamed(cAbstractFile* params, const char* native) {
  if (WalkChar* c = ReadActor(params, native)) SpecialActionRepeat(c);
}

namespace {

NativeCallback g_specialActionPress[] = {{"BankMasterActionPress", SpecialActionPress},
                                         {"BertoActionPress", SpecialActionPress},
                                         {"BishopActionPress", SpecialActionPress},
                                         {"MessengerActionPress", SpecialActionPress}};

} // namespace
