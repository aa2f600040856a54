#pragma once

// The lens-flare handle: one lens flare owned by game code, placed, laid out
// by one of four presets, tested for occlusion and switched on and off.

#include "game/global/Maths3D.h"

class CLensFlare;

class CEngLensFlare {
 public:
  CEngLensFlare();
  ~CEngLensFlare();
  CEngLensFlare(const CEngLensFlare&) = delete;
  CEngLensFlare& operator=(const CEngLensFlare&) = delete;

  // A world point, or in directional mode the offset from the camera.
  void SetPos(const Vector3& position);
  void SetScale(float scale);
  // Factor of the flare's brightness (1 at construction); 0 or below hides it.
  void SetIntensity(float intensity);
  // Enters or leaves the frame's lens-flare list (eight at most).
  void SetActive(bool on);
  // Preset layout 0 to 3; others draw nothing.
  void SetType(int type);
  // Above 0: a line test from the camera every that many seconds decides
  // whether it is hidden, and it fades towards that in the same time.
  void SetOcclusionTime(float seconds);
  void SetDirectional(bool on);

  CLensFlare* lensflare = nullptr;
};
