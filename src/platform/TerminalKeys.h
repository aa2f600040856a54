#pragma once
#include <vector>

// Keys as a terminal sends them in key-by-key mode: plain bytes, UTF-8
// characters, and the escape sequences of cursor, editing and function keys,
// decoded into one key with its modifiers.
enum TerminalKeyCode {
  TK_CHAR,      // a typed character: `ch` holds its Windows-1252 byte
  TK_ENTER,     // carriage return
  TK_LINEFEED,  // Ctrl+J
  TK_TAB,
  TK_BACKSPACE,
  TK_DELETE,
  TK_LEFT,
  TK_RIGHT,
  TK_UP,
  TK_DOWN,
  TK_HOME,
  TK_END,
  TK_ESCAPE,
  TK_END_OF_INPUT,  // Ctrl+D
  TK_F1,            // TK_F1 + n - 1 is function key n (1 to 12)
  TK_F12 = TK_F1 + 11,
};

enum TerminalKeyMods { TKM_SHIFT = 1, TKM_ALT = 2, TKM_CTRL = 4 };

struct TerminalKey {
  int code = TK_CHAR;
  int mods = 0;
  unsigned char ch = 0;
};

// Sequences may arrive split across reads: the decoder keeps an unfinished
// one until the rest comes. A control byte Ctrl+letter without a key of its
// own is that letter with TKM_CTRL; unknown sequences are dropped.
class TerminalKeyDecoder {
 public:
  void Feed(const char* bytes, int count, std::vector<TerminalKey>& out);
  // The end of a burst of input: a lone Escape byte still waiting for the
  // rest of a sequence was the Escape key itself.
  void EndOfBurst(std::vector<TerminalKey>& out);

 private:
  std::vector<unsigned char> pending_;
};
