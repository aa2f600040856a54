// The text kinds that show the program-wide texts: the system message, the
// label and the hint of the focused item.
#include "game/engine3d/TextWrap.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/global/AppState.h"
#include "game/menu/MissionState.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/ScorerTexts.h"
#include "game/menu/ClientChannelState.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

GVarFloat gvTimeToMsg("TimeToMsg", GVF_READONLY, 0.0f, "World time at which the system message goes");
GVarString gvMissionScorerName("MissionScorerName", GVF_READONLY, "Mission", "Name of the mission item");
GVarFloat gvHintAppearsTime("HintAppearsTime", 0, 0.5f, "Seconds before the hint of a focused item shows");

namespace {

constexpr int kMsgBufferSize = 90000;
constexpr int kMsgWrapLines = 300;
constexpr int kLabelBufferSize = 300;
constexpr int kHintLines = 2;

// These texts are program-wide, so two items of the same kind show the same message or label. The
// hint buffer is scratch space, refilled at each draw that shows a hint.
char g_msgText[kMsgBufferSize];
char* g_msgLines[kMaxMsgLines];
int g_msgLineCount = 0;
char g_labelText[kLabelBufferSize];
float g_labelEndTime = 0;
char g_hintText[kHintBufferSize];

float WorldTime() { return g_World ? g_World->GetTime() : 0; }

// An end time of 0 or less means the text stays until it is replaced.
bool ShowsUntil(float endTime) { return endTime <= 0 || WorldTime() < endTime; }

void PrintShadowed(CFont* font, float x, float y, int align, unsigned colour, const char* text) {
  if (font) font->PrintAlignedColorShadow(x, y, align, colour, "%s", text);
}

class MsgScorer : public AbstractTextScorer {
public:
  MsgScorer() {
    align = FONT_ALIGN_CENTER;
    colour = 0xFFFFFF00;
    // The line height is measured once, with the font the item has at construction, and reused by
    // each draw.
    if (font) font->GetTextSize(nullptr, &lineHeight, 0, 0, "W");
  }
  void Draw(int) override {
    if (!ShowsUntil(gvTimeToMsg)) return;
    // Half a line is added because the lines are centred on their print position: with y 100 and a
    // height of 16 they go to 108, 124 and so on.
    for (int i = 0; i < g_msgLineCount; ++i)
      PrintShadowed(font, x, y + (i + 0.5f) * lineHeight, align, colour, g_msgLines[i]);
  }

private:
  float lineHeight = 0;
};

// The label and the hint draw a tab box behind their text.
class TabbedTextScorer : public AbstractTextScorer {
public:
  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override {
    // The tab is asked first; a nonzero answer means it took the variable, and zero passes the
    // name on to the text item.
    if (const int answer = tab.GetSetVar(varName, set, txt, integer)) return answer;
    return AbstractTextScorer::GetSetVar(varName, set, txt, number, integer);
  }

protected:
  TextTab tab;
};

// On the PC the label gives way to a visible mission map while the map's
// solid time has not run out.
bool LabelHiddenByMission(int player) {
  if (gvIsXbox.value) return false;
  Scorer* scorer = GetScorer(player);
  const ScorerItem* mission = scorer ? scorer->FindItem(gvMissionScorerName.Str()) : nullptr;
  // Without a scorer or a mission item the label stays visible.
  return mission && mission->visible && MissionSolidRemaining() >= 0;
}

class LabelScorer : public TabbedTextScorer {
public:
  void Draw(int player) override {
    if (LabelHiddenByMission(player)) return;
    if (!*g_labelText || !ShowsUntil(g_labelEndTime)) {
      // A network client without a label shows how its channel stands.
      if (AppNetFlags() & kNetClient)
        if (const char* state = ClientChannelStateText(ClientChannelState()))
          PrintShadowed(font, x, y, align, colour, state);
      return;
    }
    // A sprite index of 0 means no box. Otherwise the box leaves a margin of 6 at the sides and 4
    // above and below, so a text of 100 x 16 gets 112 x 24.
    if (tab.spriteIndex > 0 && font) {
      float width = 0, height = 0;
      font->GetTextSize(&width, &height, x, y, "%s", g_labelText);
      tab.DrawBox(x - 6, y - 4, width + 12, height + 8);
    }
    PrintShadowed(font, x, y, align, colour, g_labelText);
  }
};

class HintScorer : public TabbedTextScorer {
public:
  void Draw(int player) override {
    Scorer* scorer = GetScorer(player);
    if (!scorer) return;
    ScorerItem* focused = scorer->FindItem(scorer->focusName.Get());
    // The scorer's hint follows the focused item on each draw: it is replaced when the wanted text
    // differs and cleared once the focus is on nothing acceptable. The text therefore has to be
    // settled before the delay test below.
    if (focused && focused->IsAcceptable()) {
      const char* wanted = scorer->WantedHint(*focused);
      if (strcmp(wanted, scorer->hintText.Str()) != 0) scorer->hintText.Assign(wanted);
      scorer->hintLineWidth = focused->maxHintLineWidth;
    } else if (*scorer->hintText.Str()) {
      scorer->hintText.Assign("");
    }
    // The delay counts on the scorer's clock, not the world's: a start time of 10 with the default
    // 0.5 shows the hint once the clock has passed 10.5.
    if (!*scorer->hintText.Str() || gvHintAppearsTime + scorer->hintStartTime >= scorer->time || !font) return;
    // A hint longer than the buffer is cut.
    snprintf(g_hintText, sizeof g_hintText, "%s", scorer->hintText.Str());
    char* lines[kHintLines];
    // The wrap gets the copy, so the scorer's own text stays whole for the comparison at the next
    // draw.
    const int n = WrapText(g_hintText, lines, static_cast<float>(scorer->hintLineWidth), kHintLines, fontName.Str());
    float lineHeight = 0, widest = 0;
    for (int i = 0; i < n; ++i) {
      float width = 0, height = 0;
      font->GetTextSize(&width, &height, x, y, "%s", lines[i]);
      lineHeight = std::max(lineHeight, height);
      widest = std::max(widest, width);
    }
    // The box grows upwards while its lower edge stays put: with a line height of 16, one line
    // spans y - 16 to y + 8 and two lines span y - 32 to y + 8. The extra 16 in width leaves 8 on
    // each side of the widest line.
    tab.DrawBox(x - (widest + 16) / 2, y - (n - 1) * lineHeight - 16, widest + 16, n * lineHeight + 8);
    // The last line sits at y and earlier ones stack above it.
    for (int i = 0; i < n; ++i)
      PrintShadowed(font, x, y - (n - 1 - i) * lineHeight, FONT_ALIGN_CENTER, colour, lines[i]);
  }
};

} // namespace

