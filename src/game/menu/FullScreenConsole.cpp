// The console over the whole screen: the last log lines above player 0's
// input line. A typed line runs as a console command or script statement,
// or goes to a script callback. It slides in and out, keeps a history of 15
// lines and completes GVar names after ":" and a tab.
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/filesys/AbstractFile.h"
#include "game/global/AppState.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/input/ActionSet.h"
#include "game/input/InputString.h"
#include "game/input/PcKeyboard.h"
#include "game/pyinterface/ConsoleLines.h"
#include "game/menu/FullScreenConsole.h"
#include "game/menu/Hud2D.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerCallbackParams.h"
#include "game/menu/Scorers.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// DrawFullScreenConsole is called per frame: closed, it watches for the opening chord; open, it
// hands over to DrawOpen, which slides the picture, completes names, steps through the history and
// starts the closing. ShowFullScreenConsole takes over player 0's input line, the action set, the
// keyboard and the world's player events, and gives them back on closing. A finished line arrives
// at ConsoleLineEntered through the line's end callback, which is bound again after each line. All
// of it shares the one g_console.
GVarCallback gvFullScreenConsoleCallback("FullScreenConsoleCallback", 0, "",
                                         "Hears the console lines that are no commands");
GVarInt gvShowConsoleLog("ShowConsoleLog", 0, 0, "Shows the log lines over the screen while the console is closed");

