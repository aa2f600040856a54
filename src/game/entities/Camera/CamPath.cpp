/*
 * Flies a camera along timed way points. Update advances pathTime by the world clock, finds the
 * segment that holds this time and has Interpolate blend the segment's two ends into the camera;
 * past the last segment it holds the final way point and runs OnEnd. Scripts fill the way points
 * through attributes made of a prefix and two digits, such as Pos00. A way point that names
 * another camera copies that camera's view each time it is used.
 */
#include "game/entities/Camera/CamPath.h"

#include "game/entities/Easing.h"
#include "game/entities/ScriptNumbers.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cctype>
#include <cstring>

namespace {

// The result moves from the first argument to the second as x grows: Mix(10, 20, 0.25) is 12.5.
float Mix(float b, float a, float x) { return (1 - x) * b + x * a; }

// The float fields of a way point, by attribute prefix.
struct WayPointFloat {
  const char* prefix;
  float CamWayPoint::*field;
  double scale;  // script units per stored unit
};
const WayPointFloat kWayPointFloats[] = {
    {"Near", &CamWayPoint::nearClip, 1},      {"Far", &CamWayPoint::farClip, 1},
    {"Time", &CamWayPoint::time, 1},          {"FOV", &CamWayPoint::fov, kRadToDeg},
    {"Quake", &CamWayPoint::shake, kRadToDeg},
};

} // namespace

void CamWayPoint::TakeTargetCam() {
  Entity* e = *targetCam && g_World ? g_World->FindEntity(targetCam) : nullptr;
  if (!e || !e->IsType("Cam")) return;
  const CEngCamera& view = static_cast<Cam*>(e)->EngineCamera();
  // The copy overwrites the way point's own view, so clearing the name later keeps the last values
  // taken. The time and the two fades are not touched.
  position = view.position;
  angles = view.angles;
  nearClip = view.nearClip;
  farClip = view.farClip;
  fov = view.fov;
  shake = 0;
}

bool CamPath::IsType(const char* type) const {
  return (type && std::strcmp(type, "CamPath") == 0) || Cam::IsType(type);
}

int CamPath::ParseWayPointIndex(const char* attr, const char* prefix) {
  const size_t length = std::strlen(prefix);
  if (std::strncmp(attr, prefix, length) != 0) return -1;
  const char* digits = attr + length;
  // The tests stop at the first character that fails, so a short name is not read past its end.
  // With prefix "Pos", "Pos07" gives 7, while "Pos7", "Pos071" and "Pos32" give -1.
  if (!std::isdigit(static_cast<unsigned char>(digits[0])) || !std::isdigit(static_cast<unsigned char>(digits[1])) ||
      digits[2])
    return -1;
  const int index = (digits[0] - '0') * 10 + (digits[1] - '0');
  return index < kMaxWayPoints ? index : -1;
}

CamWayPoint* CamPath::WayPointOf(const char* attr, const char* prefix) {
  const int index = ParseWayPointIndex(attr, prefix);
  return index >= 0 ? &wayPoints[index] : nullptr;
}

void CamPath::SetWayPointCount(int count) {
  // A count of 40 becomes 32 and -1 becomes 0, which keeps Update inside the array.
  if (count < 0 || count > kMaxWayPoints) {
    LogWarning("WARNING : '%s'->nWayPoint : %d way points, kept within 0 to %d\n", GetName(), count, kMaxWayPoints);
    count = count < 0 ? 0 : kMaxWayPoints;
  }
  nWayPoint = count;
}

void CamPath::Update() {
  // Time also runs while there are no way points, so a path filled late begins at the time already
  // passed unless a script writes Time.
  pathTime += g_World->Clock().GetDeltaTime();
  // A path without way points leaves the camera where it is.
  if (nWayPoint <= 0) return;
  // Here start is the time at which way point i begins. With times 2 and 3 and a pathTime of 3.5,
  // the first segment gives 1.75 and is passed over; the second gives (3.5 - 2) / 3 = 0.5 and is
  // used. The last way point's own time plays no part.
  float start = 0;
  for (int i = 0; i + 1 < nWayPoint; ++i) {
    const float time = wayPoints[i].time;
    // A segment of zero time is skipped, which also keeps the division below valid.
    if (time > 0) {
      const float a = (pathTime - start) / time;
      if (a >= 0 && a <= 1) {
        Interpolate(wayPoints[i], wayPoints[i + 1], a);
        return;
      }
    }
    start += time;
  }
  CamWayPoint& last = wayPoints[nWayPoint - 1];
  // Blending the last way point with itself holds the view there, with its shake still applied on
  // later frames.
  Interpolate(last, last, 1);
  // Unbound before it runs: it runs once until a script binds it again. A
  // path ended anew from inside the callback does not call it a second time.
  if (OnEnd.IsSet() && !OnEnd.IsRunning()) {
    OnEnd.AddParamString(GetName());
    OnEnd.Execute(true);
  }
}

