// No input device is read yet: every entry point does nothing.
#include "game/input/InputSystem.h"

void InitActionSets() {}
void InitInputDevices() {}
void CloseInputDevices() {}
void UpdateInput(float) {}
void LatchInputActions() {}
void StopAllRumbles() {}
void ResetInputState() {}
void AcquireDevices(bool) {}
void KeyboardCharInput(int) {}
