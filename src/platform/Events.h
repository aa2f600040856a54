#pragma once

// Keys the shell itself reacts to (values of the platform's key scan codes).
enum PlatformKey {
  PK_RETURN = 40,
  PK_ESCAPE = 41,
  PK_F7 = 64,
  PK_F8 = 65,
  PK_F9 = 66,
  PK_F10 = 67,
  PK_F11 = 68,
  PK_F12 = 69,
};

enum PlatformMods { PM_SHIFT = 1, PM_CTRL = 2, PM_ALT = 4 };

enum class PlatformEventType {
  None,
  CloseRequest, // the window's close button or a termination signal
  Quit,         // the loop must end; `code` is the exit status
  Activate,
  Deactivate,
  KeyDown,
  KeyUp,
  Text, // typed text, Windows-1252, in `text`
  Resized,
  MouseMove, // the pointer moved over a window to (x, y)
  MouseUp,   // the left button was released at (x, y)
  Other,
};

struct PlatformEvent {
  PlatformEventType type = PlatformEventType::None;
  int key = 0;  // scan code for KeyDown/KeyUp
  int mods = 0; // PlatformMods
  int code = 0; // exit status for Quit
  int width = 0, height = 0;
  int x = 0, y = 0; // pointer position for MouseMove and MouseUp
  char text[32] = {};
};

// Takes the next waiting event without blocking; false when none is waiting.
bool PeekPlatformEvent(PlatformEvent& event);
// While the event loop waits (full-screen videos): hands the keyboard's
// waiting events to the raw hooks, so that the input devices see the keys,
// and leaves every other event queued for the loop.
void PumpKeyboardEvents();
// Queues a pointer event at (x, y) as if the mouse made it (MouseMove or
// MouseUp), for scripted input.
void PostMouseEvent(PlatformEventType type, int x, int y);
// Whether Escape and Shift are both held at this moment, for long jobs that
// run without an event loop; false without a keyboard (headless).
bool ShiftEscapeHeldNow();
// Queues a Quit event with the exit status.
void PostQuitEvent(int code);
// Turns SIGINT and SIGTERM into a CloseRequest event, so that they end the
// program through the same orderly shut-down as closing the window.
void InstallTerminationSignals();
// Layers that need the raw SDL events (input devices) see each one here
// before it is translated. The pointer is an SDL_Event.
using RawEventHook = void (*)(const void* sdlEvent);
void AddRawEventHook(RawEventHook hook);
void RemoveRawEventHook(RawEventHook hook);
