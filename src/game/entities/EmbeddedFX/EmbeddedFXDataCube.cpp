/*
 * Sets up a data cube's glows when it is attached: eight large ones at the corners of a 300-unit
 * cube, and flares drawn in towards the centre.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXMachines.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Obj.h"

void EmbeddedFXDataCube::Stop() {
  glowIndex_ = flaresIndex_ = -1;
  glow_.Unbind();
  flares_.Unbind();
}

bool EmbeddedFXDataCube::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXDataCube";
  if (!HasEffectModel(model, who) || !glow_.Bind(model, "DOB_DataCube_Glow", who, &glowIndex_) ||
      !flares_.Bind(model, "DOB_DataCube_Flares", who, &flaresIndex_))
    return false;
  // The three bits of i choose the signs of x, y and z: i = 5 gives (150, -150, 150).
  for (int i = 0; i < 8; ++i)
    glow_.Place(i, -150.0f + 300 * (i / 4), -150.0f + 300 * ((i / 2) % 2), -150.0f + 300 * (i % 2), 750, 0xC3FFAAAA,
                2);
  for (int i = 0; i < flares_.Count(); ++i) {
    Vector3 at;
    flares_.GetParticle(i, &at, nullptr, nullptr, nullptr, nullptr);
    flares_.Place(i, at * 0.9f, 375, 0x5CFAD246, 5);
  }
  return true;
}