namespace {

// Slot 0 holds the line being edited while the player browses; slots 1 to 15 hold entered lines,
// newest first.
constexpr int kHistory = 16;
constexpr float kSlideSpeed = 500;
// The slide's full distance; at 500 units a second it takes about 0.47 s.
constexpr float kSlideSpan = 234;

// What the console takes over while it is open and gives back on closing.
struct SavedLine {
  std::string text;
  int maxLength = MAX_INPUT_STRING_SIZE;
  float cursorX = 0, cursorY = 0;
  bool armed = false, cursorActive = false;
  NativeRoutine native = nullptr;
  // Module and function joined by a dot, kept only when the callback is a script function and not
  // a native one.
  std::string binding;
};

struct ConsoleState {
  bool open = false;
  // Set while ShowFullScreenConsole runs, so that a call made from within it changes nothing.
  bool busy = false;
  bool closing = false;
  float slideStart = 0;
  std::string history[kHistory];
  // Tells an entered empty line from a slot that was never filled.
  bool historySet[kHistory] = {};
  int historyPos = 0;
  // Exists only while the console is open.
  CSprite2D* background = nullptr;
  int savedSet = SET_MENU;
  SavedLine savedInput;
  std::string savedKeyboard;
  bool savedPlayerEvents = true;
};
ConsoleState g_console;

float Now() { return static_cast<float>(ScorerGameTime()); }

void SaveLine(const InputString& line, SavedLine& saved) {
  saved.text = line.text;
  saved.maxLength = line.maxLength;
  saved.cursorX = line.cursorX, saved.cursorY = line.cursorY;
  saved.armed = line.endFunctionArmed;
  saved.cursorActive = line.cursorActive;
  saved.native = line.callback.GetNative();
  saved.binding.clear();
  if (!saved.native && line.callback.IsSet())
    saved.binding = std::string(line.callback.GetModuleName()) + "." + line.callback.GetFunctionName();
}

// Text goes in first and the limit after it, as in SetLine, so the saved limit is what remains.
// With no saved callback, binding is empty and an empty name is set.
void RestoreLine(InputString& line, const SavedLine& saved) {
  line.Set(saved.text.c_str());
  line.maxLength = saved.maxLength;
  line.cursorX = saved.cursorX, line.cursorY = saved.cursorY;
  line.cursorActive = saved.cursorActive;
  if (saved.native)
    line.callback.SetNative(saved.native);
  else
    line.callback.SetFunc(saved.binding.c_str());
  line.endFunctionArmed = saved.armed;
}

void LineEntered(cAbstractFile* params);

// Needed after opening and again after each entered line, to have the next one reported too.
void BindLineEnd() {
  InputString& line = GetInputString(0);
  line.callback.SetNative(LineEntered);
  line.endFunctionArmed = true;
}

void LineEntered(cAbstractFile* params) {
  int player = 0;
  char text[MAX_INPUT_STRING_SIZE + 1] = {};
  if (ReadScorerPlayerText(params, MAX_INPUT_STRING_SIZE, &player, text)) ConsoleLineEntered(player, text);
}

// Replaces the text but keeps the line's length limit; text beyond MAX_INPUT_STRING_SIZE is cut
// off.
void SetLine(const char* text) {
  char cut[MAX_INPUT_STRING_SIZE + 1];
  snprintf(cut, sizeof cut, "%s", text);
  InputString& line = GetInputString(0);
  const int maxLength = line.maxLength;
  line.Set(cut);
  line.maxLength = maxLength;
}

unsigned RingColour(int colour) {
  // The ring keeps red in its low byte.
  const unsigned c = static_cast<unsigned>(colour);
  // Swaps red and blue and makes the colour opaque: 0x112233 becomes 0xFF332211.
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void PrintLogLine(CFont* font, int k, float x, float y) {
  // Counting starts at the slot after index and wraps round, so the last k reads the slot at index
  // itself.
  const LogRingLine& line = LogRing.lines[(LogRing.index + 1 + k) % kLogRingLines];
  char text[kLogRingWidth + 1];
  snprintf(text, sizeof text, "%.*s", kLogRingWidth, line.text);
  HudOut().Print(font, x, y, 0, RingColour(line.color), false, text);
}

bool OpeningChord() {
  const int set = GetCurrentActionSet();
  if (set != SET_MENU && set != SET_RACER && set != SET_WALK) return false;
  // Action 1 is OpenConsole in each of the three sets.
  return GetActionSet(set).Set[1].Released(0) && GetKeyboard().IsCtrlDown();
}

// Runs once per tab: for ":abc" and a tab, "?abc" is executed first, then the line becomes ":" and
// the completed name, or ":abc" if there is none. Either way the tab is gone, so the next frame
// does not complete again.
void CompleteLine() {
  InputString& line = GetInputString(0);
  const char* tab = strchr(line.text, '\t');
  if (line.text[0] != ':' || !tab) return;
  const std::string before(line.text, static_cast<size_t>(tab - line.text));
  std::string listing = before;
  listing[0] = '?';
  TranslateConsoleLine(listing.c_str());
  if (const char* name = CompleteGVarName(before.c_str() + 1)) {
    char completed[MAX_INPUT_STRING_SIZE + 1];
    snprintf(completed, sizeof completed, ":%s", name);
    SetLine(completed);
  } else {
    SetLine(before.c_str());
  }
}

// s is the distance from the resting place: 0 is fully open, 234 fully out. Opening counts it down
// and closing counts it up.
bool DrawOpen() {
  const float now = Now();
  CompleteLine();
  float s;
  if (g_console.closing) {
    s = (now - g_console.slideStart) * kSlideSpeed;
    if (s > kSlideSpan) {
      // Closing deletes the background sprite, so the function must leave here before drawing with
      // it.
      ShowFullScreenConsole(false);
      return false;
    }
  } else {
    s = std::max(0.0f, kSlideSpan - (now - g_console.slideStart) * kSlideSpeed);
    const cActionList& inactive = GetActionSet(SET_INACTIVE);
    if (inactive.Set[INACTIVE_NEXTCONSOLE].Pressed(0)) ConsoleHistoryOlder();
    if (inactive.Set[INACTIVE_PREVCONSOLE].Pressed(0)) ConsoleHistoryNewer();
  }
  CSprite2D* back = g_console.background;
  // The backdrop shrinks and fades with the slide: at s = 100 it has alpha 92 and is 440 by 108 at
  // (100, 50).
  const int alpha = s < 192 ? static_cast<int>(192 - s) : 0;
  back->Color = (static_cast<unsigned>(alpha) << 24) | 0xC0C0C0;
  back->ScaleX = 640 - 2 * s, back->ScaleY = 208 - s;
  HudOut().DrawFrame(back, 0, s, s / 2);
  back->Color = 0xC0000000;
  back->ScaleX = 640, back->ScaleY = 27;
  HudOut().DrawFrame(back, 0, 5 * s, 208);
  CFont* font = GetFontByName("Terminal8");
  for (int k = 0; k < kLogRingLines; ++k)
    PrintLogLine(font, k, (k & 1) ? 10 - 5 * s : 10 + 5 * s, 9.0f * k + 5 + (k - 11) * s * 0.2f);
  InputString& line = GetInputString(0);
  const int j = static_cast<int>(now * 1024) % 511;
  std::string shown = line.text;
  // j runs through 0 to 510 about twice a second, and the cursor shows for 127 to 383, half of
  // that time.
  if (std::abs(j - 255) < 129) shown += "_";
  HudOut().Print(font, 5 * s + 10, 215, 0, 0xFFFFFFFF, false, shown.c_str());
  line.cursorActive = false;
  // Closing can start only when the opening slide has ended; the max above makes s exactly 0 then,
  // so the comparison is sound.
  if (g_console.open && !g_console.closing && s == 0 && GetActionSet(SET_INACTIVE).Set[INACTIVE_OPENCONSOLE].Released(0)) {
    g_console.closing = true;
    g_console.slideStart = now;
  }
  return g_console.open;
}

} // namespace

// Asking for the state it already has does nothing. On opening, the action set and input line are
// saved before they are replaced; the other way round, the console's own values would be given
// back on closing.
bool ShowFullScreenConsole(bool open) {
  ConsoleState& c = g_console;
  if (c.busy || c.open == open) return open;
  c.busy = true;
  InputString& line = GetInputString(0);
  if (open) {
    c.open = true;
    c.savedSet = GetCurrentActionSet();
    SetCurrentActionSet(SET_INACTIVE);
    SaveLine(line, c.savedInput);
    line.Set("");
    BindLineEnd();
    c.background = new CSprite2D("2D/white.tga", nullptr, 36);
    if (g_World) {
      c.savedPlayerEvents = g_World->playerEvents;
      g_World->playerEvents = false;
    }
    c.slideStart = Now();
    c.savedKeyboard = VirtualKeyboard::Name();
    c.closing = false;
    VirtualKeyboard::Select("Console");
    c.historyPos = 0;
  } else {
    c.open = false;
    SetCurrentActionSet(c.savedSet);
    RestoreLine(line, c.savedInput);
    delete c.background;
    c.background = nullptr;
    if (g_World) g_World->playerEvents = c.savedPlayerEvents;
    VirtualKeyboard::Select(c.savedKeyboard.c_str());
  }
  c.busy = false;
  return open;
}

bool DrawFullScreenConsole() {
  if (g_console.open) return DrawOpen();
  // The chord only opens the console; its first picture comes with the next call, and the log
  // overlay below is skipped for this frame.
  if (OpeningChord()) ShowFullScreenConsole(true);
  if (gvShowConsoleLog.value && !g_console.open) {
    if (CSprite2D* white = ScorerWhiteSprite()) {
      white->Color = 0x80FFFFFF;
      white->ScaleX = 640, white->ScaleY = 211;
      HudOut().DrawFrame(white, 0, 0, 0);
      // The white sprite is not the console's own, so its scale is put back.
      white->ScaleX = white->ScaleY = 1;
    }
    CFont* font = GetFontByName("Terminal8");
    for (int k = 0; k < kLogRingLines; ++k) PrintLogLine(font, k, 10, 9.0f * k + 5);
  }
  return g_console.open;
}

bool IsFullScreenConsoleOpen() { return g_console.open; }

void ConsoleLineEntered(int, const char* line) {
  ConsoleState& c = g_console;
  // Shifts from the old end so that no entry is overwritten before it is copied. The one in slot
  // 15 drops out, and slot 0 is left alone.
  for (int i = kHistory - 1; i > 1; --i) {
    c.history[i] = c.history[i - 1];
    c.historySet[i] = c.historySet[i - 1];
  }
  c.history[1] = line;
  c.historySet[1] = true;
  cPy_Function& callback = gvFullScreenConsoleCallback.value;
  const bool routed = (AppNetFlags() & (kNetClient | kNetServer | kNetDedicated)) != 0 || callback.IsSet();
  // The line may come from the input line itself: keep a copy.
  const std::string text = line;
  // With no network flag and no callback, every line is run. Otherwise only lines starting with
  // ":" or "/" are run as they stand, "!" runs the rest of the line, and everything else, an empty
  // line included, goes to the callback.
  if (!routed || text[0] == ':' || text[0] == '/') {
    TranslateConsoleLine(text.c_str());
  } else if (text[0] == '!') {
    TranslateConsoleLine(text.c_str() + 1);
  } else {
    callback.AddParamString(text.c_str());
    callback.Execute();
  }
  SetLine("");
  c.historyPos = 0;
  // The line just run may have closed the console; the input line then has its former callback
  // back, which must not be replaced.
  if (c.open) BindLineEnd();
}

void ConsoleHistoryOlder() {
  ConsoleState& c = g_console;
  // The first step back stores the unfinished line in slot 0, where ConsoleHistoryNewer finds it
  // again. A slot never filled leaves the line as it is.
  if (c.historyPos == 0) {
    c.history[0] = GetInputString(0).text;
    c.historySet[0] = true;
  }
  c.historyPos = std::min(kHistory - 1, c.historyPos + 1);
  if (c.historySet[c.historyPos]) SetLine(c.history[c.historyPos].c_str());
}

void ConsoleHistoryNewer() {
  ConsoleState& c = g_console;
  c.historyPos = std::max(0, c.historyPos - 1);
  if (c.historySet[c.historyPos]) SetLine(c.history[c.historyPos].c_str());
}

const char* ConsoleHistoryEntry(int i) {
  return i >= 0 && i < kHistory && g_console.historySet[i] ? g_console.history[i].c_str() : nullptr;
}

void ResetConsoleHistory() {
  for (int i = 0; i < kHistory; ++i) g_console.history[i].clear(), g_console.historySet[i] = false;
  g_console.historyPos = 0;
}
