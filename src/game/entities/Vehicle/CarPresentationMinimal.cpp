// The ship's presentation is not built yet: its model is placed as every
// object's is (no float, tilt or tumble, no camera feel, no engine sounds),
// and its pilot is kept by name, dummy and animation list without a pilot
// model to draw.
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <cstring>

namespace {

const char* const kPilotAnimNames[Car::kPilotAnims] = {"Left", "Right", "Go", "Back", "Relax"};

// The digit of a five-character name "<prefix><digit>" with a four-letter
// prefix, or -1.
int PilotIndex(const char* name, const char* prefix, char lastDigit) {
  if (std::strncmp(name, prefix, 4) != 0 || name[4] < '0' || name[4] > lastDigit || name[5] != 0) return -1;
  return name[4] - '0';
}

} // namespace

bool Car::SetPilot(int index, const char* name, float, float, float) {
  if (index != 0) return false;
  std::memset(pilotAnims_, 0, sizeof pilotAnims_);
  if (!name || !*name) {
    pilotDummy_ = -1;
    pilotName_[0] = 0;
    return true;
  }
  pilotDummy_ = model.HasModel() ? model.FindNode("DC_Player_01") : -1;
  if (pilotDummy_ < 0) {
    pilotName_[0] = 0;
    return false;
  }
  StrCopy(pilotName_, name, sizeof pilotName_);
  return true;
}

const char* Car::GetPilotName(int index) const { return index == 0 ? pilotName_ : ""; }

bool Car::AddPilotAnim(int index, int animation) {
  if (index != 0) return false;
  if (animation < 0 || animation >= kPilotAnims) {
    LogError("ERROR : '%s' : pilot animation %d is not one of 0..%d\n", GetName(), animation, kPilotAnims - 1);
    return false;
  }
  const char* anim = kPilotAnimNames[animation];
  if (!pilotName_[0]) {
    LogWarning("Warning : Animation '%s' cannot be added because no pilot found\n", anim);
    return false;
  }
  if (pilotAnims_[animation]) {
    LogWarning("Warning : Animation '%s' cannot be added because already exist\n", anim);
    return false;
  }
  pilotAnims_[animation] = true;
  return true;
}

bool Car::GetPilotTransform(int index, Vector3* position, Vector3* angles) {
  if (index != 0 || pilotDummy_ < 0 || !model.HasModel()) return false;
  Matrix4 m;
  model.GetNodeMatrix(m, pilotDummy_, true, nullptr, GetPretransformChan());
  if (position) position->Set(m.m[3][0], m.m[3][1], m.m[3][2]);
  if (angles) *angles = m.GetEulerAngles();
  return true;
}

bool Car::PilotString(const char* name, const char** value, bool set) {
  if (PilotIndex(name, "MPil", '0') != 0) return false;
  if (set) SetPilot(0, *value, 1, 1, 1);
  else *value = GetPilotName(0);
  return true;
}

bool Car::PilotVector(const char* name, double* x, double* y, double* z) {
  int n = PilotIndex(name, "PPil", '3');
  const bool isPosition = n >= 0;
  if (!isPosition) n = PilotIndex(name, "APil", '3');
  Vector3 v;
  if (n < 0 || !GetPilotTransform(n, isPosition ? &v : nullptr, isPosition ? nullptr : &v)) return false;
  const double scale = isPosition ? 1.0 : kRadToDeg;
  *x = v.x * scale;
  *y = v.y * scale;
  *z = v.z * scale;
  return true;
}
