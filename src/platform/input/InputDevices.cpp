/*
 * Gathers keyboard, mouse and pad input in one shared state that the game polls. SDL events arrive
 * through a hook and go through the same Inject functions that simulated input uses, while real
 * controllers are asked directly at each read. A device must be acquired before it reports: the
 * first read acquires it and fails, and later reads deliver. StartInputLayer installs the hook and
 * opens the controllers, and StopInputLayer undoes both. The state has no lock here, so calls from
 * several threads need outside ordering.
 */
#include "platform/input/InputDevices.h"

#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/input/KeyCodes.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct PadSlot {
  bool attached = false;
  // Decides where a read gets its data: the controller if there is one, otherwise the injected
  // state below.
  SDL_GameController* controller = nullptr; // null for an injected pad
  std::string name;
  PadState injected;
};

struct InputLayer {
  bool started = false;
  bool controllersStarted = false;
  // Indexed by device number, with the pads starting at kInputPad0.
  bool acquired[kInputPad0 + kMaxInputPads] = {};
  unsigned char keys[kKeyCodeCount] = {};
  // Set by a press and cleared by TakeKeyPress, not by the release, so a short tap between two
  // polls is not lost.
  bool pressedSince[kKeyCodeCount] = {};
  MouseState mouse; // motion gathered since the last read
  PadSlot pads[kMaxInputPads];
};

InputLayer g_input;

// The range is tested before the slot is touched, so any number from a caller may be passed.
bool ValidPad(int pad) { return pad >= 0 && pad < kMaxInputPads && g_input.pads[pad].attached; }

void SetRelativeMouse(bool on) {
  // Only a real desktop hides and captures the pointer.
  if (!IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

int MouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
  case SDL_BUTTON_LEFT: return 0;
  case SDL_BUTTON_RIGHT: return 1;
  case SDL_BUTTON_MIDDLE: return 2;
  case SDL_BUTTON_X1: return 3;
  // Further buttons give -1, which InjectMouseButton discards by its range check.
  default: return -1;
  }
}

void OnRawEvent(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  switch (e.type) {
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    // Code 0 means the scancode has no key code and the event is dropped.
    if (int code = KeyCodeFromScancode(e.key.keysym.scancode)) InjectKey(code, e.type == SDL_KEYDOWN);
    break;
  case SDL_MOUSEMOTION:
    InjectMouseMotion(e.motion.xrel, e.motion.yrel);
    break;
  case SDL_MOUSEWHEEL: {
    // A flipped wheel reports the opposite sign, which is undone here. Each step then counts 120,
    // so y = -2 arrives as -240.
    int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
    InjectMouseWheel(y * 120);
    break;
  }
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    InjectMouseButton(MouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
    break;
  default:
    break;
  }
}

void OpenAttachedControllers() {
  if (IsHeadless()) return; // headless runs read injected pads only
  // On failure controllersStarted stays false, so StopInputLayer does not quit a subsystem that
  // never started.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  g_input.controllersStarted = true;
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (!SDL_IsGameController(i)) continue;
    auto free = std::find_if(std::begin(g_input.pads), std::end(g_input.pads), [](const PadSlot& s) { return !s.attached; });
    if (free == std::end(g_input.pads)) break;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    // The slot is marked attached after the open succeeds, so a failed controller leaves it free
    // for the next.
    if (!c) continue;
    free->attached = true;
    free->controller = c;
    const char* name = SDL_GameControllerName(c);
    free->name = name ? name : "Game controller";
  }
}

// Multiplying first keeps precision in the integer division. Sint16 reaches -32768, one step
// beyond the divisor, and the clamp holds that end to -kPadAxisRange.
int ScaleAxis(Sint16 v) { return std::clamp(static_cast<int>(v) * kPadAxisRange / 32767, -kPadAxisRange, kPadAxisRange); }

uint32_t PovFromDirections(bool up, bool right, bool down, bool left) {
  // Opposite directions cancel out: left and right together count as neither.
  int x = (right ? 1 : 0) - (left ? 1 : 0);
  int y = (up ? 1 : 0) - (down ? 1 : 0);
  if (x == 0 && y == 0) return kPovCentred;
  // Clockwise from up, in hundredths of a degree.
  static const uint32_t kAngles[3][3] = {{22500, 18000, 13500}, {27000, 0, 9000}, {31500, 0, 4500}};
  // Rows run from down to up and columns from left to right. Up with right is [2][2], 4500; the
  // middle 0 is not reached, as the centred case has returned already.
  return kAngles[y + 1][x + 1];
}

