/*
 * Maps a Direct3D format value to the name of its constant without the D3DFMT_ prefix. The results
 * are string literals, so a caller may keep the pointer and must not free it.
 */
#include "game/engine3d/util/D3DFormatName.h"

const char* d3d_format_name(D3DFORMAT format) {
  switch (format) {
  case D3DFMT_UNKNOWN: return "UNKNOWN";
  case D3DFMT_R8G8B8: return "R8G8B8";
  case D3DFMT_A8R8G8B8: return "A8R8G8B8";
  case D3DFMT_X8R8G8B8: return "X8R8G8B8";
  case D3DFMT_R5G6B5: return "R5G6B5";
  case D3DFMT_X1R5G5B5: return "X1R5G5B5";
  case D3DFMT_A1R5G5B5: return "A1R5G5B5";
  case D3DFMT_A4R4G4B4: return "A4R4G4B4";
  case D3DFMT_R3G3B2: return "R3G3B2";
  case D3DFMT_A8: return "A8";
  case D3DFMT_A8R3G3B2: return "A8R3G3B2";
  case D3DFMT_X4R4G4B4: return "X4R4G4B4";
  case D3DFMT_A2B10G10R10: return "A2B10G10R10";
  case D3DFMT_G16R16: return "G16R16";
  case D3DFMT_A8P8: return "A8P8";
  case D3DFMT_P8: return "P8";
  case D3DFMT_L8: return "L8";
  case D3DFMT_A8L8: return "A8L8";
  case D3DFMT_A4L4: return "A4L4";
  case D3DFMT_V8U8: return "V8U8";
  case D3DFMT_L6V5U5: return "L6V5U5";
  case D3DFMT_X8L8V8U8: return "X8L8V8U8";
  case D3DFMT_Q8W8V8U8: return "Q8W8V8U8";
  case D3DFMT_V16U16: return "V16U16";
  case D3DFMT_W11V11U10: return "W11V11U10";
  case D3DFMT_A2W10V10U10: return "A2W10V10U10";
  case D3DFMT_D16_LOCKABLE: return "D16_LOCKABLE";
  case D3DFMT_D32: return "D32";
  case D3DFMT_D15S1: return "D15S1";
  case D3DFMT_D24S8: return "D24S8";
  case D3DFMT_D16: return "D16";
  case D3DFMT_D24X8: return "D24X8";
  case D3DFMT_D24X4S4: return "D24X4S4";
  case D3DFMT_VERTEXDATA: return "VERTEXDATA";
  case D3DFMT_INDEX16: return "INDEX16";
  case D3DFMT_INDEX32: return "INDEX32";
  // The DXT, YUY2 and UYVY formats are four-character codes, with "DXT1" packed as 0x31545844,
  // while the others are small numbers. The values are therefore too far apart to index a table of
  // names.
  case D3DFMT_DXT1: return "DXT1";
  case D3DFMT_DXT2: return "DXT2";
  case D3DFMT_YUY2: return "YUY2";
  case D3DFMT_DXT3: return "DXT3";
  case D3DFMT_DXT4: return "DXT4";
  case D3DFMT_DXT5: return "DXT5";
  case D3DFMT_UYVY: return "UYVY";
  // Also reached by a number cast to D3DFORMAT that matches no case, so the result is never null
  // and can go straight into a message.
  default: return "(invalid D3DFMT)";
  }
}
