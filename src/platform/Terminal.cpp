/*
 * Writes coloured output to standard output while keeping an input line being typed below it.
 * TerminalWrite records the text, erases the input line, prints, and draws the line again once the
 * output has ended its own line. TerminalSetInputLine replaces the typed line by the same erase
 * and draw. Both rely on g_input remembering whether the line is on screen and on which of its
 * rows the caret stands.
 */
#include "platform/Terminal.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr const char* kPrompt = "> ";
constexpr const char* kContinuation = ". ";
constexpr int kPromptWidth = 2;

// The console's line being typed, kept below the output on the screen.
struct InputLine {
  bool active = false;
  std::string text;  // Windows-1252
  int cursor = 0;
  bool shown = false;
  int cursorRow = 0;  // screen rows from the line's first row to the caret
};

InputLine g_input;
bool g_outputMidLine = false;  // the last output did not end its line

constexpr size_t kRecordLimit = 64 * 1024;
std::deque<TerminalRun> g_record;
size_t g_recordSize = 0;

void Record(const char* text, unsigned colorref) {
  if (!*text) return;
  // Text of the same colour joins the last run, so the record grows by colour changes and not by
  // calls.
  if (g_record.empty() || g_record.back().colorref != colorref) g_record.push_back({colorref, ""});
  g_record.back().text += text;
  g_recordSize += std::strlen(text);
  while (g_recordSize > kRecordLimit) {
    TerminalRun& oldest = g_record.front();
    // Trims from the oldest end: at 65,600 bytes the first 64 go, from more than one run if need
    // be.
    size_t drop = std::min(oldest.text.size(), g_recordSize - kRecordLimit);
    oldest.text.erase(0, drop);
    g_recordSize -= drop;
    if (oldest.text.empty()) g_record.pop_front();
  }
}

int TerminalColumns() {
  winsize size{};
  if (ioctl(fileno(stdout), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  // Used when the output is no terminal or reports no width.
  return 80;
}

// Row and column on the screen of a position in the text, counting from the
// first row of the line, with the prompts and the terminal's wrapping.
void ScreenPlace(const std::string& text, int position, int columns, int& row, int& column) {
  row = 0;
  column = kPromptWidth;
  for (int i = 0; i < position && i < int(text.size()); ++i) {
    if (text[size_t(i)] == '\n') {
      ++row;
      column = kPromptWidth;
    } else if (++column >= columns) {
      // A wrapped row starts at column 0, without a prompt: with 80 columns, 79 characters end on
      // row 1, column 1.
      ++row;
      column = 0;
    }
  }
}

void EraseInputLine() {
  if (!g_input.shown) return;
  // Goes up to the line's first row, so that the clearing below, which runs to the end of the
  // screen, takes in every wrapped row.
  if (g_input.cursorRow > 0) std::fprintf(stdout, "\x1b[%dA", g_input.cursorRow);
  std::fputs("\r\x1b[J", stdout);
  g_input.shown = false;
}

void DrawInputLine() {
  if (!g_input.active || g_input.shown) return;
  if (g_outputMidLine) {
    // The output's unfinished line stays above; it goes on below the input.
    std::fputs("\n", stdout);
    g_outputMidLine = false;
  }
  std::string shown = kPrompt;
  for (char c : g_input.text) {
    if (c == '\n')
      shown += std::string("\r\n") + kContinuation;
    else
      shown += c;
  }
  std::fputs(Cp1252ToUtf8(shown.c_str()).c_str(), stdout);
  int columns = TerminalColumns();
  int endRow, endColumn, row, column;
  ScreenPlace(g_input.text, int(g_input.text.size()), columns, endRow, endColumn);
  ScreenPlace(g_input.text, g_input.cursor, columns, row, column);
  // Printing left the caret at the end of the text, so it goes up by the difference in rows and
  // then right from column 0.
  if (endRow > row) std::fprintf(stdout, "\x1b[%dA", endRow - row);
  std::fputs("\r", stdout);
  // A count of 0 would still move the caret by one, hence the test.
  if (column > 0) std::fprintf(stdout, "\x1b[%dC", column);
  g_input.cursorRow = row;
  g_input.shown = true;
}

}  // namespace

void TerminalWrite(const char* text, unsigned colorref) {
  if (!text) return;
  Record(text, colorref);
  static const bool tty = ::isatty(fileno(stdout)) != 0;
  EraseInputLine();
  std::string utf8 = Cp1252ToUtf8(text);
  if (tty && colorref != 0) {
    // Red is in the lowest byte, so 0x0000FF prints as 255;0;0; the value 0 keeps the terminal's
    // own colour.
    unsigned r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
    std::fprintf(stdout, "\x1b[38;2;%u;%u;%um%s\x1b[0m", r, g, b, utf8.c_str());
  } else {
    std::fputs(utf8.c_str(), stdout);
  }
  // Empty output leaves the state of the line as it was.
  if (!utf8.empty()) g_outputMidLine = utf8.back() != '\n';
  if (!g_outputMidLine) DrawInputLine();
  std::fflush(stdout);
}

// This is the live record, which later writes extend and trim.
const std::deque<TerminalRun>& TerminalRecord() { return g_record; }

void ClearTerminalRecord() {
  g_record.clear();
  g_recordSize = 0;
}

void TerminalSetInputLine(const char* text, int cursor) {
  // Must come before g_input changes, because the erasing needs the caret row of the line still on
  // screen.
  EraseInputLine();
  g_input.active = text != nullptr;
  g_input.text = text ? text : "";
  // Keeps the caret within the text: 9 in a text of 5 characters becomes 5.
  g_input.cursor = cursor < 0 ? 0 : std::min(cursor, int(g_input.text.size()));
  DrawInputLine();
  std::fflush(stdout);
}