// A common pad laid out as the game's defaults expect: face buttons 1-4,
// shoulders 5-6, triggers 7-8, back/start 9-10, stick clicks 11-12 and the
// direction pad as buttons 13-16 (up, right, down, left) and as the hat.
void ReadController(SDL_GameController* c, PadState& s) {
  s = PadState{};
  s.axes[kPadX] = ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
  s.axes[kPadY] = ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  int lt = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  int rt = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  // Both triggers share one axis as right minus left: right alone goes to the positive end, and
  // both fully pressed give 0. The difference is taken in int and clamped before it is narrowed.
  s.axes[kPadZ] = ScaleAxis(static_cast<Sint16>(std::clamp(rt - lt, -32767, 32767)));
  s.axes[kPadRotX] = ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
  s.axes[kPadRotY] = ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
  // The position in this table is the button number. The two INVALID entries hold places 6 and 7
  // for the triggers, which are filled in after the loop.
  static const SDL_GameControllerButton kButtons[] = {
      SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
      SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
      SDL_CONTROLLER_BUTTON_INVALID,   SDL_CONTROLLER_BUTTON_INVALID,    SDL_CONTROLLER_BUTTON_BACK,
      SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
      SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
      SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_GUIDE,
  };
  for (size_t i = 0; i < std::size(kButtons); ++i)
    if (kButtons[i] != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(c, kButtons[i])) s.buttons[i] = 0x80;
  // Triggers are analogue and count as pressed from 16384 on, about half of their travel.
  if (lt > 16383) s.buttons[6] = 0x80;
  if (rt > 16383) s.buttons[7] = 0x80;
  // Reads back the direction buttons, so it must follow the loop that sets them.
  s.pov = PovFromDirections(s.buttons[12] != 0, s.buttons[13] != 0, s.buttons[14] != 0, s.buttons[15] != 0);
}

// A read of a device that is not acquired acquires it and reports nothing.
bool TakeAcquired(int device) {
  if (g_input.acquired[device]) return true;
  AcquireInputDevice(device, true);
  return false;
}

} // namespace

void StartInputLayer() {
  if (g_input.started) return;
  g_input.started = true;
  AddRawEventHook(OnRawEvent);
  OpenAttachedControllers();
}

