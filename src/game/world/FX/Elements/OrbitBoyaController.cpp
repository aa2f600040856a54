/*
 * Makes lights run down columns of buoys by keeping one falling phase per slot. Update advances
 * the phase, turns it into a brightness and writes that into the buoy's two particles as size and
 * transparency. Buoys enter through AddBoya, and empty slots are skipped.
 */
#include "game/global/Log.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Elements/OrbitBoya.h"

cFXOrbitBoyaController::cFXOrbitBoyaController(const char* kind, const Vector3& position, const Vector3& angles)
    : MapElement(kind, position, angles) {
  // The lights run down the columns out of sight too.
  worksUnseen_ = true;
  // Neighbours start 0.125 apart, which at 0.8 per second is about 0.16 s: number 7 starts at
  // 0.125 and lights up first, number 0 at 1 comes last.
  for (int slot = 0; slot < kColumns * kPerColumn; ++slot) phases[slot] = 1 - (slot % kPerColumn) * 0.125f;
}

bool cFXOrbitBoyaController::AddBoya(int kind, int column, int number, cFXOrbitBoya* buoy) {
  if (column < 0 || column >= kColumns || number < 0 || number >= kPerColumn) return false;
  kinds[column * kPerColumn + number] = kind;
  buoys[column * kPerColumn + number] = buoy;
  return true;
}

float cFXOrbitBoyaController::Brightness(float e) {
  // The phase falls, so a light grows from 0.6 to its peak at 0.2, then fades quickly.
  if (e < 0.2f) {
    const float s = 5 * e;
    return s * s * (3 - 2 * s);
  }
  if (e < 0.6f) return 1 - (e - 0.2f) * 2.5f;
  return 0;
}

void cFXOrbitBoyaController::Update(float dt) {
  MapElement::Update(dt);
  const Vector3 eye = ElementEye();
  for (int slot = 0; slot < kColumns * kPerColumn; ++slot) {
    cFXOrbitBoya* buoy = buoys[slot];
    if (!buoy) continue;
    float& phase = phases[slot];
    phase -= dt * 0.8f;
    // The jump is unseen, since the brightness is 0 at both ends.
    if (phase < 0) phase = 1;
    if (!buoy->Ready()) continue;
    CEngModel& model = buoy->Model();
    if (!buoy->WasSeen()) {
      buoy->light.SetVisible(false);
      continue;
    }
    buoy->light.SetVisible(true);
    const float f = Brightness(phase);
    Vector3 pos, d;
    model.GetPos(pos);
    const float size = d.Sub(eye, pos).Length() * 0.01f + f * 90 + 250;
    const unsigned color = ColorWord(255 - static_cast<unsigned>(f * 255), 255, 230, 190);
    if (kinds[slot] == 0) {
      buoy->light.SetParticle(0, -10, -195, 0, size, color, 5, 0);
      buoy->light.SetParticle(1, 10, 200, 0, size, color, 5, 0);
    } else if (kinds[slot] == 1) {
      buoy->light.SetParticle(0, 5, -305, -45, size, color, 5, 0);
      buoy->light.SetParticle(1, 5, 255, 40, size, color, 5, 0);
    }
  }
}