void CamPath::Interpolate(CamWayPoint& b, CamWayPoint& a, float fraction) {
  // Both ends are refreshed before the blend, so a way point bound to a moving camera keeps up
  // with it.
  a.TakeTargetCam();
  b.TakeTargetCam();
  // Only the starting way point's fades shape the segment: 1 for fade in, 2 for fade out, 3 for
  // both.
  const float x = EaseFraction(fraction, (b.fadeIn ? 1 : 0) | (b.fadeOut ? 2 : 0));
  Vector3 turn;
  // The wrapped difference makes the camera turn the short way. From 350 to 10 degrees the
  // difference of 340 wraps to -20, and halfway the angle is 10 - 10 = 0.
  turn.Sub(b.angles, a.angles);
  WrapAngles(turn);
  camera.angles.Add(a.angles, turn.Scale(turn, 1 - x));
  camera.position.Set(Mix(b.position.x, a.position.x, x), Mix(b.position.y, a.position.y, x),
                      Mix(b.position.z, a.position.z, x));
  camera.nearClip = Mix(b.nearClip, a.nearClip, x);
  camera.farClip = Mix(b.farClip, a.farClip, x);
  camera.fov = Mix(b.fov, a.fov, x);
  // The angles were set afresh above, so the random shake does not add up from frame to frame.
  const float q = Mix(b.shake, a.shake, x);
  camera.angles.y += RandomInRange(-q, q);
  camera.angles.x += RandomInRange(-q, q);
  camera.angles.z += RandomInRange(-q, q);
}

bool CamPath::GetSetInt(const char* attr, int* value, bool set) {
  if (!attr) return false;
  if (IsAttribute(attr, "nWayPoint")) {
    if (set) SetWayPointCount(*value);
    else *value = nWayPoint;
    return true;
  }
  CamWayPoint* w = WayPointOf(attr, "FadeIn");
  bool* flag = w ? &w->fadeIn : nullptr;
  if (!flag && (w = WayPointOf(attr, "FadeOut"))) flag = &w->fadeOut;
  if (flag) {
    if (set) *flag = *value != 0;
    else *value = *flag ? 1 : 0;
    return true;
  }
  return Cam::GetSetInt(attr, value, set);
}

bool CamPath::GetSetFloat(const char* attr, double* value, bool set) {
  if (!attr) return false;
  if (IsAttribute(attr, "Time")) {
    if (!set) {
      *value = pathTime;
    } else if (AcceptNumber(this, attr, *value)) {
      pathTime = static_cast<float>(*value);
      // The view jumps within this same call. Update adds the clock's frame time to the value just
      // set, and may run OnEnd from here.
      Update();
    }
    return true;
  }
  for (const WayPointFloat& f : kWayPointFloats) {
    if (CamWayPoint* w = WayPointOf(attr, f.prefix)) {
      AccessFloat(attr, w->*f.field, value, set, f.scale);
      return true;
    }
  }
  return Cam::GetSetFloat(attr, value, set);
}

bool CamPath::GetSetString(const char* attr, const char** value, bool set) {
  if (!attr) return false;
  if (IsAttribute(attr, "OnEnd")) {
    // The callback can be bound but not read back.
    if (!set) return false;
    OnEnd.SetFunc(*value);
    return true;
  }
  if (CamWayPoint* w = WayPointOf(attr, "TgtCam")) {
    if (!set) {
      *value = w->targetCam;
      return true;
    }
    StrCopy(w->targetCam, *value ? *value : "", sizeof w->targetCam);
    // Taken at once, so a script that reads the way point next already sees the named camera's
    // view.
    w->TakeTargetCam();
    return true;
  }
  return Cam::GetSetString(attr, value, set);
}

bool CamPath::GetSetVector(const char* attr, double* x, double* y, double* z, bool set) {
  if (!attr) return false;
  CamWayPoint* w = WayPointOf(attr, "Pos");
  Vector3* field = w ? &w->position : nullptr;
  double scale = 1;
  if (!field && (w = WayPointOf(attr, "Ang"))) {
    field = &w->angles;
    scale = kRadToDeg;
  }
  if (!field) return Cam::GetSetVector(attr, x, y, z, set);
  AccessVector(attr, *field, x, y, z, set, scale);
  return true;
}

namespace {
const EntityType g_camPathType("CamPath", MakeEntity<CamPath>);
} // namespace
