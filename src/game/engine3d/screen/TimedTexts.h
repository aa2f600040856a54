#pragma once

// Short timed messages in the middle of the screen: the oldest one is shown
// for its duration (counted from when it first appears) and then removed;
// at most five are on screen, the others wait their turn.

// Appends a message (at most 255 characters) shown for |duration| ms. A
// message with a non-zero duration first removes the oldest one.
void texto_printf(int durationMs, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Once a frame from the engine's 2D pass: expires and draws the messages.
void texto_draw();
int texto_count();
void texto_clear();
