#pragma once

// Settings the renderer reads: the engine start-up fills the first group from
// the engine settings file (section "video"); the engine object copies the
// second from the render GVars at every frame.
struct RenderEngineSettings {
  bool useHWEnvMap = true;  // "UsarHWEnvMap": environment coordinates by the device
  bool diffuseMod4x = true; // "DiffuseMod4x": colours at a quarter, stages multiply by four
  bool gamma2x = false;     // "gamma2x": doubled gamma ramp
  int textBPP = 16;         // "TextBPP": bits of textures without alpha
  int textOpBPP = 32;       // "TextOpBPP": bits of textures with alpha
  bool sharpen = false;     // "Sharpen": sharpen mipmap levels below the first
  bool errDif = false;      // "ErrDif": dithered image loads and copies
  bool renderModels = true;      // "RenderModels": the model list is drawn
  bool useVB = true;             // "RenderUseVB": meshes are drawn from their buffers
  bool wBuffer = false;          // the frame's depth test uses a w-buffer
};
extern RenderEngineSettings gRenderSettings;
