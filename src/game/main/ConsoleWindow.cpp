/*
 * Runs a command line on the terminal. PollConsoleWindow reads the bytes and ConsoleWindowInput
 * either decodes them into keys that edit the line, or gathers whole lines that the terminal has
 * edited itself. Both ways end in Submit, which files the line in the history and passes it to the
 * handler. The state sits in one Console object, whose cursor must stay between 0 and the length
 * of the line. ConsoleDialog reads the same terminal input in a loop of its own and puts the
 * console's line back afterwards.
 */
#include "game/main/ConsoleWindow.h"

#include "game/global/GVar.h"
#include "game/global/StrUtil.h"
#include "game/main/ConsoleOutputFile.h"
#include "platform/Cp1252.h"
#include "platform/Headless.h"
#include "platform/Terminal.h"
#include "platform/TerminalInput.h"
#include "platform/TerminalKeys.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLineShort = 20, kLineTall = 200;
constexpr int kCompletionMax = 127;
constexpr const char* kCloseStatement = "import Olvex;Olvex.Exit()";

// Menu commands the console passes on to the main window.
constexpr int kCmdSpecular = 40020, kCmdWireframe = 40022, kCmdTextureFilter = 40103, kCmdDiffuse = 40104;

struct Console {
  bool open = false;
  bool keyByKey = false;  // the line is edited and drawn here
  ConsoleLineHandler handler = nullptr;
  ConsoleCommandTarget commandTarget = nullptr;
  int lineHeight = kLineShort;
  std::string history[kConsoleHistoryLines];
  // The entry on show, 0 being the newest; -1 when none is, so that the next step back shows entry
  // 0.
  int historyIndex = -1;
  std::string line;  // Windows-1252
  int cursor = 0;
  std::string partialLine;  // a whole-line read still waiting for its end
  TerminalKeyDecoder decoder;
};

Console g_console;

// The threshold lies between the two heights in use, 20 and 200, so the height itself serves as
// the mode flag.
bool Tall() { return g_console.lineHeight >= 60; }

void ShowLine() {
  // In whole-line mode the terminal shows the typing, so nothing is drawn here.
  if (g_console.keyByKey) TerminalSetInputLine(g_console.line.c_str(), g_console.cursor);
}

void SetLine(const std::string& text) {
  g_console.line = text.substr(0, kConsoleLineMax);
  g_console.cursor = int(g_console.line.size());
}

void Submit() {
  // Runs from the oldest entry down so that each is copied before it is overwritten; entry 63
  // drops out.
  for (int i = kConsoleHistoryLines - 1; i > 0; --i) g_console.history[i] = g_console.history[i - 1];
  g_console.history[0] = g_console.line.substr(0, kConsoleLineMax);
  g_console.line.clear();
  g_console.cursor = 0;
  // The next Up then recalls the line just submitted.
  g_console.historyIndex = -1;
  if (g_console.keyByKey) {
    // The terminal keeps what was typed above the output it causes.
    TerminalSetInputLine(nullptr, 0);
    TerminalWrite(("> " + g_console.history[0] + "\n").c_str(), 0);
    ShowLine();
  }
  // Comes last, when the line is empty and the history is up to date. The handler gets the
  // history's copy of the text.
  if (g_console.handler) g_console.handler(g_console.history[0].c_str());
}

void BrowseOlder() {
  // Stops at the oldest slot. Slots not filled yet are empty and show as an empty line.
  if (g_console.historyIndex >= kConsoleHistoryLines - 1) return;
  ++g_console.historyIndex;
  SetLine(g_console.history[g_console.historyIndex]);
}

void BrowseNewer() {
  if (g_console.historyIndex <= 0) return;
  --g_console.historyIndex;
  SetLine(g_console.history[g_console.historyIndex]);
}

