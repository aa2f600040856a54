/*
 * Translates between the game's key codes, SDL scan codes and key names by looking them up in one
 * constant table. The first lookup in range indexes the table's rows twice, by code and by scan
 * code, so that later ones are plain array reads. Lookups by code pass through Find, which checks
 * the range; the opposite direction checks its own. Zero stands for no key in both numberings, and
 * a missing name is a null pointer.
 */
#include "platform/input/KeyCodes.h"

#include <SDL.h>

namespace {

struct KeyCodeInfo {
  // Used as an index into byCode, so it must stay within 0..255. No row uses 0, which leaves 0
  // free to mean no code.
  int code;
  const char* name;
  // Apart from SDL_SCANCODE_UNKNOWN, an SDL key stands in at most one row; that keeps the way back
  // from scan code to code unambiguous.
  SDL_Scancode scancode;
};

// Every named key code, in code order, with the SDL key it comes from
// (SDL_SCANCODE_UNKNOWN where no PC keyboard key of SDL matches).
constexpr KeyCodeInfo kKeyCodes[] = {
    {0x01, "ESCAPE", SDL_SCANCODE_ESCAPE},
    {0x02, "1", SDL_SCANCODE_1},
    {0x03, "2", SDL_SCANCODE_2},
    {0x04, "3", SDL_SCANCODE_3},
    {0x05, "4", SDL_SCANCODE_4},
    {0x06, "5", SDL_SCANCODE_5},
    {0x07, "6", SDL_SCANCODE_6},
    {0x08, "7", SDL_SCANCODE_7},
    {0x09, "8", SDL_SCANCODE_8},
    {0x0A, "9", SDL_SCANCODE_9},
    {0x0B, "0", SDL_SCANCODE_0},
    {0x0C, "MINUS", SDL_SCANCODE_MINUS},
    {0x0D, "EQUALS", SDL_SCANCODE_EQUALS},
    {0x0E, "BACK", SDL_SCANCODE_BACKSPACE},
    {0x0F, "TAB", SDL_SCANCODE_TAB},
    {0x10, "Q", SDL_SCANCODE_Q},
    {0x11, "W", SDL_SCANCODE_W},
    {0x12, "E", SDL_SCANCODE_E},
    {0x13, "R", SDL_SCANCODE_R},
    {0x14, "T", SDL_SCANCODE_T},
    {0x15, "Y", SDL_SCANCODE_Y},
    {0x16, "U", SDL_SCANCODE_U},
    {0x17, "I", SDL_SCANCODE_I},
    {0x18, "O", SDL_SCANCODE_O},
    {0x19, "P", SDL_SCANCODE_P},
    {0x1A, "LBRACKET", SDL_SCANCODE_LEFTBRACKET},
    {0x1B, "RBRACKET", SDL_SCANCODE_RIGHTBRACKET},
    {0x1C, "RETURN", SDL_SCANCODE_RETURN},
    {0x1D, "LCONTROL", SDL_SCANCODE_LCTRL},
    {0x1E, "A", SDL_SCANCODE_A},
    {0x1F, "S", SDL_SCANCODE_S},
    {0x20, "D", SDL_SCANCODE_D},
    {0x21, "F", SDL_SCANCODE_F},
    {0x22, "G", SDL_SCANCODE_G},
    {0x23, "H", SDL_SCANCODE_H},
    {0x24, "J", SDL_SCANCODE_J},
    {0x25, "K", SDL_SCANCODE_K},
    {0x26, "L", SDL_SCANCODE_L},
    {0x27, "SEMICOLON", SDL_SCANCODE_SEMICOLON},
    {0x28, "APOSTROPHE", SDL_SCANCODE_APOSTROPHE},
    {0x29, "GRAVE", SDL_SCANCODE_GRAVE},
    {0x2A, "LSHIFT", SDL_SCANCODE_LSHIFT},
    {0x2B, "BACKSLASH", SDL_SCANCODE_BACKSLASH},
    {0x2C, "Z", SDL_SCANCODE_Z},
    {0x2D, "X", SDL_SCANCODE_X},
    {0x2E, "C", SDL_SCANCODE_C},
    {0x2F, "V", SDL_SCANCODE_V},
    {0x30, "B", SDL_SCANCODE_B},
    {0x31, "N", SDL_SCANCODE_N},
    {0x32, "M", SDL_SCANCODE_M},
    {0x33, "COMMA", SDL_SCANCODE_COMMA},
    {0x34, "PERIOD", SDL_SCANCODE_PERIOD},
    {0x35, "SLASH", SDL_SCANCODE_SLASH},
    {0x36, "RSHIFT", SDL_SCANCODE_RSHIFT},
    {0x37, "MULTIPLY", SDL_SCANCODE_KP_MULTIPLY},
    {0x38, "LMENU", SDL_SCANCODE_LALT},
    {0x39, "SPACE", SDL_SCANCODE_SPACE},
    {0x3A, "CAPITAL", SDL_SCANCODE_CAPSLOCK},
    {0x3B, "F1", SDL_SCANCODE_F1},
    {0x3C, "F2", SDL_SCANCODE_F2},
    {0x3D, "F3", SDL_SCANCODE_F3},
    {0x3E, "F4", SDL_SCANCODE_F4},
    {0x3F, "F5", SDL_SCANCODE_F5},
    {0x40, "F6", SDL_SCANCODE_F6},
    {0x41, "F7", SDL_SCANCODE_F7},
    {0x42, "F8", SDL_SCANCODE_F8},
    {0x43, "F9", SDL_SCANCODE_F9},
    {0x44, "F10", SDL_SCANCODE_F10},
    {0x45, "NUMLOCK", SDL_SCANCODE_NUMLOCKCLEAR},
    {0x46, "SCROLL", SDL_SCANCODE_SCROLLLOCK},
    {0x47, "NUMPAD7", SDL_SCANCODE_KP_7},
    {0x48, "NUMPAD8", SDL_SCANCODE_KP_8},
    {0x49, "NUMPAD9", SDL_SCANCODE_KP_9},
    {0x4A, "SUBTRACT", SDL_SCANCODE_KP_MINUS},
    {0x4B, "NUMPAD4", SDL_SCANCODE_KP_4},
    {0x4C, "NUMPAD5", SDL_SCANCODE_KP_5},
    {0x4D, "NUMPAD6", SDL_SCANCODE_KP_6},
    {0x4E, "ADD", SDL_SCANCODE_KP_PLUS},
    {0x4F, "NUMPAD1", SDL_SCANCODE_KP_1},
    {0x50, "NUMPAD2", SDL_SCANCODE_KP_2},
    {0x51, "NUMPAD3", SDL_SCANCODE_KP_3},
    {0x52, "NUMPAD0", SDL_SCANCODE_KP_0},
    {0x53, "DECIMAL", SDL_SCANCODE_KP_PERIOD},
    {0x56, "OEM_102", SDL_SCANCODE_NONUSBACKSLASH},
    {0x57, "F11", SDL_SCANCODE_F11},
    {0x58, "F12", SDL_SCANCODE_F12},
    {0x64, "F13", SDL_SCANCODE_F13},
    {0x65, "F14", SDL_SCANCODE_F14},
    {0x66, "F15", SDL_SCANCODE_F15},
    {0x70, "KANA", SDL_SCANCODE_INTERNATIONAL2},
    {0x73, "ABNT_C1", SDL_SCANCODE_INTERNATIONAL1},
    {0x79, "CONVERT", SDL_SCANCODE_INTERNATIONAL4},
    {0x7B, "NOCONVERT", SDL_SCANCODE_INTERNATIONAL5},
    {0x7D, "YEN", SDL_SCANCODE_INTERNATIONAL3},
    {0x7E, "ABNT_C2", SDL_SCANCODE_UNKNOWN},
    {0x8D, "NUMPADEQUALS", SDL_SCANCODE_KP_EQUALS},
    {0x90, "PREVTRACK", SDL_SCANCODE_AUDIOPREV},
    {0x91, "AT", SDL_SCANCODE_UNKNOWN},
    {0x92, "COLON", SDL_SCANCODE_UNKNOWN},
    {0x93, "UNDERLINE", SDL_SCANCODE_UNKNOWN},
    {0x94, "KANJI", SDL_SCANCODE_LANG2},
    {0x95, "STOP", SDL_SCANCODE_STOP},
    {0x96, "AX", SDL_SCANCODE_UNKNOWN},
    {0x97, "UNLABELED", SDL_SCANCODE_UNKNOWN},
    {0x99, "NEXTTRACK", SDL_SCANCODE_AUDIONEXT},
    {0x9C, "NUMPADENTER", SDL_SCANCODE_KP_ENTER},
    {0x9D, "RCONTROL", SDL_SCANCODE_RCTRL},
    {0xA0, "MUTE", SDL_SCANCODE_MUTE},
    {0xA1, "CALCULATOR", SDL_SCANCODE_CALCULATOR},
    {0xA2, "PLAYPAUSE", SDL_SCANCODE_AUDIOPLAY},
    {0xA4, "MEDIASTOP", SDL_SCANCODE_AUDIOSTOP},
    {0xAE, "VOLUMEDOWN", SDL_SCANCODE_VOLUMEDOWN},
    {0xB0, "VOLUMEUP", SDL_SCANCODE_VOLUMEUP},
    {0xB2, "WEBHOME", SDL_SCANCODE_AC_HOME},
    {0xB3, "NUMPADCOMMA", SDL_SCANCODE_KP_COMMA},
    {0xB5, "DIVIDE", SDL_SCANCODE_KP_DIVIDE},
    {0xB7, "SYSRQ", SDL_SCANCODE_PRINTSCREEN},
    {0xB8, "RMENU", SDL_SCANCODE_RALT},
    {0xC5, "PAUSE", SDL_SCANCODE_PAUSE},
    {0xC7, "HOME", SDL_SCANCODE_HOME},
    {0xC8, "UP", SDL_SCANCODE_UP},
    {0xC9, "PRIOR", SDL_SCANCODE_PAGEUP},
    {0xCB, "LEFT", SDL_SCANCODE_LEFT},
    {0xCD, "RIGHT", SDL_SCANCODE_RIGHT},
    {0xCF, "END", SDL_SCANCODE_END},
    {0xD0, "DOWN", SDL_SCANCODE_DOWN},
    {0xD1, "NEXT", SDL_SCANCODE_PAGEDOWN},
    {0xD2, "INSERT", SDL_SCANCODE_INSERT},
    {0xD3, "DELETE", SDL_SCANCODE_DELETE},
    {0xDB, "LWIN", SDL_SCANCODE_LGUI},
    {0xDC, "RWIN", SDL_SCANCODE_RGUI},
    {0xDD, "APPS", SDL_SCANCODE_APPLICATION},
    {0xDE, "POWER", SDL_SCANCODE_POWER},
    {0xDF, "SLEEP", SDL_SCANCODE_SLEEP},
    {0xE3, "WAKE", SDL_SCANCODE_UNKNOWN},
    {0xE5, "WEBSEARCH", SDL_SCANCODE_AC_SEARCH},
    {0xE6, "WEBFAVORITES", SDL_SCANCODE_AC_BOOKMARKS},
    {0xE7, "WEBREFRESH", SDL_SCANCODE_AC_REFRESH},
    {0xE8, "WEBSTOP", SDL_SCANCODE_AC_STOP},
    {0xE9, "WEBFORWARD", SDL_SCANCODE_AC_FORWARD},
    {0xEA, "WEBBACK", SDL_SCANCODE_AC_BACK},
    {0xEB, "MYCOMPUTER", SDL_SCANCODE_COMPUTER},
    {0xEC, "MAIL", SDL_SCANCODE_MAIL},
    {0xED, "MEDIASELECT", SDL_SCANCODE_MEDIASELECT},
};

// Two indexes over the rows, filled together in the constructor. Of two rows with the same code or
// the same scan code, the later one would win without notice.
struct KeyCodeTables {
  // Null for codes without a row, such as 0x54, which falls in the gap between DECIMAL (0x53) and
  // OEM_102 (0x56).
  const KeyCodeInfo* byCode[kKeyCodeCount] = {};
  unsigned char codeByScancode[SDL_NUM_SCANCODES] = {};

