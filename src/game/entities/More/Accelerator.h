#pragma once

// Files the native callback "AcceleratorOnEnter" (accelerator, entering
// entity), once.
void RegisterAcceleratorCallback();
