// The menu button: a box sized to its text, framed from 10 x 10 cells of a
// sprite sheet, or a sprite button that grows while focused; either one
// pulses a highlight while focused or a glow while not.
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/Log.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/SpriteDrawing.h"
#include "game/menu/SpriteScorer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr size_t kMaxButtonText = 6143;
constexpr float kCell = 10;
constexpr int kTextLeft = 0, kTextCenter = 1, kTextRight = 2;
constexpr const char* kTextAligns[] = {"Left", "Center", "Right"};

// One separately printed piece of text. A plain line makes one cell, a name-value line makes two:
// the name with its colon, then the value.
struct Cell {
  std::string text;
  bool isValue;
};

// SetText splits and measures the text once and stores the box size; drawing relies on those
// stored numbers. An accepted text switches the item to the text box for good, since nothing
// clears hasText.
class ButtonScorer : public SpriteScorer {
public:
  ButtonScorer()
      : alphaSprite(new CSprite2D("2D/white.tga", 4)), focusSprite(new CSprite2D("2D/white.tga", 4)) {
    isMultiSprite = true;
    // The plain scale is recorded once, as the lower end of the focus growth and the base from
    // which the highlight's offset is measured.
    origScaleX = sprite->ScaleX;
    origScaleY = sprite->ScaleY;
  }
  ~ButtonScorer() override {
    delete alphaSprite;
    delete focusSprite;
  }

  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;
  void Draw(int player) override;

private:
  bool SetText(const char* text);
  std::string WrapToLines(const char* text) const;
  float Measure(const std::string& text, float* height) const;
  void LoadFocusSprite(unsigned flags, const char* imageFile);
  bool IsFocused(int player) const;
  void DrawTextBox();
  void DrawTextCells();
  void DrawSpriteButton(int player, bool focused);
  void DrawFocusPulse(bool focused, float time);

  std::vector<Cell> cells;
  CFont* font = GetFontByName("Horatio");
  float xAlignLeft = 0, xAlignRight = 0, xAlignCenter = 0;
  int highlight = 0, glow = 0;
  int focusSpriteIndex = 1, borderSpriteIndex = -1;
  // Inner cells only: the frame adds one on each side, so the box is (cols + 2) by (rows + 2)
  // cells.
  int cols = 1, rows = 0;
  int maxLineSize = -1;
  bool hasText = false;
  int textAlign = kTextCenter;
  int marker = 0;
  int nameValuePair = 1;
  int renderAlphaChannel = 0;
  int boxHeight = 0, textHeight = 0;
  float markerOffset = 0, highlightOffset = 0;
  float lineHeight = 0;
  float scaleSmoothWidth = 0, scaleSmoothHeight = 0, scaleSmoothTime = 0;
  unsigned textColour = 0xFFFFFFFF, borderColour = 0xFFFFFFFF;
  float origScaleX = 1, origScaleY = 1;
  float maxLineWidth = -1, maxLineHeight = -1;
  int complex = 1;
  unsigned highlightColour = 0xFFFFFFFF;
  // Screen positions for names and values in left-aligned pairs, not offsets from x. A negative
  // number means unset.
  float minX = -1, maxX = -1;
  CSprite2D* alphaSprite;
  CSprite2D* focusSprite;
  int highlightBlendMode = 3;
  // Holds the string handed out when Text is read; the pointer is good until the next read or the
  // end of the item.
  HeapString joined{""};
};

float ButtonScorer::Measure(const std::string& text, float* height) const {
  float width = 0, h = 0;
  // The text goes in as an argument and not as the format, so a percent sign in it stays plain
  // text. Without a font the size is 0 by 0.
  if (font) font->GetTextSize(&width, &h, x, y, "%s", text.c_str());
  if (height) *height = h;
  return width;
}

// Words go on a line while it stays within maxLineSize + 75 units; a word
// that would make it wider starts the next line (a longer word stays whole).
std::string ButtonScorer::WrapToLines(const char* text) const {
  // A negative MaxLineSize turns wrapping off; line feeds in the text still split it later, in
  // SetText.
  if (maxLineSize < 0) return text;
  const float limit = static_cast<float>(maxLineSize) + 75;
  std::string out, line;
  const char* p = text;
  while (*p) {
    const char* end = p;
    while (*end && *end != ' ' && *end != '\n') ++end;
    while (*end == ' ') ++end;
    // The word keeps its trailing spaces, so they count towards the width and the joined line
    // reads as it was written.
    const std::string word(p, end);
    // The whole candidate line is measured, not a sum of words. With MaxLineSize 100 the limit is
    // 175, so a line that would measure 180 is broken before the word. The test for an empty line
    // lets an overlong word through and avoids an empty line before it.
    if (!line.empty() && Measure(line + word, nullptr) > limit) {
      out += line + "\n";
      line.clear();
    }
    line += word;
    if (*end == '\n') {
      out += line + "\n";
      line.clear();
      ++end;
    }
    p = end;
  }
  return out + line;
}

