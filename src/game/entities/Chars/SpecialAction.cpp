/*
 * Serves four registered press names with one handler, which finds the walking character named in
 * the parameters and starts its action.
 */
#include "game/entities/Chars/SpecialAction.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/Chars/KindFrame.h"
#include "game/entities/WalkChar.h"
#include "game/pyinterface/PyFunction.h"

void SpecialActionPress(cAbstractFile* params) {
  char name[char_kinds::kNameSize];
  if (!char_kinds::ReadName(params, name, "SpecialActionPress")) return;
  WalkChar* c = char_kinds::WalkerNamed(name);
  // The null test must come first, as the others use the character. Any body priority but 0
  // refuses the press, so it cannot cut into another action.
  if (!c || c->IsFalling() || char_kinds::BodyPriority(c) != 0) return;
  c->GetActCtrl()->SetDefLoop("Action", false);
  c->GetActCtrl()->SetAction("ActionInit", false, 1.0f);
}

namespace {

NativeCallback g_specialActionPress[] = {{"BankMasterActionPress", SpecialActionPress},
                                         {"BertoActionPress", SpecialActionPress},
                                         {"BishopActionPress", SpecialActionPress},
                                         {"MessengerActionPress", SpecialActionPress}};

} // namespace
