/*
 * Builds a 16 by 16 windowed device once and hands the same pointer to every caller. Each step
 * needs the one before it: environment, video, window, Direct3D object, device; the first failure
 * ends the chain with null.
 */
#include "FuzzDevice.h"

#include "FuzzTarget.h"

#include "platform/Window.h"
#include "platform/device/Device.h"

namespace {

Direct3DDevice8* MakeDevice() {
  UseHeadlessEnvironment();
  if (!PlatformVideoInit()) return nullptr;
  PlatformWindow* window = CreatePlatformWindow("fuzz", 16, 16);
  Direct3D8* d3d = window ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
  if (!d3d) return nullptr;
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = 16;
  params.BackBufferHeight = 16;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.hDeviceWindow = GetNativeWindow(window);
  params.Windowed = 1;
  Direct3DDevice8* device = nullptr;
  if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, params.hDeviceWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                        &device) != D3D_OK)
    return nullptr;
  return device;
}

} // namespace

Direct3DDevice8* FuzzDevice() {
  // The static keeps a null result too, so a failed set-up is not tried again.
  static Direct3DDevice8* device = MakeDevice();
  return device;
}
