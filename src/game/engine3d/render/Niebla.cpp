/*
 * Sends the fog colour, range, density and mode to the device and reports through RenderFogOn
 * whether fog is in use. InitDevice must run first, as Apply picks table or vertex fog from the
 * capabilities it records. Apply does not enable fog on the device itself; MatLog does that per
 * material from RenderFogOn.
 */
#include "game/engine3d/render/Niebla.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/Render.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

unsigned ColourByte(float v) {
  const float scaled = std::nearbyint(v * 255.0f);
  return static_cast<unsigned>(std::clamp(scaled, 0.0f, 255.0f));
}

} // namespace

// Intensity scales alpha as well as colour and saturates: at 1.5, 100 becomes 150 and 200 stops at
// 255.
unsigned FogDeviceColour(const FogColour& c) {
  if (c.intensity == 1.0f) return D3DCOLOR_ARGB(c.a, c.r, c.g, c.b);
  const float k = c.intensity / 255.0f;
  return D3DCOLOR_ARGB(ColourByte(c.a * k), ColourByte(c.r * k), ColourByte(c.g * k), ColourByte(c.b * k));
}

void CNiebla::InitDevice(Direct3DDevice8* device) {
  RenderCheck(device != nullptr, "pd3dDevice");
  D3DCAPS8 caps{};
  device->GetDeviceCaps(&caps);
  WFogCapable = (caps.RasterCaps & D3DPRASTERCAPS_WFOG) != 0;
  TableCapable = (caps.RasterCaps & D3DPRASTERCAPS_FOGTABLE) != 0;
  VertexCapable = (caps.RasterCaps & D3DPRASTERCAPS_FOGVERTEX) != 0;
  CEngineLog::Detail("Fog init: w = %d  tab = %d", WFogCapable ? 1 : 0, TableCapable ? 1 : 0);
}

void CNiebla::SetRange(float start, float end) {
  Start = start;
  End = end;
}

void CNiebla::SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a, float intensity) {
  Color = FogColour{r, g, b, a, intensity};
  // From now on Apply uses this colour and ignores the scene's.
  ColorSource = 1;
}

void CNiebla::Apply(Direct3DDevice8* device, float nearClip, float farClip, const FogColour* sceneColour) {
  RenderCheck(device != nullptr, "pd3dDevice");
  if (gvR_FogEnable == 0) {
    RenderFogOn = false;
    return;
  }
  if (gvR_FogColor != -1) {
    // The variable is packed as 0xRRGGBB, with -1 for no override.
    const unsigned c = static_cast<unsigned>(gvR_FogColor.value);
    SetColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 0, 1.0f);
  }
  if (!Enabled) {
    RenderFogOn = false;
    return;
  }
  const bool table = TableWanted && TableCapable;
  RenderCheck(ColorSource <= 1, "0");
  const FogColour& colour = ColorSource == 0 && sceneColour ? *sceneColour : Color;
  device->SetRenderState(D3DRS_FOGCOLOR, FogDeviceColour(colour));

  // Table fog without w-fog works on depth from 0 to 1, not on distance. Start and End then pass
  // as they are, and absolute distances cannot be used, so fog goes off.
  const bool depthValues = table && !WFogCapable;
  float start, end;
  if (gvR_FogAbsDist) {
    if (depthValues) {
      RenderFogOn = false;
      return;
    }
    start = Start;
    end = End;
  } else if (depthValues) {
    start = Start;
    end = End;
  } else {
    // Start and End are fractions of the clip range here: 0.5 between 1 and 1001 gives 501.
    start = nearClip + (farClip - nearClip) * Start;
    end = nearClip + (farClip - nearClip) * End;
  }
  // The device expects the float's bits in a DWORD; a plain conversion would turn 0.5 into 0.
  device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(start));
  device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(end));
  float density = table && Mode != D3DFOG_LINEAR ? Density : 1.0f;
  if (gvR_FogDensity != 0.0f) density = gvR_FogDensity;
  device->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(density));
  if (table) {
    // The mode not in use is set to none, so that a switch between table and vertex fog leaves
    // only one active.
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_FOGTABLEMODE, Mode);
  } else {
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
  }
  RenderFogOn = true;
}
