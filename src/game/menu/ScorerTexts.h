#pragma once
#include "game/global/GVar.h"
#include "game/menu/ScorerItem.h"

class CFont;
class CSprite2D;

// The base of the items that print a text with a named font, colour,
// alignment and effect.
class AbstractTextScorer : public ScorerItem {
public:
  AbstractTextScorer();
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;

  unsigned colour = 0xFFFFFFFF;
  int align = 0;
  int effect = 0;
  CFont* font = nullptr;
  HeapString fontName{"Horatio"};
  HeapString text{""};

protected:
  // Places X, Y, W and H on the text as the font lays it out with `mode`.
  void MeasureText(int mode);
};

// The tab box that the label and the hint draw behind their text.
struct TextTab {
  TextTab();
  ~TextTab();
  TextTab(const TextTab&) = delete;
  TextTab& operator=(const TextTab&) = delete;
  int GetSetVar(const char* varName, bool set, const char** text, int* integer);
  void DrawBox(float x, float y, float w, float h) const;

  CSprite2D* sprite;
  int spriteIndex = 0;
  int blendMode = 0;
};

// The system message, label and hint texts the items show.
void SetScorerMsgText(const char* text, float endTime, const char* fontName);
void SetScorerLabelText(const char* text, float endTime);
// What the label shows of a client's channel state; null for connected and
// unknown states.
const char* ClientChannelStateText(int state);
int ScorerMsgLineCount();
const char* ScorerMsgLine(int line);

constexpr int kMaxMsgLines = 20;
constexpr int kHintBufferSize = 1536;

extern GVarFloat gvTimeToMsg;        // "TimeToMsg"
extern GVarFloat gvHintAppearsTime;  // "HintAppearsTime"
