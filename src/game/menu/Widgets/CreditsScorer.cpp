// Eight credit lines that fade in, stay and fade out.
#include "game/engine3d/OlvexEngine.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/global/Log.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/ScorerTexts.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr int kCreditLines = 8;
constexpr int kCreditLineSize = 768;

class CreditsScorer : public AbstractTextScorer {
public:
  CreditsScorer() { gvR_CreditsAlpha = 0; }
  ~CreditsScorer() override { gvR_CreditsAlpha = 0; }

  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override {
    using namespace scorer_var;
    if (!strcasecmp(varName, "Time")) return Number(time, set, number);
    if (!strcasecmp(varName, "Life")) return Number(life, set, number);
    if (!strcasecmp(varName, "FadeIn")) return Number(fadeIn, set, number);
    if (!strcasecmp(varName, "FadeOut")) return Number(fadeOut, set, number);
    if (set && txt && !strncmp(varName, "Text", 4) && varName[4]) {
      const int line = varName[4] - '0';
      if (line < 0 || line >= kCreditLines || varName[5]) {
        LogError("Credits line '%s' is none of Text0 to Text7\n", varName);
        return VAR_NONE;
      }
      snprintf(lines[line], kCreditLineSize, "%s", *txt ? *txt : "");
      return VAR_TEXT;
    }
    return AbstractTextScorer::GetSetVar(varName, set, txt, number, integer);
  }

  // The lines fade in and out through the engine's credits target, which the
  // engine lays over the screen by the R_Credits GVars, and stand on the
  // screen between the fades. A target that cannot begin (switched off) is
  // still ended.
  void Draw(int player) override {
    const Scorer* scorer = GetScorer(player);
    if (!scorer) return;
    const float old = time;
    time += scorer->dt;
    if (time <= scorer->dt) {
      gvR_CreditsAlpha = 255;
      gvR_CreditsClear = 1;
      gvR_CreditsPhase = 0;
      // Begun and ended at once, the target is cleared.
      BeginRenderTarget("Credits");
      EndRenderTarget();
    } else if (time < fadeIn) {
      gvR_CreditsAlpha = 0;
      gvR_CreditsClear = 1;
      gvR_CreditsPhase = 0;
      const float f = fadeIn - 0.25f;
      if (time > f) {
        gvR_CreditsAlpha = 255 - static_cast<int>((time - f) * 4 * 255);
        PrintLines(false);
      } else {
        gvR_CreditsAlpha = static_cast<int>(time / f * 255);
      }
      if (BeginRenderTarget("Credits")) PrintLines(true);
      EndRenderTarget();
    } else if (time <= life) {
      gvR_CreditsAlpha = 0;
      PrintLines(false);
    } else if (time > life + fadeOut) {
      gvR_CreditsAlpha = 0;
    } else {
      gvR_CreditsClear = 0;
      gvR_CreditsPhase = 1;
      gvR_CreditsAlpha = static_cast<int>(255 - (time - life) / fadeOut * 255);
      // The target keeps what the first fading frame printed into it.
      if (BeginRenderTarget("Credits") && old <= life) PrintLines(true);
      EndRenderTarget();
    }
  }

private:
  // Line 0 is the title. Into the target the lines stand at the item's
  // position; on the screen at the target's place on it. From R_CreditsX 65
  // on they are right-aligned to the target's width.
  void PrintLines(bool intoTarget) {
    const bool right = gvR_CreditsX.value >= 65;
    const float originX = intoTarget ? 0.0f : static_cast<float>(gvR_CreditsX.value);
    const float originY = intoTarget ? 0.0f : static_cast<float>(gvR_CreditsY.value);
    for (int i = 0; i < kCreditLines; ++i) {
      CFont* lineFont = i == 0 ? titleFont : bodyFont;
      if (!lineFont || !*lines[i]) continue;
      lineFont->Color = colour;
      lineFont->Align = 0;
      lineFont->Effects = i == 0 ? FONT_SHADOW : FONT_OUTLINE;
      float width = 0;
      lineFont->GetTextSize(&width, nullptr, 0, 0, "%s", lines[i]);
      const float lineX = right ? originX + static_cast<float>(gvR_CreditsSizeX.value) - x - width : originX + x;
      lineFont->PrintEx(lineX, originY + y + 25.0f * i, 11, "%s", lines[i]);
    }
  }

  CFont* bodyFont = GetFontByName("OlvexMedium");
  CFont* titleFont = GetFontByName("Horatio");
  float time = 0, life = 0, fadeIn = 0, fadeOut = 0;
  char lines[kCreditLines][kCreditLineSize] = {};
};

} // namespace

namespace {
const ScorerKind g_creditsKind("Credits", MakeScorerItem<CreditsScorer>);
} // namespace
