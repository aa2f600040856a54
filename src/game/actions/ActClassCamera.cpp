/*
 * Keeps the camera settings of an action class and works out the field of view while it zooms.
 * GetSetVar takes angles in degrees and stores radians, refusing values that the later arithmetic
 * could not bear. Apply copies the settings plainly, while Zoom advances zoomTime on each call, so
 * it must be called once per step.
 */
#include "game/actions/ActClassCamera.h"

#include "game/actions/ActVar.h"
#include "game/actions/EaseInOut.h"
#include "game/global/Log.h"

#include <cmath>

namespace {

int Refused(const char* owner, const char* var, double value, const char* range) {
  LogError("ERROR: action class '%s'->%s : %g refused (%s)\n", owner, var, value, range);
  return kActVarNone;
}

} // namespace

int ActClassCamera::GetSetVar(const char* owner, const char* var, bool set, double* number) {
  if (IsActVar(var, "CamDist")) {
    // The negated comparison also refuses NaN, which fails every ordered test.
    if (set && !(std::fabs(*number) <= kMaxCamDist)) return Refused(owner, var, *number, "at most 1e6 away");
    return AccessActFloat(camDist, set, number);
  }
  if (IsActVar(var, "CamAng")) return AccessActFloat(camAng, set, number, kDegToRad);
  if (IsActVar(var, "CamRot")) return AccessActFloat(camRot, set, number, kDegToRad);
  if (IsActVar(var, "FOV")) return AccessActFloat(fov, set, number, kDegToRad);
  if (IsActVar(var, "MinFOV") || IsActVar(var, "MaxFOV")) {
    AccessActFloat(IsActVar(var, "MinFOV") ? minFOV : maxFOV, set, number, kDegToRad);
    // Zoom uses the range as a factor, so it has to follow each change of either limit: 90 and 120
    // degrees give 30 degrees, in radians.
    if (set) fovRange = std::fabs(maxFOV - minFOV);
    return kActVarFloat;
  }
  if (IsActVar(var, "FOVInterpTime")) {
    // The zoom divides by it.
    if (set && !(*number > 0)) return Refused(owner, var, *number, "above 0");
    return AccessActFloat(fovInterpTime, set, number);
  }
  return kActVarNone;
}

void ActClassCamera::Apply(ActCameraView& view) const {
  view.camDist = camDist;
  view.camAng = camAng;
  view.camRot = camRot;
  view.fov = fov;
}

void ActClassCamera::Zoom(ActCameraView& view, float step, bool trigger, float energy) {
  view.camDist = camDist;
  view.camAng = camAng;
  view.camRot = camRot;
  if ((!trigger || energy == 0) && view.fov >= minFOV) {
    // zoomLength stays at the time reached while the trigger was held, so after a hold of 0.2 s,
    // 0.1 s of release gives a ratio of 0.5. Testing zoomTime first avoids dividing by a zero
    // length.
    zoomTime -= step;
    if (zoomTime <= 0) {
      zoomTime = zoomLength = 0;
      view.fov = minFOV;
    } else {
      view.fov = minFOV + fovRange * EaseInOut(zoomTime / zoomLength);
    }
  } else if (trigger && view.fov <= maxFOV) {
    zoomTime = zoomLength = zoomTime + step;
    if (zoomTime >= fovInterpTime) {
      zoomTime = zoomLength = fovInterpTime;
      view.fov = maxFOV;
    } else {
      // The curve rises fast and then flattens: at 0.25 s of 0.5 s the factor is 1 - 0.5^6, about
      // 0.984, so 90 degrees plus a range of 30 is already near 119.5.
      view.fov = minFOV + fovRange * (1 - std::pow(1 - zoomTime / fovInterpTime, 6.0f));
    }
  } else {
    view.fov = fov;
  }
}
