#pragma once

struct D3DGAMMARAMP;

// The player's brightness settings (GVars VideoGammaRGB, VideoScaleRGB,
// VideoScaleRed/Green/Blue and the engine setting gamma2x) reach the screen
// through the device's gamma ramp. The ramp is rebuilt only when one of the six
// inputs changed since the last build; a program with neutral settings never
// sets one.

struct GammaSettings {
  float gamma = 1.0f;
  float scale = 1.0f;
  float scaleRed = 1.0f;
  float scaleGreen = 1.0f;
  float scaleBlue = 1.0f;
  bool gamma2x = false;
  bool operator==(const GammaSettings&) const = default;
};

// The three 256-entry tables for the settings, cut to 8 bits of precision.
// A gamma that is not above zero leaves the tables neutral (identity).
void BuildGammaRamp(const GammaSettings& settings, D3DGAMMARAMP& ramp);

// The current settings from the GVars and the engine setting.
GammaSettings CurrentGammaSettings();

// Rebuilds and sets the ramp on the renderer's device when the settings changed.
void set_gamma_ramp();
// Makes the applied settings neutral again (device released).
void reset_gamma_ramp();
