#pragma once
#include "game/global/GVar.h"
#include "game/global/Hook.h"

class cPy_Function;

// The seconds until the speech text on the screen disappears, and its whole
// duration.
extern GVarFloat gvRemainTalkTime;  // "RemainTalkTime"
extern GVarFloat gvFullTalkTime;    // "FullTalkTime"
extern GVarFloat gvMaxTalkLineSizePix;   // "MaxTalkLineSizePix"
extern GVarFloat gvTimeToAbortChatText;  // "TimeToAbortChatText"

// The speech text (the subtitle of a conversation), one for the program:
// shown by the Talk items for `time` seconds in the colour, split into at
// most 40 lines of the talk width. A time that is no number counts as 0.
void SetScorerSpeechText(const char* text, float time, int red, int green, int blue);
// Binds the callback run once when the speech ends; parameters are added to
// it afterwards.
cPy_Function& SetScorerSpeechCallback(const char* binding);
// The remaining time becomes `time`.
void CancelScorerSpeech(float time);

// Heard when a new speech text starts (the game logic keeps taunts off it).
extern Hook<void()> SpeechTextStarted;

// Whether a speech text is on screen (more than 0.01 s left to show).
bool IsSpeechTextShown();
// Takes the speech text off the screen.
void DismissSpeechText();

// What the Talk items show of it.
struct SpeechLines {
  static constexpr int kMaxLines = 40;
  static constexpr int kMaxText = 6400;
  const char* const* lines;
  int count;
  unsigned colour; // 0x00RRGGBB
};
SpeechLines GetSpeechLines();
// Joins the lines and splits them again with the current talk width.
void ResplitSpeechText();
// Runs and unbinds the end callback when it is bound.
void RunSpeechCallback();
