#pragma once

// The game numbers keyboard keys 0..255 with the classic PC key codes (the
// set-1 scan codes, extended keys with the high bit set: 1 Escape, 28 Return,
// 57 Space, 200 Up...). These translate the platform's keys to that numbering
// and give each code its stored name and its display text.
constexpr int kKeyCodeCount = 256;

// The code of a key constant name without prefix ("ESCAPE", "RETURN"...), or
// null when the code has no named constant.
const char* KeyCodeName(int code);
// The code for a platform (SDL) scan code; 0 when the key has no code.
int KeyCodeFromScancode(int scancode);
// The platform scan code of a key code; 0 when none maps to it.
int ScancodeFromKeyCode(int code);
// The key's name as the system shows it to the user ("Left Ctrl"), or null
// when the system has none.
const char* KeyCodeDisplayText(int code);
