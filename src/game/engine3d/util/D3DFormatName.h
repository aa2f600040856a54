#pragma once
#include "platform/device/D3DTypes.h"

// The name of a surface format ("R8G8B8", "DXT1", ...): "UNKNOWN" for format 0,
// "(invalid D3DFMT)" for values that are no format.
const char* d3d_format_name(D3DFORMAT format);