// All checks come before the first change, so a refused text leaves the old cells and sizes in
// place. The font, MaxLineSize and IsNameValuePair are used as they are now; changing them later
// does not lay the text out again.
bool ButtonScorer::SetText(const char* text) {
  if (strlen(text) > kMaxButtonText) {
    LogError("Button '%s' refuses a text of %zu characters (at most %zu)\n", name.Str(), strlen(text),
             kMaxButtonText);
    return false;
  }
  const std::string wrapped = WrapToLines(text);
  std::vector<std::string> lines;
  // This yields at least one line, even for an empty text, and a final line feed adds an empty
  // last line.
  for (size_t start = 0;;) {
    const size_t end = wrapped.find('\n', start);
    lines.push_back(wrapped.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // A text without any colon is laid out as plain lines even while IsNameValuePair is on.
  const bool pairs = nameValuePair && wrapped.find(':') != std::string::npos;
  if (pairs) {
    for (const std::string& line : lines) {
      // The check sees the wrapped lines, so a row broken in two needs a colon in both halves.
      // "A:1" followed by a line feed is refused too, because its empty last line has none.
      if (std::count(line.begin(), line.end(), ':') != 1) {
        LogError("Button '%s' refuses name-value rows without exactly one ':'\n", name.Str());
        return false;
      }
    }
  }
  cells.clear();
  maxLineWidth = maxLineHeight = -1;
  for (const std::string& line : lines) {
    const size_t colon = pairs ? line.find(':') : std::string::npos;
    float height = 0, width;
    if (colon == std::string::npos) {
      cells.push_back({line, false});
      width = Measure(line, &height);
    } else {
      cells.push_back({line.substr(0, colon + 1), false});
      cells.push_back({line.substr(colon + 1), true});
      float valueHeight = 0;
      width = Measure(cells[cells.size() - 2].text, &height) + Measure(cells.back().text, &valueHeight);
      height = std::max(height, valueHeight);
    }
    // The height kept is that of the widest line, not of the tallest, and it serves as the height
    // of all rows.
    if (width > maxLineWidth) {
      maxLineWidth = width;
      maxLineHeight = height;
    }
  }
  const int textRows = static_cast<int>(lines.size());
  hasText = true;
  // The extra column leaves 10 to 20 units of width around the text. A widest line of 95 gives 8 +
  // 1 = 9 inner columns and a w of 110.
  cols = static_cast<int>(std::ceil((maxLineWidth - 20) * 0.1f)) + 1;
  int r = static_cast<int>(std::ceil((textRows * maxLineHeight - 20) * 0.1f));
  boxHeight = 10 * r + 20;
  textHeight = (static_cast<int>(maxLineHeight) + 2) * textRows - 2;
  // The rows were estimated without the 2 units between lines, so the box may come out too low.
  // Three lines of height 16 give 3 rows and a box of 50, but the text needs 18 * 3 - 2 = 52; one
  // more row makes it 60.
  if (boxHeight <= textHeight) boxHeight = 10 * ++r + 20;
  rows = r;
  lineHeight = maxLineHeight;
  // This replaces any width and height set earlier; x stays, so an anchor set before a new text is
  // not applied again.
  w = (cols + 2) * kCell;
  h = (rows + 2) * kCell;
  return true;
}

void ButtonScorer::LoadFocusSprite(unsigned flags, const char* imageFile) {
  delete focusSprite;
  // The blend mode is fixed when the sprite is made, so HighLightBlendingMode has an effect only
  // if it is set before File.
  focusSprite = new CSprite2D(imageFile, nullptr, highlightBlendMode, flags | (discardable ? 0x40000u : 0u));
  focusSprite->Color = 0xFFFFFFFF;
}

int ButtonScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace scorer_var;
  const bool smoothW = !strcasecmp(varName, "ScaleSmoothWidth"), smoothH = !strcasecmp(varName, "ScaleSmoothHeight");
  if (smoothW || smoothH) {
    // Written as a negation so that an equal scale and a NaN are refused as well. The growth per
    // frame is computed from this difference and has to be positive.
    if (set && number && !(*number > (smoothW ? origScaleX : origScaleY))) {
      LogError("Button '%s' refuses %s %g: it must exceed the plain scale\n", name.Str(), varName, *number);
      return VAR_NONE;
    }
    return Number(smoothW ? scaleSmoothWidth : scaleSmoothHeight, set, number);
  }
  if (!strcasecmp(varName, "ScaleSmoothTime")) return Number(scaleSmoothTime, set, number);
  struct Anchor {
    const char* name;
    float ButtonScorer::*field;
    float widths; // of W taken off the anchor
  };
  static const Anchor kAnchors[] = {{"XAlignRight", &ButtonScorer::xAlignRight, 1},
                                    {"XAlignLeft", &ButtonScorer::xAlignLeft, 0},
                                    {"XAlignCenter", &ButtonScorer::xAlignCenter, 0.5f}};
  for (const Anchor& a : kAnchors) {
    if (strcasecmp(varName, a.name) != 0) continue;
    // The anchors need the width, which SetText computes from the text.
    if (set && number && !hasText) {
      LogError("Button '%s' refuses %s before its Text\n", name.Str(), varName);
      return VAR_NONE;
    }
    const int answer = Number(this->*a.field, set, number);
    // With a w of 110, XAlignRight 300 puts x at 190 and XAlignCenter 300 puts it at 245.
    if (set && answer) x = this->*a.field - a.widths * w;
    return answer;
  }
  if (!strcasecmp(varName, "Highlight") || !strcasecmp(varName, "Glow")) {
    const bool isHighlight = !strcasecmp(varName, "Highlight");
    const int answer = Int(isHighlight ? highlight : glow, set, integer);
    // Switching one effect on switches the other off; switching one off leaves the other alone.
    if (set && answer && *integer) (isHighlight ? glow : highlight) = 0;
    return answer;
  }
  if (!strcasecmp(varName, "HighlightOffset")) return Number(highlightOffset, set, number);
  if (!strcasecmp(varName, "Marker")) return Int(marker, set, integer);
  if (!strcasecmp(varName, "MarkerOffset")) return Number(markerOffset, set, number);
  if (!strcasecmp(varName, "Font")) {
    if (!set || !text) return VAR_NONE;
    CFont* named = GetFontByName(*text ? *text : "");
    // An unknown font name is refused and the present font stays.
    if (!named) return VAR_NONE;
    font = named;
    return VAR_TEXT;
  }
  if (!strcasecmp(varName, "IsNameValuePair")) return Int(nameValuePair, set, integer);
  if (!strcasecmp(varName, "MaxLineSize")) return Int(maxLineSize, set, integer);
  if (!strcasecmp(varName, "Text")) {
    if (!text) return VAR_NONE;
    if (set) return SetText(*text ? *text : "") ? VAR_TEXT : VAR_NONE;
    std::string all;
    // Reading does not give back the exact text: cells are joined by single spaces, so "A:1" reads
    // as "A: 1" and line breaks are lost.
    for (const Cell& c : cells) all += (all.empty() ? "" : " ") + c.text;
    joined.Assign(all.c_str());
    *text = joined.Str();
    return VAR_TEXT;
  }
  const bool forceW = !strcasecmp(varName, "ForceWidth");
  if (forceW || !strcasecmp(varName, "ForceHeight")) {
    // Only the drawn frame changes, not w or h: 200 gives 18 inner cells. A later Text computes
    // both counts anew, so the forced size has to come after it.
    if (!set || !integer) return VAR_NONE;
    (forceW ? cols : rows) = *integer / 10 - 2;
    return VAR_INT;
  }
  if (!strcasecmp(varName, "TextAlign")) {
    if (!text) return VAR_NONE;
    if (!set) {
      if (textAlign < 0 || textAlign > 2) return VAR_NONE;
      *text = kTextAligns[textAlign];
      return VAR_TEXT;
    }
    for (int i = 0; i < 3; ++i)
      if (*text && !strcasecmp(*text, kTextAligns[i])) textAlign = i;
    return VAR_TEXT;
  }
  if (const int shift = ColourShift(varName, "TextColor"); shift >= 0) return ColourByte(textColour, shift, set, integer);
  if (!strcasecmp(varName, "FocusSpriteIndex")) return Int(focusSpriteIndex, set, integer);
  if (!strcasecmp(varName, "RenderAlphaChannel")) return Int(renderAlphaChannel, set, integer);
  if (!strcasecmp(varName, "BorderSpriteIndex")) return Int(borderSpriteIndex, set, integer);
  // The top byte is left out here and goes on to the base class, so the border keeps its initial
  // 0xFF there.
  if (const int shift = ColourShift(varName, "BorderColor"); shift >= 0 && shift != 24)
    return ColourByte(borderColour, shift, set, integer);
  if (!strcasecmp(varName, "Complex")) return Int(complex, set, integer);
  // The top byte is excluded because the pulse supplies it on each frame.
  if (const int shift = ColourShift(varName, "HighLightColor"); shift >= 0 && shift != 24)
    return ColourByte(highlightColour, shift, set, integer);
  if (!strcasecmp(varName, "MinX")) return Number(minX, set, number);
  if (!strcasecmp(varName, "MaxX")) return Number(maxX, set, number);
  if (!strcasecmp(varName, "HighLightBlendingMode")) {
    if (!set || !integer) return VAR_NONE;
    return hud_var::BlendMode(highlightBlendMode, set, integer);
  }
  if (!strcasecmp(varName, "File") && set && text) {
    // The same image is loaded twice: here for the highlight and border, then by the base class
    // for the button itself. Two sprites let each have its own blend mode, colour and scale.
    LoadFocusSprite(32 | (highRes ? 0x10000u : 0u) | (isMultiSprite ? 64u : 0u), *text ? *text : "");
    return SpriteScorer::GetSetVar(varName, set, text, number, integer);
  }
  if (!strcasecmp(varName, "SizeX") || !strcasecmp(varName, "SizeY")) {
    if (set || !number) return VAR_NONE;
    if (!strcasecmp(varName, "SizeY"))
      *number = (lineHeight + 2) * static_cast<float>(cells.size());
    else
      *number = nameValuePair ? maxX - x - static_cast<float>(boxHeight - textHeight) : maxLineWidth;
    return VAR_NUMBER;
  }
  return SpriteScorer::GetSetVar(varName, set, text, number, integer);
}

bool ButtonScorer::IsFocused(int player) const {
  Scorer* scorer = GetScorer(player);
  // Focus goes by name without regard to case, so items sharing a name are focused together.
  // Without a scorer nothing is focused.
  return scorer && name.EqualsNoCase(scorer->focusName);
}

void ButtonScorer::DrawTextBox() {
  if (!isMultiSprite) return;
  if (!complex) {
    DrawSheetFrame(sprite, spriteIndex, x, y, rotate, mirror);
    return;
  }
  // Mirroring the box takes two steps: the left and right columns swap frames, and each frame is
  // itself drawn mirrored. The left edge of the middle row then uses frame 3 + 2 = 5 instead of 3.
  const bool flip = (mirror & 1) != 0;
  auto cell = [&](int row, int col, float cx, float cy) {
    const int k = row * 3 + (flip ? 2 - col : col);
    DrawSheetFrame(sprite, spriteIndex + k, cx, cy, 0, flip ? 1 : 0);
  };
  // The far edges begin after the near border and all inner cells: with 9 columns the right edge
  // is at x + 100 and ends at x + 110.
  const float right = x + kCell * (cols + 1), bottom = y + kCell * (rows + 1);
  cell(0, 0, x, y);
  cell(0, 2, right, y);
  cell(2, 0, x, bottom);
  cell(2, 2, right, bottom);
  for (int j = 0; j < rows; ++j) {
    cell(1, 0, x, y + kCell + kCell * j);
    cell(1, 2, right, y + kCell + kCell * j);
  }
  for (int i = 0; i < cols; ++i) {
    cell(0, 1, x + kCell + kCell * i, y);
    cell(2, 1, x + kCell + kCell * i, bottom);
  }
  // With 0 rows, as for a single low line, neither the sides nor the middle are drawn and the top
  // and bottom edges meet.
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) cell(1, 1, x + kCell + kCell * i, y + kCell + kCell * j);
}

