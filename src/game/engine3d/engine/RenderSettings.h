#pragma once

// Engine settings (section "video" of the engine settings file) that the
// renderer reads; the engine start-up fills them from the file.
struct RenderEngineSettings {
  bool useHWEnvMap = true;  // "UsarHWEnvMap": environment coordinates by the device
  bool diffuseMod4x = true; // "DiffuseMod4x": colours at a quarter, stages multiply by four
  bool gamma2x = false;     // "gamma2x": doubled gamma ramp
  int textBPP = 16;         // "TextBPP": bits of textures without alpha
  int textOpBPP = 32;       // "TextOpBPP": bits of textures with alpha
  bool sharpen = false;     // "Sharpen": sharpen mipmap levels below the first
  bool errDif = false;      // "ErrDif": dithered image loads and copies
};
extern RenderEngineSettings gRenderSettings;
