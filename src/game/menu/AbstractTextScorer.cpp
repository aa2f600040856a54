/*
 * Holds what text items share: a font, the measuring of their text, and properties reached by
 * name. GetSetVar tries its own names in turn, ignoring case, and passes the rest to ScorerItem.
 */
#include "game/menu/ScorerTexts.h"

#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Fuente3.h"

#include <strings.h>

namespace {

struct NamedValue {
  const char* name;
  int value;
};

constexpr NamedValue kAligns[] = {{"Left", 0}, {"Right", FONT_ALIGN_RIGHT}, {"Center", FONT_ALIGN_CENTER}};
constexpr NamedValue kEffects[] = {
    {"None", 0}, {"Oscile", FONT_WOBBLE}, {"Shadow", FONT_SHADOW}, {"Outline", FONT_OUTLINE}};

// Setting looks the word up and stores its value; reading looks the value up and points the caller
// at the table's own string. A value without an entry, such as two flags combined, answers
// VAR_NONE.
template <size_t N>
int NamedChoice(const NamedValue (&table)[N], int& field, bool set, const char** text) {
  if (!text) return VAR_NONE;
  for (const NamedValue& v : table) {
    if (set ? !strcasecmp(*text ? *text : "", v.name) : field == v.value) {
      if (set)
        field = v.value;
      else
        *text = v.name;
      return VAR_TEXT;
    }
  }
  return VAR_NONE;
}

} // namespace

AbstractTextScorer::AbstractTextScorer() : font(GetFontByName("Horatio")) {}

// Borrows the font's alignment for the measurement and puts it back. Afterwards x is the left
// edge: centred text 100 wide at x 320 moves to 270. A second call would move it again.
void AbstractTextScorer::MeasureText(int mode) {
  if (!font) return;
  const int saved = font->Align;
  font->Align = mode;
  float width = 0, height = 0;
  font->GetTextSizeEx(&width, &height, x, y, FONT_USE_ALIGN, "%s", text.Str());
  font->Align = saved;
  if (mode & FONT_ALIGN_CENTER)
    x -= width / 2;
  else if (mode & FONT_ALIGN_RIGHT)
    x -= width;
  w = width;
  h = height;
}

int AbstractTextScorer::GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) {
  using namespace scorer_var;
  if (!strcasecmp(varName, "Text")) return Text(text, set, txt);
  if (const int shift = ColourShift(varName, ""); shift >= 0) return ColourByte(colour, shift, set, integer);
  if (!strcasecmp(varName, "Font")) {
    if (!set || !txt) return VAR_NONE;
    CFont* named = GetFontByName(*txt ? *txt : "");
    if (!named) return VAR_NONE;
    font = named;
    fontName.Assign(*txt);
    return VAR_TEXT;
  }
  const bool central = !strcasecmp(varName, "CentralText");
  if (central || !strcasecmp(varName, "GetExtens")) {
    if (!set || !integer) return VAR_NONE;
    // Text, font and alignment must be set first; values other than 1 are accepted without
    // measuring.
    if (*integer == 1) MeasureText(central ? FONT_ALIGN_CENTER : align);
    return VAR_INT;
  }
  if (!strcasecmp(varName, "Align")) return NamedChoice(kAligns, align, set, txt);
  if (!strcasecmp(varName, "Effect")) return NamedChoice(kEffects, effect, set, txt);
  return ScorerItem::GetSetVar(varName, set, txt, number, integer);
}