void ButtonScorer::DrawTextCells() {
  if (!font) return;
  const float boxWidth = (cols + 2) * kCell;
  // Half the spare height goes above the text: a box of 60 with 52 of text starts 4 units down.
  const float top = y + static_cast<float>((boxHeight - textHeight) / 2);
  const float blockLeft = x + (boxWidth - maxLineWidth) / 2;
  int row = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    const char* t = c.text.c_str();
    // Centred and right-aligned text gives each cell its own row, so a name and its value stand
    // below each other; only left alignment puts them on one row. The centred print is given the
    // middle of the row, the others its top.
    if (textAlign == kTextCenter) {
      font->PrintAlignedColorShadow(x + boxWidth / 2, top + lineHeight / 2 + (lineHeight + 2) * i, FONT_ALIGN_CENTER,
                                    textColour, "%s", t);
    } else if (textAlign == kTextRight) {
      font->PrintAlignedColorShadow(blockLeft + maxLineWidth, top + (lineHeight + 2) * i, FONT_ALIGN_RIGHT, textColour,
                                    "%s", t);
    } else if (textAlign == kTextLeft) {
      const float rowY = top + (lineHeight + 2) * row;
      // A name cell carries no mark of its own and is recognised by the value cell after it.
      const bool pair = nameValuePair && (c.isValue || (i + 1 < cells.size() && cells[i + 1].isValue));
      if (!pair) {
        font->PrintAlignedColorShadow(blockLeft, rowY, 0, textColour, "%s", t);
        ++row;
      } else if (!c.isValue) {
        font->PrintAlignedColorShadow(minX >= 0 ? minX : x + (boxHeight - textHeight), rowY, 0, textColour, "%s", t);
      } else {
        font->PrintAlignedColorShadow(maxX >= 0 ? maxX : blockLeft + maxLineWidth, rowY, FONT_ALIGN_RIGHT, textColour,
                                      "%s", t);
        // The row moves on only after the value, which keeps the name and its value level; the
        // cell index would count them as two rows.
        ++row;
      }
    }
  }
}

