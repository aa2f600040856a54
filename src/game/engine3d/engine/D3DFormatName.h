#pragma once
#include "platform/device/D3DTypes.h"

// The name of a surface format ("R8G8B8", "DXT1", ...; "UNKNOWN" for others).
const char* d3d_format_name(D3DFORMAT format);
