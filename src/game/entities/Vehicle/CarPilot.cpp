// The pilot sitting at the ship model's dummy "DC_Player_01": its model, its
// five animations and the pose that leans into turns and acceleration.
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/NamePath.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Seats one pilot model on a node of the ship model and poses it from the ship's roll and forward
// acceleration. SetPilot comes first, since it loads the model and clears the animation slots that
// AddPilotAnim then fills. PlacePilot moves the pilot to the node and has AnimatePilot choose the
// pose. A pilotDummy_ of -1 means that no pilot is seated, and index 0 is the only one accepted.
// PilotString and PilotVector offer the same state under attribute names.
GVarString gvVeCharsPathFmt("VeCharsPathFmt", 0, "Models/Vehicles/Characters/%s/%s.m3d",
                            "The full path of the Vehicle Characters.");

namespace {

// The order must match the enum below, because the same number picks the name, the slot and the
// length; it is also the value written to "AnmP0".
const char* const kPilotAnimNames[Car::kPilotAnims] = {"Left", "Right", "Go", "Back", "Relax"};
enum PilotAnim { kLeft, kRight, kGo, kBack, kRelax };
constexpr float kRollDeadZone = 0.1309f;  // 7.5 degrees
constexpr float kAccDeadZone = 1000;

// The digit of a five-character name "<prefix><digit>" with a four-letter
// prefix, or -1.
int PilotIndex(const char* name, const char* prefix, char lastDigit) {
  // The tests run left to right, so a short name stops at its terminator before name[5] is read.
  // "MPil0" with prefix "MPil" gives 0.
  if (std::strncmp(name, prefix, 4) != 0 || name[4] < '0' || name[4] > lastDigit || name[5] != 0) return -1;
  return name[4] - '0';
}

} // namespace

bool Car::SetPilot(int index, const char* name, float sx, float sy, float sz) {
  if (index != 0) return false;
  // An empty name takes the pilot away and counts as success.
  if (!name || !*name) {
    if (pilotModel_.HasModel()) pilotModel_.Disable();
    pilotDummy_ = -1;
    return true;
  }
  // The ship's own model must be loaded before the pilot, or there is no node to sit on.
  pilotDummy_ = model.HasModel() ? model.FindNode("DC_Player_01") : -1;
  if (pilotDummy_ < 0) return false;
  StrCopy(pilotName_, name, sizeof pilotName_);
  // The old indices belong to the previous pilot model, so each animation has to be added again.
  std::fill(std::begin(pilotAnims_), std::end(pilotAnims_), -1);
  char path[kMaxPath];
  // The name fills both places of the default format: "Ace" gives
  // Models/Vehicles/Characters/Ace/Ace.m3d.
  if (!FormatNamePath(path, sizeof path, gvVeCharsPathFmt.Str(), pilotName_, pilotName_)) {
    LogError("ERROR : '%s' : no pilot path for '%s' from VeCharsPathFmt\n", GetName(), pilotName_);
    pilotDummy_ = -1;
    return false;
  }
  pilotModel_.LoadScaled(path, Vector3{sx, sy, sz});
  if (!pilotModel_.HasModel()) {
    pilotDummy_ = -1;
    return false;
  }
  pilotModel_.SetPivotNode("DC_Ship_Link");
  pilotModel_.SetPos(displayPos);
  pilotModel_.SetAngles(displayAng);
  // The pilot of an inactive ship is loaded but stays hidden.
  if (!active) pilotModel_.Disable();
  return true;
}

const char* Car::GetPilotName(int index) const { return index == 0 ? pilotName_ : ""; }

bool Car::AddPilotAnim(int index, int animation) {
  if (index != 0) return false;
  if (animation < 0 || animation >= kPilotAnims) {
    LogWarning("Warning : '%s' : pilot animation %d is not one of 0..%d\n", GetName(), animation, kPilotAnims - 1);
    return false;
  }
  const char* anim = kPilotAnimNames[animation];
  if (!pilotModel_.HasModel() || pilotDummy_ < 0) {
    LogWarning("Warning : Animation '%s' cannot be added because no pilot found\n", anim);
    return false;
  }
  if (pilotAnims_[animation] >= 0) {
    LogWarning("Warning : Animation '%s' cannot be added because already exist\n", anim);
    return false;
  }
  char path[kMaxPath];
  // The animation lies beside the model, with its own name as the file: "Ace" and "Left" give
  // Ace/Left.m3d under the default format.
  if (!FormatNamePath(path, sizeof path, gvVeCharsPathFmt.Str(), pilotName_, anim)) return false;
  pilotAnims_[animation] = pilotModel_.LoadAnim(path);
  // Without a loadable file, an animation of that name already in the pilot model will do.
  if (pilotAnims_[animation] < 0) pilotAnims_[animation] = pilotModel_.FindAnim(anim);
  float fps = 0;
  pilotAnimLengths_[animation] = 0;
  if (pilotAnims_[animation] >= 0) pilotModel_.GetAnimLength(pilotAnims_[animation], &pilotAnimLengths_[animation], &fps);
  return pilotAnims_[animation] >= 0;
}