void ButtonScorer::DrawSpriteButton(int player, bool focused) {
  // A marker ignores the position helper, the focus growth, the alpha block and the border, since
  // both of its branches return early.
  if (marker) {
    if (!complex) {
      DrawSheetFrame(sprite, spriteIndex, x, y, rotate, mirror);
      return;
    }
    DrawSheetFrame(sprite, spriteIndex, x, y, rotate, mirror);
    // The offset pulls the right and lower frames back inside the item: with w 100 and an offset
    // of 16 the right ones start at x + 84.
    DrawSheetFrame(sprite, spriteIndex + 1, x + w - markerOffset, y, rotate, mirror);
    DrawSheetFrame(sprite, spriteIndex + 2, x, y + h - markerOffset, rotate, mirror);
    DrawSheetFrame(sprite, spriteIndex + 3, x + w - markerOffset, y + h - markerOffset, rotate, mirror);
    return;
  }
  float px, py;
  DrawPosition(px, py);
  // The test also guards the divisions below against a time of 0.
  if (scaleSmoothTime > 0) {
    const Scorer* scorer = GetScorer(player);
    const float dt = scorer ? scorer->dt : 0;
    // The step spreads the whole growth over ScaleSmoothTime. From 1 to 1.2 in 0.2 seconds, a
    // frame of 0.05 adds 0.05, so four frames complete it. The current scale lives in the sprite
    // between frames, which lets a change of focus reverse the movement from where it is.
    const float stepX = (scaleSmoothWidth - origScaleX) / scaleSmoothTime * dt;
    const float stepY = (scaleSmoothHeight - origScaleY) / scaleSmoothTime * dt;
    if (focused) {
      sprite->ScaleX = std::min(sprite->ScaleX + stepX, scaleSmoothWidth);
      sprite->ScaleY = std::min(sprite->ScaleY + stepY, scaleSmoothHeight);
    } else {
      sprite->ScaleX = std::max(sprite->ScaleX - stepX, origScaleX);
      sprite->ScaleY = std::max(sprite->ScaleY - stepY, origScaleY);
    }
  }
  // A plain block goes under the button, following its pivot, size and scale. Mode 1 draws it
  // white and tints the button black; mode 2 draws it black and leaves the button's colour alone.
  if (renderAlphaChannel == 1 || renderAlphaChannel == 2) {
    alphaSprite->PivotX = sprite->PivotX;
    alphaSprite->PivotY = sprite->PivotY;
    alphaSprite->ScaleX = w * sprite->ScaleX;
    alphaSprite->ScaleY = h * sprite->ScaleY;
    alphaSprite->Color = renderAlphaChannel == 1 ? 0xFFFFFFFF : 0xFF000000;
    alphaSprite->Draw(px, py);
    if (renderAlphaChannel == 1) sprite->Color = 0xFF000000;
  }
  DrawSheetFrame(sprite, spriteIndex, px, py, rotate, mirror);
  if (borderSpriteIndex != -1) {
    // The border borrows the focus sprite, so its state is saved and put back. The simple
    // highlight draws with whatever pivot the sprite has and would shift otherwise.
    const unsigned colour = focusSprite->Color;
    const float pivotX = focusSprite->PivotX, pivotY = focusSprite->PivotY;
    const float scaleX = focusSprite->ScaleX, scaleY = focusSprite->ScaleY;
    focusSprite->Color = borderColour;
    focusSprite->PivotX = focusSprite->PivotY = 0.5f;
    focusSprite->ScaleX = sprite->ScaleX;
    focusSprite->ScaleY = sprite->ScaleY;
    DrawSheetFrame(focusSprite, borderSpriteIndex, px, py, rotate, mirror);
    focusSprite->Color = colour;
    focusSprite->PivotX = pivotX;
    focusSprite->PivotY = pivotY;
    focusSprite->ScaleX = scaleX;
    focusSprite->ScaleY = scaleY;
  }
}

