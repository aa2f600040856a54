/*
 * Reads and writes a walker's properties by name through the entity's GetSet calls, whose last
 * argument is false to read and true to write, and finds the name of an entity's active action
 * class.
 */
#include "game/logic/WalkerReadings.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Maths3D.h"

float GetWalkerFloat(Entity* walker, const char* name) {
  double value = 0;
  return walker->GetSetFloat(name, &value, false) ? static_cast<float>(value) : 0.0f;
}

void SetWalkerFloat(Entity* walker, const char* name, float value) {
  double v = value;
  walker->GetSetFloat(name, &v, true);
}

float GetWalkerViewPitch(Entity* walker) {
  double x = 0, y = 0, z = 0;
  // Only x is used, turned from degrees into radians: 90 gives about 1.571.
  return walker->GetSetVector("ViewAng", &x, &y, &z, false) ? static_cast<float>(x * kDegToRad) : 0.0f;
}

const char* ActiveClassName(Entity* entity) {
  if (!entity) return "";
  // Tested before WithLife so that a WalkChar answers through its own method.
  if (entity->IsType("WalkChar")) return static_cast<WalkChar*>(entity)->GetActiveClassName();
  if (!entity->IsType("WithLife")) return "";
  cActCtrl* ctrl = static_cast<WithLife*>(entity)->GetActCtrl();
  return ctrl && ctrl->GetClass() ? ctrl->GetClass()->GetName() : "";
}
