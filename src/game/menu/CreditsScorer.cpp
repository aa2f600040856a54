// Eight credit lines that fade in, stay and fade out.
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

  // The lines show on the screen while the credits stand; the render-target
  // fades in and out belong to the engine's credits target.
  void Draw(int player) override {
    const Scorer* scorer = GetScorer(player);
    if (!scorer) return;
    time += scorer->dt;
    gvR_CreditsAlpha = 0;
    if (time < fadeIn || time > life) return;
    for (int i = 0; i < kCreditLines; ++i) {
      CFont* lineFont = i == 0 ? titleFont : bodyFont;
      if (!lineFont || !*lines[i]) continue;
      lineFont->Color = colour;
      lineFont->Align = 0;
      lineFont->Effects = i == 0 ? FONT_SHADOW : FONT_OUTLINE;
      lineFont->PrintEx(x, y + 25.0f * i, 11, "%s", lines[i]);
    }
  }

private:
  CFont* bodyFont = GetFontByName("OlvexMedium");
  CFont* titleFont = GetFontByName("Horatio");
  float time = 0, life = 0, fadeIn = 0, fadeOut = 0;
  char lines[kCreditLines][kCreditLineSize] = {};
};

} // namespace

ScorerItem* MakeCreditsScorer() { return new CreditsScorer; }
