#pragma once
#include "game/global/GVar.h"
#include "game/world/FX/PlainFX.h"

extern GVarFloat gvFXSonicRadius; // "FXSonicRadius"

// The sonic mine's explosion (effect type 50); for now its object at the
// centre, which keeps the point it was started at.
class cFXSonicXplde : public cFXPlain {
public:
  static constexpr const char* kClassName = "cFXSonicXplde";
  void Start(float x, float y, float z) { centre.Set(x, y, z); }
  Vector3 centre{0, 0, 0};
};