  KeyCodeTables() {
    for (const KeyCodeInfo& info : kKeyCodes) {
      // The loop variable must be a reference: with a copy, this address would point at a local
      // that is gone after each pass.
      byCode[info.code] = &info;
      // Rows without an SDL key are still reachable by code but must not write here: they all
      // share SDL_SCANCODE_UNKNOWN, whose value is 0, and would overwrite each other in slot 0.
      if (info.scancode != SDL_SCANCODE_UNKNOWN) codeByScancode[info.scancode] = static_cast<unsigned char>(info.code);
    }
  }
};

// Builds the tables on the first call and returns the same ones afterwards. C++ constructs a local
// static just once, even if several threads arrive together.
const KeyCodeTables& Tables() {
  static const KeyCodeTables tables;
  return tables;
}

// Null both for a code outside 0..255 and for one inside it without a row, so callers need one
// test only.
const KeyCodeInfo* Find(int code) {
  if (code < 0 || code >= kKeyCodeCount) return nullptr;
  return Tables().byCode[code];
}

} // namespace

const char* KeyCodeName(int code) {
  const KeyCodeInfo* info = Find(code);
  return info ? info->name : nullptr;
}

// Return, for example, arrives as SDL scan code 40 and leaves as 0x1C, which is 28.
int KeyCodeFromScancode(int scancode) {
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return Tables().codeByScancode[scancode];
}

// Zero has two causes here: no row for the code, as with 0x54, or a row without an SDL key, as
// with 0x7E (ABNT_C2).
int ScancodeFromKeyCode(int code) {
  const KeyCodeInfo* info = Find(code);
  return info ? info->scancode : 0;
}

// Goes by way of the scan code, so a code can have a stored name and yet no display text: 0x7E
// gives "ABNT_C2" from KeyCodeName but null here.
const char* KeyCodeDisplayText(int code) {
  int scancode = ScancodeFromKeyCode(code);
  if (scancode == 0) return nullptr;
  const char* text = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
  // SDL answers an unnamed key with an empty string rather than null; turning it into null leaves
  // callers one case to test.
  return text && *text ? text : nullptr;
}
