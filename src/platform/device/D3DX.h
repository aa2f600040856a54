#pragma once

// The helper library functions of the device the engine uses: textures from
// image files in memory.

#include "platform/device/Device.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;

enum D3DXIMAGE_FILEFORMAT : uint32_t { D3DXIFF_BMP = 0, D3DXIFF_TGA = 2, D3DXIFF_PNG = 3, D3DXIFF_DDS = 4 };

struct D3DXIMAGE_INFO {
  UINT Width, Height, Depth, MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Reads a DDS, TGA or PNG image. Width and height come from the file (a
// different size is refused rather than scaled); D3DX_DEFAULT mip levels keep
// the file's levels or build the whole chain; D3DFMT_UNKNOWN keeps the file's
// format; a non-zero colour key makes pixels of that colour transparent black.
// A damaged file answers D3DERR_INVALIDCALL and creates nothing.
HRESULT D3DXCreateTextureFromFileInMemoryEx(Direct3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, void* palette, Direct3DTexture8** texture);
HRESULT D3DXCreateTextureFromFileInMemory(Direct3DDevice8* device, const void* data, UINT size,
                                          Direct3DTexture8** texture);
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);
// The reason the last image file was refused.
const char* D3DXLastImageError();

// Fits a texture request to the device: an unknown format becomes A8R8G8B8,
// sizes are kept within the device's limits (powers of two where it needs
// them) and the level count within the chain. Any pointer may be null.
HRESULT D3DXCheckTextureRequirements(Direct3DDevice8* device, UINT* width, UINT* height, UINT* levels, DWORD usage,
                                     D3DFORMAT* format, D3DPOOL pool);
// Loads pixels of a source format into a surface (a texture level is sent to
// the device when done). Rectangles of different sizes are resampled with
// the point filter. Signed bump formats take c - 128 of red, green (and blue,
// alpha), luminance from blue; DXT formats are compressed; P8 takes the
// nearest entry of the destination palette.
HRESULT D3DXLoadSurfaceFromMemory(Direct3DSurface8* dest, const PALETTEENTRY* destPalette, const RECT* destRect,
                                  const void* src, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                  D3DCOLOR colorKey);
