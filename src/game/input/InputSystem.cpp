/*
 * Starts and stops the input devices and runs the input update. In each update the text lines and
 * action sets begin their frame before the devices are polled, and the current set runs its
 * callbacks after the poll, so that they work on fresh values. A dedicated server starts no
 * devices, which leaves the loops over started devices with nothing to visit.
 */
#include "game/input/InputSystem.h"

#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/input/ActionSet.h"
#include "game/input/InputString.h"
#include "game/input/PcKeyboard.h"
#include "game/input/PcMouse.h"
#include "game/input/PcPad.h"
#include "game/input/Rumble.h"
#include "platform/input/InputDevices.h"

GVarFloat gvCheckInactivityTime("CheckInactivityTime", 0, 120.0f, "Inactivity time in seconds to launch the Function.");
GVarCallback gvCheckInactivityFunc("CheckInactivityFunc", 0, nullptr, "Inactivity time function to launch.\n");

namespace {

float g_idleTime = 0;

bool IsDedicatedServer() { return MainApp && MainApp->IsDedicated(); }

// Runs the inactivity function once after the players did nothing for long.
void CheckInactivity(float step) {
  if (GetActionSet(GetCurrentActionSet()).AnyActive()) {
    g_idleTime = 0;
    return;
  }
  g_idleTime += step;
  if (g_idleTime <= gvCheckInactivityTime.value) return;
  gvCheckInactivityFunc.value.Execute(true);
  // The count starts again from zero, so if the players stay idle the call is repeated after
  // another full period.
  g_idleTime = 0;
}

template <class Fn>
void ForEachStartedDevice(Fn fn) {
  if (GetKeyboard().IsStarted()) fn(GetKeyboard());
  for (int p = 0; p < kMaxInputPads; ++p)
    if (GetPad(p).IsStarted()) fn(GetPad(p));
  if (GetMouse().IsStarted()) fn(GetMouse());
}

} // namespace

void InitInputDevices() {
  if (IsDedicatedServer()) return;
  StartInputLayer();
  // Motion gathered before this start must not show up as speed in the first poll.
  GetMouse().ResetMotion();
  GetMouse().Start();
  int pads = GetInputPadCount();
  if (pads == 0) LogPrint("Joystick not found\n");
  for (int p = 0; p < pads && p < kMaxInputPads; ++p) GetPad(p).Start();
  GetKeyboard().Start();
  // Has to follow the Start calls, since only started devices are visited.
  AcquireDevices(true);
}

void CloseInputDevices() {
  if (IsDedicatedServer()) return;
  // The devices are stopped while the input layer is still running.
  ForEachStartedDevice([](IDevice& d) { d.Stop(); });
  ClearDeviceList();
  StopInputLayer();
}

void AcquireDevices(bool acquire) {
  ForEachStartedDevice([acquire](IDevice& d) { d.Acquire(acquire); });
}

void UpdateInput(float step) {
  for (int p = 0; p < NUM_PLAYERS_SETS; ++p) GetInputString(p).BeginFrame();
  UpdateRumbles(MainApp ? MainApp->GetGameTime() : 0.0);
  // All sets begin their frame, but only the current one releases holds and runs callbacks below.
  for (int s = 0; s < NUM_SETS; ++s) GetActionSet(s).BeginFrame();
  PollDevices(step);
  cActionList& current = GetActionSet(GetCurrentActionSet());
  current.ReleaseHolds();
  current.RunCallbacks();
  CheckInactivity(step);
}

void ResetInputState() {
  for (int p = 0; p < NUM_PLAYERS_SETS; ++p) GetInputString(p).ClearInputFunc();
  g_idleTime = 0;
  gvCheckInactivityFunc.value.Clear();
  gvCheckInactivityTime = gvCheckInactivityTime.def;
}
