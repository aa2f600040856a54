#pragma once

#include "game/engine3d/render/ListaVert.h"
#include "platform/device/Device.h"

// The vertex of the effect passes (particles, trails, lens flares): a
// position, a diffuse colour and one texture coordinate pair. Their colour
// is all in the diffuse one, so no specular colour is written, copied into
// the stream buffers or fetched by the device.
struct EffectVertex {
  Vector3 pos;
  D3DCOLOR diffuse;
  TexCoord tex;
};
static_assert(sizeof(EffectVertex) == 24);
constexpr DWORD kEffectVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
