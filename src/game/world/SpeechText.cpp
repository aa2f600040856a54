/*
 * Holds the program's one speech text: a buffer, its wrapped lines, a colour and an end callback.
 * Setting a text wraps it and starts the remaining and full times; whether it is shown depends on
 * the remaining time alone. Nothing here counts that time down or calls RunSpeechCallback, so the
 * callers must do both.
 */
#include "game/world/SpeechText.h"

#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/engine3d/TextWrap.h"
#include "game/pyinterface/PyFunction.h"

#include <cmath>
#include <cstring>

GVarString gvFileArrowNextAlpha("FileArrowNextAlpha", 0, "2D/Dialog/NextOption.alpha.tga",
                                "FileArrowNextAlpha bitmap file");
GVarFloat gvTimeToAbortChatText("TimeToAbortChatText", 0, 0.5f,
                                "This time must be keeped press the action button to abort the current chat.");
GVarFloat gvMaxTalkLineSizePix("MaxTalkLineSizePix", 0, 300, "Size at chat window with the text....");
GVarFloat gvRemainTalkTime("RemainTalkTime", 0, 0.0f, "Time remain to dispear the tex showed...");
GVarFloat gvFullTalkTime("FullTalkTime", 0, 0.0f, "Time remain to dispear the tex showed...");

namespace {

struct Speech {
  char text[SpeechLines::kMaxText] = "";
  char* lines[SpeechLines::kMaxLines] = {};
  int count = 0;
  int red = 174, green = 229, blue = 251;
  cPy_Function callback;
};

Speech& TheSpeech() {
  static Speech speech;
  return speech;
}

void Split(Speech& s) { s.count = WrapText(s.text, s.lines, gvMaxTalkLineSizePix.value, SpeechLines::kMaxLines, "Horatio"); }

} // namespace

Hook<void()> SpeechTextStarted;

void SetScorerSpeechText(const char* text, float time, int red, int green, int blue) {
  Speech& s = TheSpeech();
  // Zeroed before the hook runs, so its listener finds no speech shown while the text is being
  // replaced.
  gvRemainTalkTime = 0.0f;
  SpeechTextStarted();
  StrCopy(s.text, text ? text : "", sizeof s.text);
  Split(s);
  if (!std::isfinite(time)) {
    LogError("ERROR: speech time is no number; the speech is not shown\n");
    time = 0;
  }
  gvRemainTalkTime = time;
  gvFullTalkTime = time;
  s.red = red, s.green = green, s.blue = blue;
}

cPy_Function& SetScorerSpeechCallback(const char* binding) {
  cPy_Function& callback = TheSpeech().callback;
  // Parameters left from an earlier binding must not reach the new function.
  callback.ClearParams();
  callback.SetFunc(binding);
  return callback;
}

void CancelScorerSpeech(float time) { gvRemainTalkTime = time; }

bool IsSpeechTextShown() { return gvRemainTalkTime.value > 0.01f; }

void DismissSpeechText() { gvRemainTalkTime = 0.0f; }

SpeechLines GetSpeechLines() {
  const Speech& s = TheSpeech();
  // Each component keeps its low 8 bits: 174, 229, 251 pack to 0xAEE5FB. The lines pointer refers
  // to the shared speech and shows later changes.
  return {s.lines, s.count, static_cast<unsigned>((s.red & 0xFF) << 16 | (s.green & 0xFF) << 8 | (s.blue & 0xFF))};
}

void ResplitSpeechText() {
  Speech& s = TheSpeech();
  if (s.count <= 0) return;
  // Turns the terminator after each line but the last back into a space, so Split sees one text
  // again.
  for (int i = 0; i + 1 < s.count; ++i) {
    if (!s.lines[i]) {
      LogError("ERROR: speech line %d missing; the speech keeps its lines\n", i);
      return;
    }
    char* end = s.lines[i] + strlen(s.lines[i]);
    // The buffer's final byte is never overwritten, which keeps the text terminated.
    if (end < s.text + sizeof s.text - 1) *end = ' ';
  }
  Split(s);
}

void RunSpeechCallback() {
  cPy_Function& callback = TheSpeech().callback;
  if (callback.IsSet()) callback.Execute(true);
}
