#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"

#include "game/global/GVar.h"

#include <algorithm>

namespace {

CrosshairViewSource g_source = nullptr;

// The colour GVars belong to the HUD's sight item; their defaults stand
// while the HUD is not part of the program.
int ColorGVar(const char* name, int fallback) {
  GVar* g = FindGVar(name);
  return g && g->kind == GVK_INT ? static_cast<GVarInt*>(g)->value : fallback;
}

} // namespace

void SetCrosshairViewSource(CrosshairViewSource source) { g_source = source; }

CrosshairView FindCrosshairView(int player, const char* item) {
  return g_source ? g_source(player, item) : CrosshairView{};
}

CannonRgb CannonColorGVars() {
  return {ColorGVar("CannonScorerColorRed", 251), ColorGVar("CannonScorerColorGreen", 241),
          ColorGVar("CannonScorerColorBlue", 174)};
}

unsigned CannonColor(int alpha, int blueBoost) {
  const CannonRgb rgb = CannonColorGVars();
  const unsigned r = rgb.red & 0xFF;
  const unsigned g = rgb.green & 0xFF;
  const unsigned b = std::min(255, (rgb.blue & 0xFF) + blueBoost);
  return static_cast<unsigned>(alpha & 0xFF) << 24 | r << 16 | g << 8 | b;
}
