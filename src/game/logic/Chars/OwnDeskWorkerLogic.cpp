/*
 * Gives an office worker one fixed desk, found by entity name, in place of the functionary's desk
 * assignment. The first Update may claim it before the normal work cycle runs; AssignDesktop and
 * ReleaseDesktop then tie and untie that same desk.
 */
#include "game/logic/Chars/OwnDeskWorkerLogic.h"

#include "game/entities/Char/WalkChar.h"
#include "game/world/World.h"

#include <cstring>

// The desk description is held by reference, so it must outlive this logic.
cOwnDeskWorkerLogic::cOwnDeskWorkerLogic(WalkChar* parent, const OwnDesk& desk)
    : cFunctionaryLogic(parent), desk_(desk),
      takeDeskOnFirstUpdate_(std::strcmp(parent->GetName(), desk.defaultName) == 0) {}

// Tried once: a level without the desk leaves the worker without work.
void cOwnDeskWorkerLogic::Update(float dt) {
  if (takeDeskOnFirstUpdate_ && !GetDesk()) AssignDesktop(0);
  takeDeskOnFirstUpdate_ = false;
  cFunctionaryLogic::Update(dt);
}

Vector3 cOwnDeskWorkerLogic::GetSeatAngles() {
  Vector3 angles = cFunctionaryLogic::GetSeatAngles();
  angles.y += desk_.headingOffset;
  return angles;
}

// The distance is ignored, as the desk is looked up by name; a worker already tied keeps its desk.
void cOwnDeskWorkerLogic::AssignDesktop(float) {
  if (GetDesk() || !g_World) return;
  if (Entity* desk = g_World->FindEntity(desk_.deskName)) TieDesk(desk);
}

void cOwnDeskWorkerLogic::ReleaseDesktop() {
  Entity* desk = GetDesk();
  if (!desk) return;
  LowerDesk(desk);
  UntieDesk();
}
