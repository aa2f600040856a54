#pragma once

// The engine window's key table: one entry per keyboard key code (the
// classic PC codes), set while the key is down. Right Shift and right Ctrl
// count as the left ones, keypad Enter as Enter. A reader that takes a key
// press clears its entry, so that the press is taken once.

constexpr int kEngineKeyCount = 256;
constexpr int kEngineKeyCtrl = 0x1D;
constexpr int kEngineKeyM = 0x32;

extern unsigned char EngineKeyTable[kEngineKeyCount];

// A key of the engine window went down or up.
void engine_key_event(int code, bool down);
