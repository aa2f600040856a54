#pragma once
#include "game/global/Maths3D.h"

// What an action class sets on the follow camera of its entity.
struct ActCameraView {
  float camDist = 0;
  float camAng = 0;
  float camRot = 0;
  float fov = 0;  // radians
};

// The camera settings of an action class and the zoom of its field of view
// (radians inside, degrees for scripts).
struct ActClassCamera {
  float minFOV = kPi / 2;
  float maxFOV = 120 * static_cast<float>(kDegToRad);
  float fovRange = 30 * static_cast<float>(kDegToRad);
  float fovInterpTime = 0.5f;
  float zoomTime = 0;
  float zoomLength = 0;
  float camDist = 200;
  float camAng = 0;
  float camRot = 0;
  float fov = kPi / 2;

  // The farthest a camera may be set from its entity.
  static constexpr double kMaxCamDist = 1e6;

  // CamDist, CamAng, CamRot, FOV, MinFOV, MaxFOV, FOVInterpTime: floats; the
  // kind answered (2), 0 for another name. A CamDist beyond kMaxCamDist and
  // an FOVInterpTime that is not above 0 are refused (0, logged for the class
  // `owner`).
  int GetSetVar(const char* owner, const char* name, bool set, double* number);
  // The settings on the camera, without zoom.
  void Apply(ActCameraView& view) const;
  // The zooming field of view: out while the trigger is off (or `energy` is
  // 0), in while it is held, over `step` seconds.
  void Zoom(ActCameraView& view, float step, bool trigger, float energy);
};
