#pragma once
#include "game/entities/Camera/Cam.h"
#include "game/pyinterface/PyFunction.h"

// One stop of a path camera: its own view, or the view of the camera named
// in it, taken whenever the way point is used.
struct CamWayPoint {
  static constexpr int kNameSize = 128;

  // Takes the named camera's place, angles, clipping and field of view (and
  // no shake); nothing when the name names no camera.
  void TakeTargetCam();

  char targetCam[kNameSize] = "";
  Vector3 position{0, 0, 0};
  Vector3 angles{0, 0, 0};  // radians
  float nearClip = 10;
  float farClip = 40000;
  float fov = 1.5707964f;   // radians
  float time = 1;           // seconds to the next way point
  bool fadeIn = true;
  bool fadeOut = true;
  float shake = 0;          // radians
};

// A camera that flies through up to 32 way points for scripted views and
// cut-scenes, and calls OnEnd once when the path has been run.
class CamPath : public Cam {
public:
  static constexpr int kMaxWayPoints = 32;

  CamPath(const char* name, float x, float y, float z) : Cam(name, x, y, z) {}

  void Update() override;
  const char* GetType() const override { return "CamPath"; }
  bool IsType(const char* type) const override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;

  // The way point 0..31 of an attribute named `prefix` and exactly two
  // digits; -1 when the name is not of that form.
  static int ParseWayPointIndex(const char* attr, const char* prefix);
  int GetWayPointCount() const { return nWayPoint; }

  cPy_Function OnEnd;

private:
  CamWayPoint* WayPointOf(const char* attr, const char* prefix);
  // Places the camera between way points b (fraction 0) and a (fraction 1).
  void Interpolate(CamWayPoint& b, CamWayPoint& a, float fraction);
  void SetWayPointCount(int count);

  float pathTime = 0;
  int nWayPoint = 0;
  CamWayPoint wayPoints[kMaxWayPoints];
};
