#pragma once
#include <string>

// The machine the program runs on, and the running thread's scheduling.

// The machine's network name (empty when it has none).
std::string HostName();
// Lowers the calling thread below the normal priority, or gives it back.
void LowerThreadPriority(bool lower);
// Whether the calling thread was last asked to run below normal priority
// (the system may have refused to give the priority back).
bool IsThreadPriorityLowered();
