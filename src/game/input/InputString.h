#pragma once
#include "game/pyinterface/PyFunction.h"

// Each player's line of typed text. Player 0 types on the keyboard; every
// player can also move a cursor over the on-screen keyboard (with a pad or
// the mouse) and press the key under it. The end-of-line key hands the text
// to a script function.
constexpr int MAX_INPUT_STRING_SIZE = 128;
constexpr char kBoardBackspace = 8;
constexpr char kBoardEndOfLine = 10;

class InputString {
public:
  InputString();
  void Set(const char* cad);
  // Arms the end-of-line call and binds it to the named function.
  bool SetInputFunc(const char* function);
  char GetCursorChar() const;
  // Moves the cursor, wrapping around the board.
  void MoveCursor(float dx, float dy);
  // Moves the cursor to the centre of the first key showing `c`.
  bool SetCursorToChar(char c);
  // Types the key under the cursor once per press: nothing again while the
  // press goes on through the next updates.
  void Press(int player);
  // Types the key under the cursor unconditionally.
  void TypeCursorKey(int player);
  // At the start of every input update.
  void BeginFrame();
  // Disarms the end-of-line call and unbinds its function.
  void ClearInputFunc();

  int maxLength = MAX_INPUT_STRING_SIZE;
  int length = 0;
  char text[MAX_INPUT_STRING_SIZE + 1] = {};
  float cursorX = 0, cursorY = 0;
  bool pressed = false, pressedLast = false;
  bool endFunctionArmed = false;
  cPy_Function callback;
  bool cursorActive = false;
};

// The on-screen keyboard shared by the four lines.
class VirtualKeyboard {
public:
  // "Standard", "Numbers" or "Console" (ignoring case); false for another name.
  static bool Select(const char* name);
  // The name of the board shown now.
  static const char* Name();
  static int Width();
  static int Height();
  static int Size();
  // The board's characters, row by row.
  static const char* Keys();
};

InputString& GetInputString(int player);
// A character typed on the keyboard (Windows-1252).
void KeyboardCharInput(int character);
