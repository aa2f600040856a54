/*
 * Turns a surface format into its Direct3D enumerator name without the prefix. The results are
 * string literals, so callers may keep the pointer and must not free it. Formats outside the
 * switch share one fallback text, which therefore does not identify a particular format.
 */
#include "game/engine3d/engine/D3DFormatName.h"

const char* d3d_format_name(D3DFORMAT format) {
  switch (format) {
  case D3DFMT_R8G8B8: return "R8G8B8";
  case D3DFMT_A8R8G8B8: return "A8R8G8B8";
  case D3DFMT_X8R8G8B8: return "X8R8G8B8";
  case D3DFMT_R5G6B5: return "R5G6B5";
  case D3DFMT_X1R5G5B5: return "X1R5G5B5";
  case D3DFMT_A1R5G5B5: return "A1R5G5B5";
  case D3DFMT_A4R4G4B4: return "A4R4G4B4";
  case D3DFMT_A8: return "A8";
  case D3DFMT_X4R4G4B4: return "X4R4G4B4";
  case D3DFMT_L8: return "L8";
  case D3DFMT_A8L8: return "A8L8";
  case D3DFMT_V8U8: return "V8U8";
  case D3DFMT_D32: return "D32";
  case D3DFMT_D15S1: return "D15S1";
  case D3DFMT_D24S8: return "D24S8";
  case D3DFMT_D16: return "D16";
  case D3DFMT_D24X8: return "D24X8";
  case D3DFMT_D24X4S4: return "D24X4S4";
  case D3DFMT_DXT1: return "DXT1";
  case D3DFMT_DXT3: return "DXT3";
  case D3DFMT_DXT5: return "DXT5";
  default: return "UNKNOWN";
  }
}