void StopInputLayer() {
  if (!g_input.started) return;
  // The hook goes first so that no event reaches state being torn down. Releasing the devices also
  // frees the pointer, and controllers are closed before their subsystem quits.
  RemoveRawEventHook(OnRawEvent);
  for (int d = 0; d < kInputPad0 + kMaxInputPads; ++d) AcquireInputDevice(d, false);
  for (PadSlot& pad : g_input.pads) {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    pad = PadSlot{};
  }
  if (g_input.controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  g_input.controllersStarted = false;
  g_input.started = false;
}

void AcquireInputDevice(int device, bool acquire) {
  if (device < 0 || device >= kInputPad0 + kMaxInputPads) return;
  // Acquiring twice changes nothing; without this return a repeated call would throw away motion
  // not yet read.
  if (g_input.acquired[device] == acquire) return;
  g_input.acquired[device] = acquire;
  if (device == kInputMouse) {
    // Motion made while the game did not own the mouse is not the game's.
    g_input.mouse.dx = g_input.mouse.dy = g_input.mouse.wheel = 0;
    SetRelativeMouse(acquire);
  }
}

bool ReadKeyboardState(unsigned char keys[256]) {
  if (!TakeAcquired(kInputKeyboard)) return false;
  // Key states are recorded even while the keyboard is not acquired, so a key held since before
  // then shows as down.
  std::memcpy(keys, g_input.keys, kKeyCodeCount);
  return true;
}

bool ReadMouseState(MouseState& state) {
  if (!TakeAcquired(kInputMouse)) return false;
  state = g_input.mouse;
  // Motion and wheel are sums since the last read and start again from zero, while buttons hold
  // their state until released.
  g_input.mouse.dx = g_input.mouse.dy = g_input.mouse.wheel = 0;
  return true;
}

int GetInputPadCount() {
  return static_cast<int>(
      std::count_if(std::begin(g_input.pads), std::end(g_input.pads), [](const PadSlot& s) { return s.attached; }));
}

const char* GetInputPadName(int pad) { return ValidPad(pad) ? g_input.pads[pad].name.c_str() : nullptr; }

bool ReadPadState(int pad, PadState& state) {
  // The pad number must be checked first, because TakeAcquired uses it as an index without a
  // check.
  if (!ValidPad(pad) || !TakeAcquired(kInputPad0 + pad)) return false;
  PadSlot& slot = g_input.pads[pad];
  if (slot.controller)
    ReadController(slot.controller, state);
  else
    state = slot.injected;
  return true;
}

bool RumbleInputPad(int pad, float low, float high, uint32_t durationMs) {
  if (!ValidPad(pad) || !g_input.pads[pad].controller) return false;
  // Clamped before the conversion, since a float outside the Uint16 range has no defined result. A
  // strength of 0.5 gives 32767.
  auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
  return SDL_GameControllerRumble(g_input.pads[pad].controller, strength(low), strength(high), durationMs) == 0;
}

// Reports a press once, however many came since the last call, and does not need the keyboard to
// be acquired.
bool TakeKeyPress(int keyCode) {
  if (keyCode <= 0 || keyCode >= kKeyCodeCount) return false;
  bool pressed = g_input.pressedSince[keyCode];
  g_input.pressedSince[keyCode] = false;
  return pressed;
}

void InjectKey(int keyCode, bool down) {
  if (keyCode <= 0 || keyCode >= kKeyCodeCount) return;
  g_input.keys[keyCode] = down ? 0x80 : 0;
  if (down) g_input.pressedSince[keyCode] = true;
}

void InjectMouseMotion(int dx, int dy) {
  if (!g_input.acquired[kInputMouse]) return;
  g_input.mouse.dx += dx;
  g_input.mouse.dy += dy;
}

void InjectMouseWheel(int delta) {
  if (g_input.acquired[kInputMouse]) g_input.mouse.wheel += delta;
}

// Unlike motion, buttons are tracked without acquiring, so a release is not missed and no button
// stays stuck.
void InjectMouseButton(int button, bool down) {
  if (button >= 0 && button < kMouseButtonCount) g_input.mouse.buttons[button] = down ? 0x80 : 0;
}

// Takes the lowest free slot and returns its number for the other pad calls, or -1 when the slots
// are full. Real controllers occupy the same slots.
int AttachInjectedPad(const char* name) {
  for (int i = 0; i < kMaxInputPads; ++i) {
    PadSlot& slot = g_input.pads[i];
    if (slot.attached) continue;
    slot = PadSlot{};
    slot.attached = true;
    slot.name = name ? name : "Injected pad";
    return i;
  }
  return -1;
}

// On a slot with a real controller the value is stored but not read, as ReadPadState then asks the
// controller.
void InjectPadButton(int pad, int button, bool down) {
  if (ValidPad(pad) && button >= 0 && button < kPadButtonCount) g_input.pads[pad].injected.buttons[button] = down ? 0x80 : 0;
}

void InjectPadAxis(int pad, PadAxis axis, int value) {
  if (ValidPad(pad) && axis >= 0 && axis < kPadAxisCount)
    g_input.pads[pad].injected.axes[axis] = std::clamp(value, -kPadAxisRange, kPadAxisRange);
}

void InjectPadPov(int pad, uint32_t pov) {
  if (ValidPad(pad)) g_input.pads[pad].injected.pov = pov;
}

// Detaches injected pads, so their numbers become invalid until attached again. Real controllers
// and the acquired flags stay as they are.
void ResetInjectedInput() {
  std::memset(g_input.keys, 0, sizeof g_input.keys);
  std::memset(g_input.pressedSince, 0, sizeof g_input.pressedSince);
  g_input.mouse = MouseState{};
  for (PadSlot& pad : g_input.pads)
    if (pad.attached && !pad.controller) pad = PadSlot{};
}
