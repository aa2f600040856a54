#pragma once
#include "game/global/GVar.h"
#include "game/world/WorldGVars.h"

// Full-screen effects each scorer draws under its items: a colour fade, the
// cinema bands, noise and the scene's motion-blur strength; and the cloud
// layer each view shows near the atmosphere limit.

class ScorerFade {
public:
  // Packed colours (alpha in the top byte). A fade of time 0 shows its
  // target at once.
  void Start(unsigned from, unsigned to, float time);
  void Draw(float dt);
  // The colour drawn now, packed; alpha 0 draws nothing.
  unsigned Current() const;

private:
  float from_[4] = {}, to_[4] = {}; // a, r, g, b
  float remaining_ = 0, duration_ = 1;
};

class ScorerCinema {
public:
  // A negative time is refused (logged); 0 moves the bands at once.
  bool Set(bool on, float time);
  void Draw(float dt);
  // The height each band has now.
  float Height() const;

private:
  float t_ = 1, duration_ = 1;
  bool on_ = false;
};

// A rectangle of the shared white sprite in a packed colour.
void DrawWhiteRect(float x, float y, float w, float h, unsigned colour);

void UpdateNoiseAndBlur(int player, float dt);
void ResetNoiseAndBlur();
// Tints the player's view with the cloud layer around its camera's height.
void DrawCameraClouds(int player);
// The cloud alpha at a height: full inside the layer, fading to none over
// CameraCloudDistance beyond it.
int CameraCloudAlphaAt(float height);
// Sets the cloud GVars back to their defaults (those not read-only).
void ResetCameraClouds();
// The colour between a and b (packed, channel by channel, truncated).
unsigned LerpColor(unsigned a, unsigned b, float t);

extern GVarFloat gvCinemaBlackBandHeight;
extern GVarInt gvNoiseFactor, gvNoiseFactorBegin;
extern GVarFloat gvNoiseTime, gvNoiseEndTime;
extern GVarFloat gvCameraCloudDistance, gvCameraCloudPlaneSize, gvCameraCloudThickness;
extern GVarInt gvCameraCloudAlpha, gvCameraCloudRed, gvCameraCloudGreen, gvCameraCloudBlue;