void ButtonScorer::DrawFocusPulse(bool focused, float time) {
  // A triangle wave between 0 and 127, repeating every 255 / 680 seconds, about 0.375. The 128
  // added below keeps the alpha between 128 and 255: at time 0 it is 255, at 0.25 it is 170 - 127
  // + 128 = 171.
  const int p = std::abs(static_cast<int>(time * 680) % 255 - 127);
  const unsigned pulse = (static_cast<unsigned>(p + 128) << 24) | (highlightColour & 0xFFFFFF);
  if (focused && highlight) {
    focusSprite->ScaleX = sprite->ScaleX;
    focusSprite->ScaleY = sprite->ScaleY;
    const unsigned colour = focusSprite->Color;
    focusSprite->Color = pulse;
    if (!complex) {
      DrawSheetFrame(focusSprite, focusSpriteIndex, x, y, rotate, mirror);
    } else {
      const float pivotX = focusSprite->PivotX, pivotY = focusSprite->PivotY;
      focusSprite->PivotX = focusSprite->PivotY = 0.5f;
      // Half of the growth goes to each side, so the corners stay on the enlarged button. A w of
      // 100 at scale 1.2 over a plain 1 moves them out by 10, plus HighlightOffset.
      const float dx = w / 2 * (focusSprite->ScaleX - origScaleX) + highlightOffset;
      const float dy = h / 2 * (focusSprite->ScaleY - origScaleY) + highlightOffset;
      const bool flip = (mirror & 1) != 0;
      // A mirrored button swaps the left and right corner frames, while the positions stay in the
      // same order.
      const int order[4] = {flip ? 1 : 0, flip ? 0 : 1, flip ? 3 : 2, flip ? 2 : 3};
      const float cx[4] = {x - dx, x + w + dx, x - dx, x + w + dx};
      const float cy[4] = {y - dy, y - dy, y + h + dy, y + h + dy};
      for (int i = 0; i < 4; ++i) DrawSheetFrame(focusSprite, focusSpriteIndex + order[i], cx[i], cy[i], rotate, mirror);
      focusSprite->PivotX = pivotX;
      focusSprite->PivotY = pivotY;
    }
    focusSprite->Color = colour;
  } else if (!focused && glow) {
    // The glow uses the button's own sprite, so its colour has to be restored or the next frame
    // would draw the button in the pulse colour.
    const unsigned colour = sprite->Color;
    sprite->Color = pulse;
    DrawSheetFrame(sprite, focusSpriteIndex, x, y, rotate, mirror);
    sprite->Color = colour;
  }
}

void ButtonScorer::Draw(int player) {
  const bool focused = IsFocused(player);
  if (hasText) {
    DrawTextBox();
    DrawTextCells();
  } else if (isMultiSprite) {
    DrawSpriteButton(player, focused);
  }
  // The pulse comes last so that it lies over the button, and because it reads the scale that
  // DrawSpriteButton has just updated.
  if (isMultiSprite) DrawFocusPulse(focused, ScorerTime(player));
}

} // namespace

namespace {
const ScorerKind g_buttonKind("Button", MakeScorerItem<ButtonScorer>);
} // namespace
