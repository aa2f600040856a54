// A text that types itself out: one more character every TypingSpeed
// seconds while it is drawn, a blinking underscore and a key click at most
// every third character.
#include "game/engine3d/screen/Fonts.h"
#include "game/global/GVar.h"
#include "game/global/Random.h"
#include "game/menu/Hud2D.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerKinds.h"
#include "game/menu/TextScorer.h"
#include "game/sound/SoundParams.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

GVarString gvTextTypingSound("TextTypingSound", 0, "keyboard%d", "Name pattern of the typing key sound");
GVarFloat gvTextTypingSoundVol("TextTypingSoundVol", 0, 1.0f, "Gain of the typing key sound");

namespace {

constexpr int kTypedMax = 767;
constexpr char kUnicodeEscape = 1;
constexpr int kEscapeBytes = 5;

class TextTypingScorer : public TextScorer {
public:
  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override {
    using namespace scorer_var;
    if (!strcasecmp(varName, "TypingSpeed")) return Number(typingSpeed_, set, number);
    if (!strcasecmp(varName, "TypingTime")) {
      const int answer = Number(typingTime_, set, number);
      if (set && answer) lastTime_ = 0;
      return answer;
    }
    if (!strcasecmp(varName, "CursorAtInit")) return Flag(cursorAtInit_, set, integer);
    if (!strcasecmp(varName, "CursorAtEnd")) return Flag(cursorAtEnd_, set, integer);
    if (!strcasecmp(varName, "TypingSound")) return Flag(typingSound_, set, integer);
    return TextScorer::GetSetVar(varName, set, txt, number, integer);
  }

  void Draw(int player) override {
    Scorer* scorer = GetScorer(player);
    if (!scorer) return;
    char shown[kTypedMax + 2];
    ShownText(player, shown, kTypedMax + 1);
    const float now = scorer->time;
    if (lastTime_ <= 0) lastTime_ = now;
    typingTime_ += now - lastTime_;
    lastTime_ = now;
    const int length = static_cast<int>(strlen(shown));
    const int previous = shown_;
    shown_ = Characters(length);
    if (IsUnicodeFontLoaded()) shown_ = EscapedBytes(shown, length, shown_);
    if (shown_ > length) shown_ = length;
    if (typingSound_ && shown_ > previous && shown_ % 3 == 0 && shown[shown_] != ' ')
      PlayKey();
    const int blink = static_cast<int>(typingTime_ * 4);
    const bool cursor = (blink & 1) && ((shown_ > 0 && shown_ < length) || (cursorAtInit_ && shown_ == 0) ||
                                        (cursorAtEnd_ && shown_ == length));
    shown[shown_] = 0;
    if (cursor) shown[shown_] = '_', shown[shown_ + 1] = 0;
    HudOut().PrintFx(font, x, y, align, colour, effect, shown);
  }

private:
  // Characters typed so far; all of them at once for a speed of 0 or less.
  int Characters(int length) const {
    if (typingTime_ < 0) return 0;
    if (!(typingSpeed_ > 0)) return length;
    const double n = typingTime_ / typingSpeed_;
    return n >= length ? length : static_cast<int>(n);
  }

  // The bytes of the first `characters` characters of a text whose escapes
  // of five bytes print as one character; an escape cut short by the text's
  // end counts only the bytes it has.
  static int EscapedBytes(const char* text, int length, int characters) {
    int bytes = 0;
    for (int c = 0; c < characters && bytes < length; ++c)
      bytes += text[bytes] == kUnicodeEscape ? kEscapeBytes : 1;
    return bytes > length ? length : bytes;
  }

  static void PlayKey() {
    if (strcmp(gvTextTypingSound.Str(), "keyboard%d") != 0) return;
    char sound[32];
    snprintf(sound, sizeof sound, "keyboard%d", 1 + (Random15() & 1));
    HudOut().PlaySound(sound, GainToMillibel(gvTextTypingSoundVol.value));
  }

  float lastTime_ = 0;
  float typingTime_ = 0;
  float typingSpeed_ = 0.04f;
  bool cursorAtInit_ = true;
  bool cursorAtEnd_ = true;
  int shown_ = -1;
  bool typingSound_ = true;
};

} // namespace

namespace {
const ScorerKind g_textTypingKind("TextTyping", MakeScorerItem<TextTypingScorer>);
} // namespace
