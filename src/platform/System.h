#pragma once
#include <string>

// The machine the program runs on, and the running thread's scheduling.

// The machine's network name (empty when it has none).
std::string HostName();
// Lowers the calling thread below the normal priority, or gives it back.
void LowerThreadPriority(bool lower);
