#pragma once

#include "platform/device/Device.h"

// The vertex of the effect passes (particles, trails, lens flares): a
// position, diffuse and specular colours and one texture coordinate pair,
// as `VerticeLTEX1` lays it out.
constexpr DWORD kEffectVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
