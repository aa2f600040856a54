#pragma once

class Direct3DDevice8;

// Distance fog of the engine world: table (pixel) fog when the level asks for
// it and the device can do it, otherwise vertex fog; the range is given as
// fractions of the camera's near-to-far range, or as world distances with
// R_FogAbsDist. Apply leaves in RenderFogOn whether the scene is fogged;
// MatLog combines it with each material's fog flag.
struct FogColour {
  unsigned char r = 0, g = 0, b = 0, a = 0;
  float intensity = 1.0f;
};

class CNiebla {
public:
  CNiebla() = default;
  void InitDevice(Direct3DDevice8* device);
  void SetRange(float start, float end);
  void SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a, float intensity);
  // The camera's clipping distances and, for colour source 0, the fog colour
  // of the world's floor scene (null: the world has no floor model).
  void Apply(Direct3DDevice8* device, float nearClip, float farClip, const FogColour* sceneColour);

  bool Enabled = false;
  float Start = 0.5f;
  float End = 1.0f;
  float Density = 0.5f;
  unsigned ColorSource = 0; // 0 the floor scene's colour, 1 this record's own
  FogColour Color;
  bool TableWanted = false;
  bool WFogCapable = false;
  bool TableCapable = false;
  bool VertexCapable = true;
  unsigned Mode = 3; // D3DFOG_LINEAR, or D3DFOG_EXP
};

// 0xAARRGGBB of a fog colour: exact bytes at intensity 1, else each byte times
// intensity / 255, rounded to nearest (halves to even) and clamped.
unsigned FogDeviceColour(const FogColour& colour);
