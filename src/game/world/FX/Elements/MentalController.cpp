/*
 * Notes in `near` at each update whether the element is seen within the distance limit; without a
 * root, Update stops after the base class.
 */
#include "game/world/FX/Elements/MentalControllers.h"

GVarFloat gvFXElementsMentalControllerMaxDist("FXElementsMentalControllerMaxDist", 0, 5000.0f,
                                              "Maximun Distance to show the Elements Mental Controller Effect");

bool cFXMentalController::Init() {
  ready_ = NeedRoot();
  return true;
}

void cFXMentalController::Update(float dt) {
  MapElement::Update(dt);
  if (!ready_) return;
  Vector3 pos;
  float d2;
  near = SeenWithin(gvFXElementsMentalControllerMaxDist.value, pos, d2);
}
