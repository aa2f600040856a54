#pragma once
#include "game/input/ActionSet.h"
#include "game/input/IDevice.h"
#include "game/input/InputString.h"
#include "game/input/InputSystem.h"
#include "game/input/PcKeyboard.h"
#include "game/filesys/AbstractFile.h"
#include "platform/input/InputDevices.h"

#include <cstdint>

#include <gtest/gtest.h>

// The keyboard entry (key code) stored under the name.
inline int KeyCode(const char* name) { return GetKeyboard().FindEntry(name, false); }

// The next int parameter of a native callback.
inline int ReadIntParam(cAbstractFile* params) {
  int32_t v = 0;
  params->Read(&v, 4);
  return v;
}

// Starts the devices on injected input only, with `pads` pads attached, the
// default bindings and the standard virtual keyboard.
inline void StartInjectedInput(int pads) {
  ResetInjectedInput();
  for (int p = 0; p < pads; ++p) AttachInjectedPad("Test pad");
  InitActionSets();
  InitInputDevices();
  ResetAllBindings();
  VirtualKeyboard::Select("Standard");
}

// Stops them and forgets every binding, definition and injected event.
inline void StopInjectedInput() {
  AbortDefine();
  ResetInputState();
  CloseInputDevices();
  ResetInjectedInput();
  InitActionSets();
}

// Devices started on injected input only, with `pads` pads attached, the
// default bindings, the "Menu" set current and empty input lines.
class InputFixture : public ::testing::Test {
protected:
  explicit InputFixture(int pads = 0) : padCount_(pads) {}

  void SetUp() override {
    StartInjectedInput(padCount_);
    for (int p = 0; p < NUM_PLAYERS_SETS; ++p) ResetLine(p);
  }

  void TearDown() override { StopInjectedInput(); }

  static void ResetLine(int player) {
    InputString& line = GetInputString(player);
    line.Set("");
    line.ClearInputFunc();
    line.cursorActive = false;
    line.pressed = line.pressedLast = false;
  }

  static InputAction& Action(int set, int action) { return GetActionSet(set).Set[action]; }
  static void Step(float dt = 0.05f) { UpdateInput(dt); }

private:
  int padCount_;
};

// The same with two pads ("Joy1" for player 0, "Joy2" for player 1).
class InputWithPadsFixture : public InputFixture {
protected:
  InputWithPadsFixture() : InputFixture(2) {}
};
