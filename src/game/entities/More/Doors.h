#pragma once

// Files the native door callbacks (AutoDoorSlot, AutoDoorUsrSlot,
// CloseDoorSlot, FrontDoorSlot, BackDoorSlot, Usr0AutoDoorSlot,
// ChangeDoorState) by name, once.
void RegisterDoorCallbacks();
