// The HUD's gun sight item is not built yet: no player has aim marks, and
// the cannon colour comes from its GVars once they exist (their defaults
// until then).
#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"

#include "game/global/GVar.h"
#include "game/menu/Scorer.h"

#include <algorithm>

namespace {

int ColorGVar(const char* name, int fallback) {
  GVar* g = FindGVar(name);
  return g && g->kind == GVK_INT ? static_cast<GVarInt*>(g)->value : fallback;
}

} // namespace

CrosshairMarks* FindCrosshairMarks(int, const char*) { return nullptr; }

float CrosshairFrameTime(int player) {
  Scorer* scorer = GetScorer(player);
  return scorer ? std::min(scorer->dt, 0.1f) : 0;
}

float CrosshairClock(int player) {
  Scorer* scorer = GetScorer(player);
  return scorer ? scorer->time : 0;
}

unsigned CannonColor(int alpha, int blueBoost) {
  const unsigned r = ColorGVar("CannonScorerColorRed", 251) & 0xFF;
  const unsigned g = ColorGVar("CannonScorerColorGreen", 241) & 0xFF;
  const unsigned b = std::min(255, (ColorGVar("CannonScorerColorBlue", 174) & 0xFF) + blueBoost);
  return static_cast<unsigned>(alpha & 0xFF) << 24 | r << 16 | g << 8 | b;
}
