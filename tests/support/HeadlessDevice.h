#pragma once

// The device tests and benchmarks draw on: windowed on a headless window,
// an X8R8G8B8 back buffer and a depth-stencil buffer (D24S8 unless asked) of
// the window's size.

#include "platform/Window.h"
#include "platform/device/Device.h"

// Creates the device on `window`; `used` (if given) receives the present
// parameters it was created with. D3D_OK or the failure.
inline HRESULT CreateHeadlessDevice(Direct3D8* d3d, PlatformWindow* window, UINT width, UINT height,
                                    Direct3DDevice8** device, D3DPRESENT_PARAMETERS* used = nullptr,
                                    D3DFORMAT depthFormat = D3DFMT_D24S8) {
  D3DPRESENT_PARAMETERS local{};
  D3DPRESENT_PARAMETERS& params = used ? *used : local;
  params = {};
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.hDeviceWindow = GetNativeWindow(window);
  params.Windowed = 1;
  params.EnableAutoDepthStencil = 1;
  params.AutoDepthStencilFormat = depthFormat;
  return d3d->CreateDevice(0, D3DDEVTYPE_HAL, params.hDeviceWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                           device);
}
