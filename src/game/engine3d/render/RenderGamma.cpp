/*
 * Turns the brightness settings into a gamma ramp and hands it to the device. set_gamma_ramp
 * gathers the settings, compares them with gAppliedGamma and, if they differ, lets BuildGammaRamp
 * fill the tables. reset_gamma_ramp clears that memory, so settings that are not neutral are sent
 * again on the next call.
 */
#include "game/engine3d/render/RenderGamma.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/Render.h"
#include "game/global/GVar.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>

GVarFloat gvVideoGammaRGB("VideoGammaRGB", GVF_SAVE, 1.0f, "Video color gamma (def. 1.0)");
GVarFloat gvVideoScaleRGB("VideoScaleRGB", 0, 1.0f, "Video color scale (def. 1.0)");
GVarFloat gvVideoScaleRed("VideoScaleRed", 0, 1.0f, "Video red color scale (def. 1.0)");
GVarFloat gvVideoScaleGreen("VideoScaleGreen", 0, 1.0f, "Video green color scale (def. 1.0)");
GVarFloat gvVideoScaleBlue("VideoScaleBlue", 0, 1.0f, "Video blue color scale (def. 1.0)");

namespace {

// Starts neutral, which is why neutral settings send nothing at first.
GammaSettings gAppliedGamma;

} // namespace

void BuildGammaRamp(const GammaSettings& s, D3DGAMMARAMP& ramp) {
  WORD* channels[3] = {ramp.red, ramp.green, ramp.blue};
  const float channelScale[3] = {s.scaleRed, s.scaleGreen, s.scaleBlue};
  // A zero or negative gamma has no exponent; such a ramp stays neutral.
  const bool usable = s.gamma > 0.0f;
  // Raises the darkest inputs to one level when gamma is above 1. Gamma 2 gives 8, so entries 0 to
  // 8 come out equal.
  const int floor = usable && s.gamma > 1.0f ? static_cast<int>(s.gamma * 4.0f) : 0;
  const double exponent = usable ? 1.0 / s.gamma : 1.0;
  // Doubling saturates the upper half: with the other settings neutral, entry 128 already reaches
  // 65535.
  const double k = usable ? (s.gamma2x ? s.scale * 2.0 : s.scale) : 1.0;
  for (int i = 0; i < 256; ++i) {
    const double base = std::max(i, floor) * 256.0;
    for (int c = 0; c < 3; ++c) {
      const double scale = usable ? channelScale[c] : 1.0;
      // With gamma 2, entry 64 is 0.25, its root 0.5, and the stored value 0x8080.
      double value = std::pow(base / 65536.0, exponent) * scale * k * 65536.0;
      long entry = value <= 0.0 ? 0 : value >= 65535.0 ? 65535 : static_cast<long>(value);
      // Eight bits of precision, so that the top entry 0xFF00 becomes 0xFFFF.
      channels[c][i] = static_cast<WORD>((entry / 256) * 257);
    }
  }
}

GammaSettings CurrentGammaSettings() {
  GammaSettings s;
  s.gamma = gvVideoGammaRGB;
  s.scale = gvVideoScaleRGB;
  s.scaleRed = gvVideoScaleRed;
  s.scaleGreen = gvVideoScaleGreen;
  s.scaleBlue = gvVideoScaleBlue;
  s.gamma2x = gRenderSettings.gamma2x;
  return s;
}

void set_gamma_ramp() {
  Direct3DDevice8* device = RenderFrameworkDevice();
  RenderCheck(device != nullptr, "pd3dDevice");
  const GammaSettings current = CurrentGammaSettings();
  if (current == gAppliedGamma) return;
  // Remembered before the ramp is sent, so unchanged settings leave early next time.
  gAppliedGamma = current;
  D3DGAMMARAMP ramp;
  BuildGammaRamp(current, ramp);
  // Set twice, the first time with red entry 0 nudged, so that a driver that
  // skips an unchanged ramp still takes it.
  ramp.red[0] ^= 1;
  device->SetGammaRamp(0, &ramp);
  ramp.red[0] ^= 1;
  device->SetGammaRamp(0, &ramp);
  CEngineLog::Info("DBG: GAMMACONTROL: OK");
}

void reset_gamma_ramp() {
  RenderCheck(_pd3dDevice != nullptr, "_pd3dDevice");
  gAppliedGamma = GammaSettings();
}
