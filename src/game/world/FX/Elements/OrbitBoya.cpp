/*
 * Binds the buoy's light in Init and detaches it on destruction.
 */
#include "game/world/FX/Elements/OrbitBoya.h"

cFXOrbitBoya::~cFXOrbitBoya() { light.Detach(); }

bool cFXOrbitBoya::Init() {
  ready_ = NeedRoot() && NeedSystem(light, "DF_Light", 2, 6);
  return true;
}
