/*
 * Keeps four lines of typed text and the one on-screen board they share, and types a key by
 * reading the board character under a line's cursor. Pads and the mouse move that cursor and go
 * through Press, which types once per push, while keyboard characters are looked up on the board
 * and typed directly. BeginFrame has to run before the devices are polled, because it turns this
 * update's press flag into the previous one. Loading another board changes what all four lines can
 * type.
 */
#include "game/input/InputString.h"

#include "game/global/AppState.h"
#include "game/global/Check.h"
#include "game/global/StrUtil.h"
#include "game/input/PcKeyboard.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr int INPUT_BOARD_MAX = 255;

struct BoardDef {
  const char* name;
  int width;
  const char* keys;
};

#define STANDARD_LETTERS "ABCDEFGHIJKLM" "NOPQRSTUVWXYZ" "abcdefghijklm" "nopqrstuvwxyz"
#define STANDARD_SIGNS " 0123456789.:" ",;-!\"&/()=?\b\n"

const BoardDef kBoards[] = {
    {"Standard", 13, STANDARD_LETTERS STANDARD_SIGNS},
    {"Numbers", 3, "123" "456" "789" "\b0\n"},
    {"Console", 13,
     STANDARD_LETTERS "\\#@|$%='" ":+*~{" "_}[]<>^\t`" "\xF1" "\xD1" "\xBF" "\xA1" STANDARD_SIGNS},
};

#undef STANDARD_LETTERS
#undef STANDARD_SIGNS

struct Board {
  char keys[INPUT_BOARD_MAX + 1] = {};
  int width = 1;
  int height = 1;
  int size = 1;
  const char* name = "Standard";

  // A board must consist of full rows, or some cursor cells would have no key. "Numbers" has 12
  // characters at width 3, which gives a height of 4.
  void Load(const BoardDef& def) {
    name = def.name;
    int INPUT_BOARD_SIZE = static_cast<int>(std::strlen(def.keys));
    int INPUT_BOARD_W = def.width;
    Check(INPUT_BOARD_SIZE <= INPUT_BOARD_MAX);
    Check((INPUT_BOARD_SIZE%INPUT_BOARD_W) == 0);
    StrCopy(keys, def.keys, sizeof keys);
    width = INPUT_BOARD_W;
    size = INPUT_BOARD_SIZE;
    height = size / width;
  }

  Board() { Load(kBoards[0]); }
};

Board g_board;
InputString g_inputStrings[4];

} // namespace

InputString::InputString() = default;

void InputString::Set(const char* cad) {
  Check(strlen(cad)<=MAX_INPUT_STRING_SIZE);
  StrCopy(text, cad, sizeof text);
  length = static_cast<int>(std::strlen(text));
  maxLength = MAX_INPUT_STRING_SIZE;
  cursorX = cursorY = 0;
}

bool InputString::SetInputFunc(const char* function) {
  endFunctionArmed = true;
  return callback.SetFunc(function);
}

void InputString::ClearInputFunc() {
  endFunctionArmed = false;
  callback.Clear();
}

char InputString::GetCursorChar() const {
  // Dropping the fractions gives the cell: on the 13-wide "Standard" board, (2.5, 1.5) is 1 * 13 +
  // 2 = 15, the letter P. Loading a smaller board leaves the cursors where they were, so the index
  // is clamped.
  int index = static_cast<int>(cursorY) * g_board.width + static_cast<int>(cursorX);
  if (index < 0) index = 0;
  if (index >= g_board.size) index = g_board.size - 1;
  return g_board.keys[index];
}

void InputString::MoveCursor(float dx, float dy) {
  float w = static_cast<float>(g_board.width), h = static_cast<float>(g_board.height);
  cursorX += dx;
  cursorY += dy;
  // Each call wraps by one board width or height at most, so steps must be shorter than the board.
  // A step of 1 from 12.5 on a 13-wide board gives 13.5, then 0.5.
  if (cursorX > w - 0.001f) cursorX -= w;
  if (cursorY > h - 0.001f) cursorY -= h;
  if (cursorX < 0) cursorX += w;
  if (cursorY < 0) cursorY += h;
}

bool InputString::SetCursorToChar(char c) {
  const char* at = static_cast<const char*>(std::memchr(g_board.keys, c, static_cast<size_t>(g_board.size)));
  if (!at) return false;
  int index = static_cast<int>(at - g_board.keys);
  cursorX = static_cast<float>(index % g_board.width) + 0.5f;
  cursorY = static_cast<float>(index / g_board.width) + 0.5f;
  return true;
}

void InputString::Press(int player) {
  if (pressed) return;
  // Set even when nothing is typed, so that a button held over many updates keeps blocking through
  // pressedLast.
  pressed = true;
  if (pressedLast) return; // held from the last update: one key per press
  TypeCursorKey(player);
}

void InputString::TypeCursorKey(int player) {
  char key = GetCursorChar();
  if (key == kBoardBackspace) {
    if (length > 0) --length;
    text[length] = 0;
  } else if (key == kBoardEndOfLine) {
    text[length] = 0;
    if (!endFunctionArmed) return;
    // Disarmed before the call, so the function runs once per arming and may itself arm the line
    // again.
    endFunctionArmed = false;
    callback.AddParamInt(player);
    callback.AddParamString(text);
    callback.Execute(false);
  } else if (length < maxLength) {
    text[length++] = key;
    text[length] = 0;
  }
}

void InputString::BeginFrame() {
  pressedLast = pressed;
  pressed = false;
}

bool VirtualKeyboard::Select(const char* name) {
  if (!name) return false;
  for (const BoardDef& def : kBoards) {
    if (strcasecmp(def.name, name) != 0) continue;
    g_board.Load(def);
    return true;
  }
  return false;
}

const char* VirtualKeyboard::Name() { return g_board.name; }
int VirtualKeyboard::Width() { return g_board.width; }
int VirtualKeyboard::Height() { return g_board.height; }
int VirtualKeyboard::Size() { return g_board.size; }
const char* VirtualKeyboard::Keys() { return g_board.keys; }

InputString& GetInputString(int player) { return g_inputStrings[player]; }

// Every typed character counts: several may arrive between two updates, so
// typing does not wait for a key to be let go as a pad button press does.
void KeyboardCharInput(int character) {
  if (IsKeyboardStarted() && character == 13) character = kBoardEndOfLine;
  InputString& line = g_inputStrings[0];
  // A character that the current board lacks is dropped: letters do nothing while "Numbers" is
  // loaded.
  if (character <= 0 || !line.SetCursorToChar(static_cast<char>(character))) return;
  // Makes a Press in this update or the next one type nothing more.
  line.pressed = true;
  line.TypeCursorKey(0);
  line.cursorActive = gvIsXbox.value != 0;
}
