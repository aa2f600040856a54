#pragma once

// What every full-screen pass of the render targets shares: the effect
// material recipe, the pass quad with its half-texel offset and texel
// addressing, binding the textures a pass samples and choosing where it
// draws.

#include "platform/device/D3DTypes.h"

class CMaterial;
class Direct3DBaseTexture8;
class Direct3DSurface8;
class Direct3DTexture8;

// A material of the passes: map slot 0 (and slot 3 when named) without
// mipmaps and clamped, lighting and depth writes off, depth test ALWAYS,
// blending as given. Only Material_SceneCopy may be shared.
struct EffectMaterialSpec {
  const char* name;
  const char* map0 = "bmp/rgb_white.tga";
  unsigned flags = 0x40;  // 0x240 for the pixel-shader materials
  bool blend = false;
  int orig = D3DBLEND_ONE;
  int dest = D3DBLEND_ZERO;
  const char* map3 = nullptr;
  bool shareable = false;
};
// Makes the material into `variable`, which must be empty (fatal check `check`).
void CreateEffectMaterial(CMaterial*& variable, const char* check, const EffectMaterialSpec& spec);

// A texture as a pass addresses it: its size and whether its coordinates
// are given in texels.
struct PassTexture {
  float width, height;
  bool texels;
};
// The screen-sized textures of the scene (SceneLinNonPow2 addressing).
PassTexture ScenePassTexture();

// One texture-coordinate pair over the pass quad: (u0, v0) at the top-left
// corner, (u1, v1) at the bottom-right one.
struct PassTap {
  float u0, v0, u1, v1;
};
// The tap of the whole texture from its half texel, moved by (du, dv); an
// inset takes that much off each side (zooming in about the centre).
PassTap HalfTexelTap(const PassTexture& texture, float du = 0.0f, float dv = 0.0f, float inset = 0.0f);

struct PassRect {
  float left, top, right, bottom;
};
// The viewport of the current target from (0, 0), as the pass quad covers it.
PassRect TargetViewportRect();
// Draws the strip of four pre-transformed vertices over the rectangle with
// one, two or four taps: with a specular colour (0) below four taps.
void DrawPassRect(const PassRect& rect, D3DCOLOR colour, const PassTap* taps, int count);

// The vertex colour under which the plain material mode shows a texture
// unchanged: a quarter where that mode multiplies by four.
D3DCOLOR PassShowColour(unsigned alpha);

// Binds a texture to a stage for a pass: coordinate set = stage, the filter
// for minification and magnification, clamped addressing.
void BindPassStage(unsigned stage, Direct3DBaseTexture8* texture, DWORD filter);
// Stages 0-3 as four-tap passes use them: all four with `texture`, linear.
void BindFourTapStages(Direct3DBaseTexture8* texture);
// Unbinds stages first .. last.
void UnbindPassStages(unsigned first, unsigned last);
// Sets pixel-shader constant `reg` to (x, y, z, w).
void SetPassConstant(unsigned reg, float x, float y, float z, float w);

// Where a pass draws: a surface or a texture's level 0, with the scene's
// depth buffer or without depth.
void RenderIntoSurface(Direct3DSurface8* surface, bool withSceneDepth);
void RenderIntoTexture(Direct3DTexture8* texture, bool withSceneDepth);

// A render-target texture (A8R8G8B8, one level, default pool) of a size given
// in floats (truncated); null when it cannot be made.
Direct3DTexture8* CreateTargetTexture(float width, float height);
// Releases and clears.
void ReleaseTexture(Direct3DTexture8*& texture);
void ReleaseSurface(Direct3DSurface8*& surface);
