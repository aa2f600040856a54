/*
 * After each group step, scans the world's entity chain for active walking characters whose action
 * is "Dazed" and puts a nurse near each one into NURSE_ATTACK with that character as target. The
 * choice starts from the nearest nurse and moves to another when a script keeps her occupied. From
 * there her own logic runs the visit and decides when it ends.
 */
#include "game/logic/Chars/NurseGroup.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/logic/Chars/NurseLogic.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <cstring>

namespace {

bool LiesDazed(Entity* entity) {
  if (!entity->IsActive() || !entity->IsType("WalkChar")) return false;
  cActCtrl* ctrl = static_cast<WalkChar*>(entity)->GetActCtrl();
  return ctrl && ctrl->IsPlaying("Dazed");
}

cNurseLogic* NurseLogicOf(Entity* nurse) { return static_cast<cNurseLogic*>(GetCharLogic(nurse)); }

// A nurse held by the script that is not at rest is left alone.
bool NurseIsBusy(Entity* nurse, cNurseLogic* logic) {
  // Only an idle logic can count as busy here; a missing one or one that is running its own states
  // returns false.
  if (!logic || !logic->IsIdle()) return false;
  cActCtrl* ctrl = static_cast<WalkChar*>(nurse)->GetActCtrl();
  const char* action = ctrl ? ctrl->GetChannelAction(0) : "";
  return std::strncmp(action, "Relax", 5) != 0;
}

} // namespace

cNurseGroup::cNurseGroup() : cCharGroupLogic(cNurseLogic::kGroup, kStep, MakeWalkerLogic<cNurseLogic>) {}

void cNurseGroup::AfterStep() {
  NamedEntityList* nurses = Group();
  for (Entity* patient = g_World->GetFirstEntity(); patient; patient = patient->GetNextInSlot()) {
    if (!LiesDazed(patient)) continue;
    Entity* nurse = nurses->GetNearest(patient->GetPosition(), nullptr, nullptr);
    cNurseLogic* logic = nurse ? NurseLogicOf(nurse) : nullptr;
    // No second nurse is looked for when the nearest is already tending, so the group does not
    // disturb a visit under way, and a patient passed over is tried again after a later step.
    if (!logic || logic->GetState() == NURSE_ATTACK) continue;
    if (NurseIsBusy(nurse, logic)) {
      if (Entity* other = nurses->GetNearest(patient->GetPosition(), nurse, nullptr)) {
        nurse = other;
        logic = NurseLogicOf(other);
      }
    }
    if (logic) logic->SetState(NURSE_ATTACK, patient);
  }
}
