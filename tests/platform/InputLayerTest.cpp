/*
 * Checks the key code tables and the path from events to device state. Input comes in either as
 * SDL events, which reach the devices while the platform event loop is drained, or through the
 * Inject functions; the tests then read the keyboard, mouse and pad. The devices are shared by the
 * whole process, so each test that uses them resets the injected input before it ends.
 */
#include "platform/Events.h"
#include "platform/input/InputDevices.h"
#include "platform/input/KeyCodes.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(KeyCodes, EveryNamedKeyMapsBothWays) {
  int mapped = 0;
  for (int code = 0; code < kKeyCodeCount; ++code) {
    int scancode = ScancodeFromKeyCode(code);
    // Scancode 0 means that the code has no key. A scancode shared by two codes would fail the
    // check below, as it can map back to only one.
    if (scancode == 0) continue;
    ++mapped;
    EXPECT_EQ(KeyCodeFromScancode(scancode), code) << KeyCodeName(code);
  }
  // Without this, an empty table would pass the loop unnoticed.
  EXPECT_GT(mapped, 120);
  struct Case {
    SDL_Scancode scancode;
    int code;
  } cases[] = {{SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_GRAVE, 0x29},
               {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_UP, 0xC8},  {SDL_SCANCODE_PAGEDOWN, 0xD1},
               {SDL_SCANCODE_KP_0, 0x52},    {SDL_SCANCODE_F12, 0x58},  {SDL_SCANCODE_F20, 0}};
  for (const Case& c : cases) EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code) << c.scancode;
  EXPECT_STREQ(KeyCodeDisplayText(0x1D), "Left Ctrl");
  EXPECT_EQ(KeyCodeDisplayText(0x54), nullptr);
}

// SDL's own events reach the devices through the event loop.
TEST(InputLayer, WindowEventsFeedTheDevices) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  StartInputLayer();
  AcquireInputDevice(kInputKeyboard, true);
  AcquireInputDevice(kInputMouse, true);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_RCTRL;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = 7;
  e.motion.yrel = -3;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -2;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&e);
  PlatformEvent event;
  // The events themselves don't matter here; the loop runs until the queue is empty because the
  // peeking is what feeds the devices.
  while (PeekPlatformEvent(event)) {
  }
  unsigned char keys[256];
  ASSERT_TRUE(ReadKeyboardState(keys));
  EXPECT_EQ(keys[0x9D], 0x80);
  MouseState mouse;
  ASSERT_TRUE(ReadMouseState(mouse));
  EXPECT_EQ(mouse.dx, 7);
  EXPECT_EQ(mouse.dy, -3);
  // Each wheel notch counts 120, so -2 gives -240.
  EXPECT_EQ(mouse.wheel, -240);
  EXPECT_EQ(mouse.buttons[1], 0x80);
  ASSERT_TRUE(ReadMouseState(mouse));
  EXPECT_EQ(mouse.dx, 0) << "motion is taken by the read";
  StopInputLayer();
  ResetInjectedInput();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(InputLayer, AnUnacquiredDeviceReportsNothingAndIsAcquiredByTheRead) {
  int pad = AttachInjectedPad("pad");
  ASSERT_EQ(pad, 0);
  EXPECT_EQ(GetInputPadCount(), 1);
  InjectPadAxis(pad, kPadRotX, 5000);
  InjectPadButton(pad, 31, true);
  PadState state;
  // The first read fails but acquires the pad, so the same call then succeeds. The axis and button
  // injected before that are kept, unlike the mouse motion below.
  EXPECT_FALSE(ReadPadState(pad, state));
  ASSERT_TRUE(ReadPadState(pad, state));
  // 5000 is held to the end of the axis range, 1000.
  EXPECT_EQ(state.axes[kPadRotX], 1000);
  EXPECT_EQ(state.buttons[31], 0x80);
  EXPECT_EQ(state.pov, kPovCentred);
  EXPECT_FALSE(ReadPadState(1, state)) << "no second pad";

  AcquireInputDevice(kInputMouse, false);
  InjectMouseMotion(5, 5);
  MouseState mouse;
  EXPECT_FALSE(ReadMouseState(mouse));
  ASSERT_TRUE(ReadMouseState(mouse));
  EXPECT_EQ(mouse.dx, 0) << "motion while the game does not own the mouse is dropped";
  // Given back by hand, as the reads above acquired both devices.
  AcquireInputDevice(kInputPad0 + pad, false);
  AcquireInputDevice(kInputMouse, false);
  ResetInjectedInput();
  EXPECT_EQ(GetInputPadCount(), 0);
}

} // namespace
