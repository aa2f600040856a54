#pragma once

// Escape, Space and Enter cut short what the engine shows while the game
// loop waits (splash screens, videos). Both look at the keyboard's newest
// events first.

// One of the keys is down now.
bool SkipKeyDown();
// One of the keys is down now or went down since the last call.
bool SkipKeyPressed();
// Waits, at most `limitMs`, while one of the keys is still down (a key that
// skipped the previous picture must not skip the next one).
void WaitSkipKeysReleased(int limitMs);
