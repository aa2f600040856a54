#pragma once

// The input devices ("Kb", "Mouse", "Joy1".."Joy4") and the four action sets.
void InitActionSets();
void InitInputDevices();
void CloseInputDevices();
// Reads every device and updates the current action set with the step.
void UpdateInput(float step);
// Copies every action's current values into its previous ones, so that an
// edge is seen by the first world slice of a long frame only.
void LatchInputActions();
void StopAllRumbles();
// Clears the input lines' end callbacks, the idle time and the inactivity callback.
void ResetInputState();
void AcquireDevices(bool acquire);
// A typed character (Windows-1252) for the keyboard's text input.
void KeyboardCharInput(int character);