// A ":" line with a prefix: the GVars that begin with it are listed, and a
// single one completes the line.
void Complete() {
  if (!g_console.handler) return;
  std::string text = g_console.line.substr(0, kCompletionMax);
  if (text.empty() || text[0] != ':') return;
  std::string listing = text;
  // For ":Draw" the handler receives "?Draw", which asks for the listing, while the lookup below
  // gets "Draw" without its mark.
  listing[0] = '?';
  g_console.handler(listing.c_str());
  if (const char* name = CompleteGVarName(text.c_str() + 1)) {
    char completed[kCompletionMax + 2];
    StrFormat(completed, sizeof completed, ":%s", name);
    SetLine(completed);
  }
}

// The caret one row up or down in the tall editor, at the same column.
void MoveRow(int direction) {
  const std::string& t = g_console.line;
  // The search starts one before the caret, because a caret standing on a line feed belongs to the
  // row which that line feed ends. In "abc\nde" with the caret at 5, the row starts at 4 and the
  // column is 1; going up gives position 1.
  size_t start = t.rfind('\n', g_console.cursor > 0 ? size_t(g_console.cursor - 1) : std::string::npos);
  size_t rowStart = g_console.cursor == 0 || start == std::string::npos ? 0 : start + 1;
  int column = g_console.cursor - int(rowStart);
  if (direction < 0) {
    if (rowStart == 0) return;
    // Position rowStart - 1 is the line feed that ends the row above, so the search for that row's
    // start begins before it. With rowStart 1 the row above is empty and starts at 0.
    size_t prevStart = rowStart >= 2 ? t.rfind('\n', rowStart - 2) : std::string::npos;
    prevStart = prevStart == std::string::npos ? 0 : prevStart + 1;
    g_console.cursor = int(std::min(prevStart + size_t(column), rowStart - 1));
  } else {
    size_t next = t.find('\n', size_t(g_console.cursor));
    if (next == std::string::npos) return;
    size_t nextEnd = t.find('\n', next + 1);
    if (nextEnd == std::string::npos) nextEnd = t.size();
    // A shorter row stops the caret at its end: from column 3 of "abc" above "de" it lands at 6,
    // behind the e.
    g_console.cursor = int(std::min(next + 1 + size_t(column), nextEnd));
  }
}

void Insert(char c) {
  if (int(g_console.line.size()) >= kConsoleLineMax) return;
  g_console.line.insert(size_t(g_console.cursor), 1, c);
  ++g_console.cursor;
}

void PassOn(int command) {
  if (g_console.commandTarget) g_console.commandTarget(command);
}

// The engine switches of the console window's menu, by their accelerators.
bool MenuKey(const TerminalKey& key) {
  // Function keys count up from TK_F1, so + 3 is F4. The modifiers must match exactly; a further
  // one held down leaves the key to OnKey.
  if (key.code == TK_F1 + 3 && key.mods == TKM_CTRL) PassOn(kCmdWireframe);
  else if (key.code == TK_F1 + 6 && key.mods == TKM_CTRL) PassOn(kCmdSpecular);
  else if (key.code == TK_F1 + 7 && key.mods == TKM_CTRL) PassOn(kCmdTextureFilter);
  else if (key.code == TK_F1 + 6 && key.mods == TKM_ALT) PassOn(kCmdDiffuse);
  else return false;
  return true;
}

// "Save output...": asks for a file and writes the output there as RTF; a
// file that cannot be made is left alone.
void SaveOutput() {
  std::string name = ConsoleDialog("Save output as RTF File");
  // An empty answer means no file was chosen, and a name with an asterisk is not taken as a file
  // name.
  if (!name.empty() && name.find('*') == std::string::npos) SaveConsoleOutput(name.c_str());
}

