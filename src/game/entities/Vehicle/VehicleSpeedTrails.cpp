// The four white trails from a ship's wing dummies that show it flying
// above its top speed.
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/VehicleEffects.h"
#include "game/global/Log.h"
#include "game/global/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

GVarFloat gvFXVehicleSpeedTrailDist("FXVehicleSpeedTrailDist", 0, 200.0f,
                                    "Distance of Vehicle Speed Trails segments at Max Speed");
GVarFloat gvFXVehicleSpeedTrailSize("FXVehicleSpeedTrailSize", 0, 12.0f, "Size of Vehicle Speed Trails segments");
GVarFloat gvFXVehicleSpeedTrailFadeOutH("FXVehicleSpeedTrailFadeOutH", 0, 10000.0f,
                                        "Fade Off Speed Trails by Horizontal Speed");
GVarFloat gvFXVehicleSpeedTrailFollowFactor("FXVehicleSpeedTrailFollowFactor", 0, 0.65f,
                                            "Vehicle Speed Trails follow factor (0...1)");

namespace {

// Compared with level_, where 0.5 stands for top speed, so the trails show from 1.1 times top
// speed: 1100 for a ship with a MaxSpeed of 1000.
constexpr float kShowLevel = 0.55f;

} // namespace

void VehicleSpeedTrails::Reset() {
  count_ = 0;
  for (CEngTrails& trail : trails_) trail.Reset();
}

// Needs a loaded model, since the dummies are looked up in it. On an early return count_ stays 0.
void VehicleSpeedTrails::Init() {
  count_ = 0;
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  const int root = model->FindNode("DC_Root");
  if (root < 0) {
    LogError("ERROR : ship model '%s' has no DC_Root: no speed trails\n", owner_->GetModelName());
    return;
  }
  // Kept for Update, which takes each dummy's place relative to this node before turning it.
  model->GetNodePos(root_, root, false);
  for (int i = 0; i < kTrails; ++i) {
    CEngTrails& trail = trails_[i];
    trail.SetSegments(20);
    trail.SetFade(true);
    trail.SetTexture(2);
    trail.SetSmooth(false);
    trail.SetPointWidth(12);
    trail.SetWidth(1, 2);
    trail.Reset();
    char pattern[32];
    // The dummies are numbered from 01, the array from 0. A missing one keeps a negative index and
    // is skipped later.
    std::snprintf(pattern, sizeof pattern, "DF_SpeedTrail_%02d", i + 1);
    dummies_[i] = model->FindNodePattern(pattern);
    if (dummies_[i] >= 0) ++count_;
  }
  colour_ = 0xFFFFFF;
  level_ = lastGap_ = shrinkTimer_ = 0;
  spacing_ = gvFXVehicleSpeedTrailDist;
}

void VehicleSpeedTrails::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  const Vector3& v = owner_->FxLocalVel;
  // Forward is -z, so flying backwards counts as 0.
  const float forward = std::max(-v.z, 0.0f);
  const float maxSpeed = owner_->MaxSpeed;
  // Top speed gives 0.5 and twice the top speed or more gives 1; a ship without a top speed gets
  // 0.
  const float t = maxSpeed > 0 ? std::min(forward * 0.5f / maxSpeed, 1.0f) : 0.0f;
  // A slow ship goes on only while lastGap_ is positive, that is until no trail is active any
  // more; then the update costs nothing.
  if (t <= 0.51f && level_ <= 0.51f) {
    if (lastGap_ > 0) {
      bool running = false;
      for (int i = 0; i < kTrails; ++i) running = running || (dummies_[i] >= 0 && trails_[i].IsActive());
      if (!running) lastGap_ = 0;
    }
    if (lastGap_ == 0) return;
  }
  // The level follows the speed by at most dt per call, so a short burst of speed does not make
  // the trails flicker on.
  MoveTowards(level_, t, dt);
  const float side = std::fabs(v.x);
  const float dist = gvFXVehicleSpeedTrailDist;
  // Sideways flight packs the points closer: with a distance of 200 and a side speed of 100 the
  // goal is 150, and it never falls below 50.
  MoveTowards(spacing_, std::max(dist - 0.5f * side, 0.25f * dist), 1500 * dt);
  Vector3 centre, gapV;
  owner_->GetCenterPos(centre);
  const float g = gapV.Sub(centre, lastPoint_).Length();
  if (level_ >= kShowLevel) {
    const float fadeH = gvFXVehicleSpeedTrailFadeOutH;
    const float h = fadeH > 0 ? (fadeH - std::min(side, fadeH)) / fadeH : 0;
    // Runs from 255 at the threshold down to 97 at level 1. Side speed pulls it back towards 255,
    // which it reaches at the fade-out speed.
    const int alpha = static_cast<int>(255 - 350 * (level_ - kShowLevel) * h);
    colour_ = static_cast<unsigned>(alpha & 0xFF) << 24 | 0xFFFFFF;
    Vector3 modelPos, modelAng;
    model->GetPos(modelPos);
    model->GetAngles(modelAng);
    const float size = gvFXVehicleSpeedTrailSize;
    // lastPoint_ moves only when a point is laid, so g measures the way flown since then.
    const bool lay = g > spacing_;
    if (lay) lastPoint_ = centre;
    for (int i = 0; i < kTrails; ++i) {
      if (dummies_[i] < 0) continue;
      Vector3 local, p;
      model->GetNodePos(local, dummies_[i], false);
      // Offset from the root, moved 20 units back, turned by the model's angles and then placed in
      // the world.
      local.Sub(local, root_);
      local.z += 20;
      rotate_euler(p, local, modelAng);
      p.AddTo(modelPos);
      if (lay) {
        trails_[i].SetHeadValues(nullptr, &size, &colour_);
        const Vector3 jitter{RandomInRange(-5, 5), RandomInRange(-5, 5), RandomInRange(-5, 5)};
        trails_[i].AddPointFull(Vector3().Add(p, jitter), 0.2f * size, colour_);
      } else {
        // Between two points the head rides on the dummy and widens: size 12 with half the spacing
        // flown gives 0.5 * 12 * 0.8 + 0.2 = 5.
        const float width = (spacing_ > 0 ? g / spacing_ : 1) * size * 0.8f + 0.2f;
        trails_[i].SetHeadValues(&p, &width, &colour_);
      }
    }
    lastGap_ = g;
  } else {
    // Positive once the ship has left the last point, which keeps later calls past the early
    // return while the tails are taken in.
    lastGap_ = g * g;
    // At most one segment per trail goes each 0.05 s, so the trails shorten gradually instead of
    // vanishing.
    if (shrinkTimer_ >= 0.05f) {
      for (int i = 0; i < kTrails; ++i)
        if (dummies_[i] >= 0) trails_[i].RemoveTail();
      shrinkTimer_ = 0;
    }
  }
  shrinkTimer_ += dt;
}