void SetScorerMsgText(const char* text, float endTime, const char* fontName) {
  // A null text becomes an empty one, and text beyond the buffer is cut.
  snprintf(g_msgText, sizeof g_msgText, "%s", text ? text : "");
  // The wrap may find more lines than are kept: the first ones are shown.
  static char* wrapped[kMsgWrapLines];
  const int n = WrapText(g_msgText, wrapped, 260, kMsgWrapLines, fontName);
  // The count is limited before the copy, so the pointers copied never exceed the room in
  // g_msgLines.
  g_msgLineCount = std::min(n, kMaxMsgLines);
  std::copy(wrapped, wrapped + g_msgLineCount, g_msgLines);
  gvTimeToMsg = endTime;
}

void SetScorerLabelText(const char* text, float endTime) {
  snprintf(g_labelText, sizeof g_labelText, "%s", text ? text : "");
  g_labelEndTime = endTime;
}

// State 1 and unknown states give null, for which the label prints nothing.
const char* ClientChannelStateText(int state) {
  switch (state) {
  case 0: return "Connecting...";
  case 2: return "Waiting server response";
  case 3: return "Server timeout";
  case 4: return "Disconnected from server";
  default: return nullptr;
  }
}

int ScorerMsgLineCount() { return g_msgLineCount; }
// An index out of range gives an empty string rather than null, so callers can print the result
// directly.
const char* ScorerMsgLine(int line) { return line >= 0 && line < g_msgLineCount ? g_msgLines[line] : ""; }

namespace {
const ScorerKind g_hintKind("Hint", MakeScorerItem<HintScorer>);
const ScorerKind g_labelKind("Label", MakeScorerItem<LabelScorer>);
const ScorerKind g_msgKind("Msg", MakeScorerItem<MsgScorer>);
} // namespace