void OnKey(const TerminalKey& key) {
  if (MenuKey(key)) return;
  bool alt = key.mods & TKM_ALT, ctrl = key.mods & TKM_CTRL;
  switch (key.code) {
    case TK_UP:
    case TK_DOWN:
      // In the tall editor plain arrows move the caret between rows, so browsing the history there
      // needs Ctrl or Alt.
      if (!Tall() || ctrl || alt)
        key.code == TK_UP ? BrowseOlder() : BrowseNewer();
      else
        MoveRow(key.code == TK_UP ? -1 : 1);
      break;
    case TK_TAB:
      if (Tall())
        Insert('\t');
      else
        Complete();
      break;
    case TK_LINEFEED: Submit(); break;
    case TK_ENTER:
      if (alt)
        ToggleConsoleLineHeight();
      else if (Tall())
        Insert('\n');
      else
        Submit();
      break;
    case TK_BACKSPACE:
      if (g_console.cursor > 0) g_console.line.erase(size_t(--g_console.cursor), 1);
      break;
    case TK_DELETE:
      if (g_console.cursor < int(g_console.line.size())) g_console.line.erase(size_t(g_console.cursor), 1);
      break;
    case TK_END_OF_INPUT:
      // With text on the line this key deletes the character at the caret, and at the end of the
      // text it does nothing.
      if (!g_console.line.empty()) {
        if (g_console.cursor < int(g_console.line.size())) g_console.line.erase(size_t(g_console.cursor), 1);
        break;
      }
      // Closing the console from the keyboard ends the game.
      SetLine(kCloseStatement);
      Submit();
      break;
    case TK_LEFT: g_console.cursor = std::max(0, g_console.cursor - 1); break;
    case TK_RIGHT: g_console.cursor = std::min(int(g_console.line.size()), g_console.cursor + 1); break;
    case TK_HOME: g_console.cursor = 0; break;
    case TK_END: g_console.cursor = int(g_console.line.size()); break;
    case TK_CHAR:
      if (ctrl && key.ch == 's')
        SaveOutput();
      else if (!alt && !ctrl)
        Insert(char(key.ch));
      break;
    default: break;
  }
}

void WholeLines(const char* bytes, int count) {
  // A read can end in the middle of a line, so the rest waits here: "ab" followed by "c\nd"
  // submits "abc" and keeps "d".
  g_console.partialLine.append(bytes, size_t(count));
  size_t end;
  while ((end = g_console.partialLine.find('\n')) != std::string::npos) {
    std::string typed = g_console.partialLine.substr(0, end);
    // Removed before Submit, so a handler that feeds in more input does not meet the same line
    // again.
    g_console.partialLine.erase(0, end + 1);
    if (!typed.empty() && typed.back() == '\r') typed.pop_back();
    SetLine(Utf8ToCp1252(typed.c_str()));
    Submit();
  }
  // A UTF-8 character takes at most 4 bytes, so a line of 4095 characters still fits. A longer
  // rest without a line end is dropped whole.
  if (g_console.partialLine.size() > size_t(kConsoleLineMax) * 4) g_console.partialLine.clear();
}

}  // namespace

void SetConsoleLineHandler(ConsoleLineHandler handler) { g_console.handler = handler; }
void SetConsoleCommandTarget(ConsoleCommandTarget target) { g_console.commandTarget = target; }

bool OpenConsoleWindow() {
  if (g_console.open) return false;
  g_console.open = true;
  for (std::string& entry : g_console.history) entry.clear();
  g_console.historyIndex = 0;
  g_console.line.clear();
  g_console.cursor = 0;
  g_console.partialLine.clear();
  // A fresh decoder forgets any key sequence left half read when the console was last closed.
  g_console.decoder = TerminalKeyDecoder();
  // Drawing the line needs an interactive output as well; without one the
  // terminal edits whole lines itself.
  bool interactiveOutput = TerminalOutputInteractive();
  // StartTerminalInput stands first so that it runs even when the output is not interactive; lines
  // can then still be read whole.
  g_console.keyByKey = StartTerminalInput(STDIN_FILENO, interactiveOutput) && interactiveOutput;
  ShowLine();
  return true;
}

