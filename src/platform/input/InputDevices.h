#pragma once
#include <cstdint>

// The devices the game reads input from: one keyboard and one mouse, which
// always exist (also headless), and up to four game pads. SDL's events feed
// them; tests feed them through the Inject functions instead.
enum InputDeviceId { kInputKeyboard = 0, kInputMouse = 1, kInputPad0 = 2 }; // pad i is kInputPad0 + i

constexpr int kMaxInputPads = 4;
constexpr int kMouseButtonCount = 4;
constexpr int kPadButtonCount = 32;
constexpr int kPadAxisRange = 1000;        // axes read -1000..1000
constexpr uint32_t kPovCentred = 0xFFFFFFFFu; // hat angle when released

enum PadAxis { kPadX, kPadY, kPadZ, kPadRotX, kPadRotY, kPadRotZ, kPadSlider0, kPadSlider1, kPadAxisCount };

// Buttons read as bytes with the high bit set while down.
struct MouseState {
  int32_t dx = 0, dy = 0; // motion since the last read; +Y is towards the user
  int32_t wheel = 0;      // 120 per notch, positive away from the user
  unsigned char buttons[kMouseButtonCount] = {};
};

struct PadState {
  int32_t axes[kPadAxisCount] = {};
  uint32_t pov = kPovCentred; // hundredths of a degree clockwise from up
  unsigned char buttons[kPadButtonCount] = {};
};

// Starts listening to the window's events and opens the pads attached now.
void StartInputLayer();
void StopInputLayer();

// An acquired device collects input for the game. Reading a device that is
// not acquired acquires it and answers false: the caller keeps its last state.
void AcquireInputDevice(int device, bool acquire);
bool ReadKeyboardState(unsigned char keys[256]);
// Whether the key went down since the last time this was asked for it
// (whether or not it is still down); asking clears the answer.
bool TakeKeyPress(int keyCode);
bool ReadMouseState(MouseState& state);
int GetInputPadCount();
const char* GetInputPadName(int pad);
bool ReadPadState(int pad, PadState& state);
// Low and high frequency motor strengths 0..1; false when the pad cannot rumble.
bool RumbleInputPad(int pad, float low, float high, uint32_t durationMs);

// Input as the devices would report it.
void InjectKey(int keyCode, bool down);
void InjectMouseMotion(int dx, int dy);
void InjectMouseWheel(int delta);
void InjectMouseButton(int button, bool down);
// Attaches a pad without hardware; its index, or -1 when four pads exist.
int AttachInjectedPad(const char* name);
void InjectPadButton(int pad, int button, bool down);
void InjectPadAxis(int pad, PadAxis axis, int value);
void InjectPadPov(int pad, uint32_t pov);
// Everything released, pending motion dropped, injected pads detached.
void ResetInjectedInput();
