#pragma once
#include "platform/device/D3DTypes.h"

// The pixel shaders of the shader file list, built from their ".psh" texts at
// device set-up. A file that cannot be read or assembled is reported as a
// warning and leaves its handle 0; the modes then take their fixed-function
// path.
void RenderCreatePixelShaders();
void RenderDeletePixelShaders();
// Whether mode functions may bind shader `index` (R_PShaders on, handle set,
// its R_PSMask bit clear), and the handle.
bool RenderPixelShaderUsable(int index);
DWORD RenderPixelShaderHandle(int index);