bool CloseConsoleWindow() {
  if (!g_console.open) return false;
  g_console.open = false;
  if (g_console.keyByKey) TerminalSetInputLine(nullptr, 0);
  g_console.keyByKey = false;
  StopTerminalInput();
  return true;
}

bool IsConsoleWindowOpen() { return g_console.open; }

void PollConsoleWindow() {
  if (!g_console.open || !TerminalInputStarted()) return;
  char buffer[512];
  // At most 16 reads of 512 bytes, 8192 in all, so a large paste is spread over several frames
  // instead of holding one up.
  for (int reads = 0; reads < 16; ++reads) {
    int n = ReadTerminalInput(buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // The terminal is gone: nothing more can be typed.
      StopTerminalInput();
      break;
    }
    ConsoleWindowInput(buffer, n, g_console.keyByKey);
  }
}

void ConsoleWindowInput(const char* bytes, int count, bool keyByKey) {
  if (!keyByKey) {
    WholeLines(bytes, count);
    return;
  }
  std::vector<TerminalKey> keys;
  g_console.decoder.Feed(bytes, count, keys);
  g_console.decoder.EndOfBurst(keys);
  // The line is drawn once after the whole batch, not after each key.
  for (const TerminalKey& key : keys) OnKey(key);
  ShowLine();
}

void ToggleConsoleLineHeight() {
  g_console.lineHeight = Tall() ? kLineShort : kLineTall;
  ShowLine();
}

bool IsConsoleLineTall() { return Tall(); }

const char* ConsoleWindowLine() { return g_console.line.c_str(); }

const char* ConsoleDialog(const char* title) {
  // The answer lives in this one buffer, so the next call overwrites it; callers that keep the
  // text must copy it.
  static char answer[kConsoleDialogMax + 1];
  answer[0] = 0;
  std::string heading = std::string("[Debug] ") + (title ? title : "");
  if (IsHeadless() || !g_console.open || !TerminalInputStarted()) {
    std::fprintf(stderr, "%s\n", Cp1252ToUtf8(heading.c_str()).c_str());
    return answer;
  }
  // The console's own line waits while the box has the keyboard.
  std::string savedLine = g_console.line;
  int savedCursor = g_console.cursor;
  TerminalWrite((heading + "\n").c_str(), 0);
  std::string typed;
  // A decoder of its own keeps the dialog's keys apart from a sequence the console may have half
  // read.
  TerminalKeyDecoder decoder;
  bool done = false;
  // Waits without a time limit, so the calling thread stands still until a line is entered. If the
  // wait or the read fails, what was typed so far becomes the answer.
  while (!done && WaitTerminalInput(-1)) {
    char buffer[256];
    int n = ReadTerminalInput(buffer, sizeof buffer);
    if (n < 0) break;
    if (!g_console.keyByKey) {
      typed.append(buffer, size_t(n));
      size_t end = typed.find('\n');
      if (end != std::string::npos) {
        typed = Utf8ToCp1252(typed.substr(0, end).c_str());
        done = true;
      }
      continue;
    }
    std::vector<TerminalKey> keys;
    decoder.Feed(buffer, n, keys);
    decoder.EndOfBurst(keys);
    for (const TerminalKey& key : keys) {
      if (key.code == TK_ENTER || key.code == TK_LINEFEED) done = true;
      else if (key.code == TK_BACKSPACE && !typed.empty()) typed.pop_back();
      else if (key.code == TK_CHAR && !(key.mods & (TKM_ALT | TKM_CTRL))) typed += char(key.ch);
      // Keys that follow Enter in the same read are dropped.
      if (done) break;
    }
    TerminalSetInputLine(typed.c_str(), int(typed.size()));
  }
  // Cuts the text to the 511 characters that fit beside the terminator.
  StrCopy(answer, typed.c_str(), sizeof answer);
  if (g_console.keyByKey) {
    g_console.line = savedLine;
    g_console.cursor = savedCursor;
    ShowLine();
  }
  return answer;
}
