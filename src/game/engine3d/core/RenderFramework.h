#pragma once
#include "platform/device/D3DTypes.h"

class Direct3DDevice8;

// What the renderer takes from the application framework that owns the
// device and from the engine's frame: the framework fills it when it creates,
// resets or releases the device and the engine frame keeps the clock fields
// current.
struct RenderFramework {
  Direct3DDevice8* device = nullptr;
  D3DCAPS8 caps{};
  D3DADAPTER_IDENTIFIER8 adapter{};
  // Changes once per created or reset device (the framework counts its reads of
  // the surface descriptions); the capability block is logged when it changed.
  unsigned surfaceDescReads = 0;
  char deviceStats[256] = "";
  D3DSURFACE_DESC backBuffer{};
  D3DSURFACE_DESC depthBuffer{};
  unsigned frameNumber = 0;   // the engine's frame counter (per-frame stamps)
  float animTimeMs = 0.0f;    // the engine's animation time in milliseconds
  bool dedicated = false;     // dedicated server: no screen output
  bool worldClockRunning = true;
};
extern RenderFramework gRenderFramework;

inline Direct3DDevice8* RenderFrameworkDevice() { return gRenderFramework.device; }