// Leaning poses are not played over time: the strength of the movement picks a moment along the
// animation. Acceleration counts only while the ship is nearly level; beyond the roll dead zone
// the side poses take over.
bool Car::AnimatePilot(int index, float) {
  if (index != 0 || !pilotModel_.HasModel()) return false;
  const auto play = [&](int anim, float time) {
    pilotModel_.SetAnim(pilotAnims_[anim], 0);
    pilotModel_.SetAnimTime(0, time, nullptr);
  };
  const float roll = displayAng.z;
  const float acc = FxLocalAcc.z;
  if (pilotAnims_[kGo] >= 0 && pilotAnims_[kBack] >= 0 && std::fabs(acc) > kAccDeadZone &&
      std::fabs(roll) < kRollDeadZone) {
    // The dead zone is taken off first, so the pose starts at 0 without a jump: 16000 gives (16000
    // - 1000) / 30000 = 0.5, half of Back, and -16000 gives half of Go.
    const float e = std::clamp((acc > 0 ? acc - kAccDeadZone : acc + kAccDeadZone) / 30000.0f, -1.0f, 1.0f);
    if (e <= 0) play(kGo, -e * pilotAnimLengths_[kGo]);
    else play(kBack, e * pilotAnimLengths_[kBack]);
  } else if (pilotAnims_[kLeft] >= 0 && pilotAnims_[kRight] >= 0 && std::fabs(roll) > kRollDeadZone) {
    // A roll of 0.5 gives (0.5 - 0.1309) * pi / 2, about 0.58 of the Left animation; the full lean
    // comes near 0.77 radians.
    const float f = std::clamp((roll > 0 ? roll - kRollDeadZone : roll + kRollDeadZone) * kPi / 2, -1.0f, 1.0f);
    // Each side poses along its own animation.
    if (f > 0) play(kLeft, f * pilotAnimLengths_[kLeft]);
    else play(kRight, -f * pilotAnimLengths_[kRight]);
  } else if (pilotAnims_[kRelax] >= 0 && pilotAnimLengths_[kRelax] > 0) {
    const float length = pilotAnimLengths_[kRelax];
    const float time = clock.GetTime();
    // Time is cut into rounds of ten animation lengths, and Relax runs in only half of them, so
    // the pilot pauses irregularly. With a length of 3, time 13 falls in slot 4 and plays from 1.
    const int k = static_cast<int>(std::trunc(time / length)) % 10;
    if (k == 0 || k == 2 || k == 4 || k == 7 || k == 9) play(kRelax, std::fmod(time, length));
    else pilotModel_.StopAnim(0);
  } else {
    pilotModel_.StopAnim(0);
  }
  return true;
}

void Car::PlacePilot(bool enable, float dt) {
  if (!pilotModel_.HasModel()) return;
  if (enable) pilotModel_.Enable();
  else pilotModel_.Disable();
  Vector3 at, angles;
  if (GetPilotTransform(0, &at, &angles)) {
    pilotModel_.SetPos(at);
    pilotModel_.SetAngles(angles);
  }
  AnimatePilot(0, dt);
}

void Car::ShowPilot(bool show) {
  if (pilotDummy_ >= 0) PlacePilot(show, clock.GetDeltaTime());
}

bool Car::GetPilotTransform(int index, Vector3* position, Vector3* angles) {
  // On failure neither output is touched, and either pointer may be null when the caller wants
  // only the other.
  if (index != 0 || pilotDummy_ < 0 || !model.HasModel()) return false;
  Matrix4 m;
  model.GetNodeMatrix(m, pilotDummy_, true, nullptr, GetPretransformChan());
  // The fourth row of the matrix holds the translation.
  if (position) position->Set(m.m[3][0], m.m[3][1], m.m[3][2]);
  if (angles) *angles = m.GetEulerAngles();
  return true;
}

bool Car::PilotString(const char* name, const char** value, bool set) {
  if (PilotIndex(name, "MPil", '0') != 0) return false;
  // The result of SetPilot is dropped, so the name counts as handled even when the pilot could not
  // be loaded.
  if (set) SetPilot(0, *value, 1, 1, 1);
  else *value = GetPilotName(0);
  return true;
}

bool Car::PilotVector(const char* name, double* x, double* y, double* z) {
  // Digits up to 3 are recognized, but GetPilotTransform refuses all except 0, and x, y and z then
  // stay unchanged.
  int n = PilotIndex(name, "PPil", '3');
  const bool isPosition = n >= 0;
  if (!isPosition) n = PilotIndex(name, "APil", '3');
  Vector3 v;
  if (n < 0 || !GetPilotTransform(n, isPosition ? &v : nullptr, isPosition ? nullptr : &v)) return false;
  // Angles leave in degrees, positions unscaled.
  const double scale = isPosition ? 1.0 : kRadToDeg;
  *x = v.x * scale;
  *y = v.y * scale;
  *z = v.z * scale;
  return true;
}
