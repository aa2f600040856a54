// The coloured trails behind a ship's engines: the newest point follows the
// engine, a new point is laid each time the ship has moved one segment.
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/VehicleMotorsEffects.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>

void VehicleMotorsEffects::UpdateTrails(float dt, const Vector3& centre, const EulerTurn& turn,
                                        const Vector3& localVel, float thrust, float boost, unsigned colour) {
  if (!trailsRunning_) {
    // The first call after a reset only arms the trails.
    trailsRunning_ = true;
    return;
  }
  const float t = std::max(thrust, 0.0f);
  if (thrust <= 0.01f && level_ <= 0.01f) {
    if (moved_ > 0) {
      bool active = false;
      for (int k = 0; k < count_; ++k)
        if (CEngTrails* trail = trails_[list_[k]]) active = active || trail->IsActive();
      if (!active) moved_ = 0;
    }
    if (moved_ == 0) return;
  }
  MoveTowards(level_, t, 2 * dt);
  MoveTowards(segment_, gvFXEngineTrailDist + std::fabs(gvFXEngineTrailDistSpeedFactor * localVel.z), 1500 * dt);
  Vector3 diff;
  const float d2 = diff.Sub(centre, lastPoint_).LengthSq();
  if (level_ < 0.2f) {
    if (tailTimer_ >= 0.05f) {
      for (int k = 0; k < count_; ++k)
        if (CEngTrails* trail = trails_[list_[k]]) trail->RemoveTail();
      tailTimer_ = 0;
    }
    tailTimer_ += dt;
    moved_ = d2;
  } else {
    const float d = std::sqrt(d2);
    const int top = static_cast<int>(255 - (level_ - 0.2f) * t * 232);
    const unsigned shown = WithTransparency(colour, top);
    const unsigned opaqueEnd = WithTransparency(colour, 255);
    const float w = (gvFXEngineTrailSize + gvFXEngineTrailSize * boost * 0.25f) * scale_;
    // The engines' points are wanted only when points are laid.
    Vector3 points[kMotors];
    if (prevLevel_ < 0.2f || d > segment_) {
      const float zoff = gvSplitScreen.value ? static_cast<float>(gvFXEngineTrailOffset) : 0.0f;
      for (int k = 0; k < count_; ++k) {
        Vector3 local = offsets_[list_[k]];
        local.z += zoff;
        turn.Apply(points[k], local);
        points[k].AddTo(centre);
      }
    }
    if (prevLevel_ < 0.2f)
      for (int k = 0; k < count_; ++k)
        if (CEngTrails* trail = trails_[list_[k]]) {
          trail->AddPointFull(Vector3().Add(points[k], Vector3{0.0001f, 0.0001f, 0.0001f}), w, opaqueEnd);
          trail->AddPointFull(Vector3().Add(points[k], Vector3{0.0002f, 0.0002f, 0.0002f}), w, opaqueEnd);
        }
    if (d > segment_) {
      lastPoint_ = centre;
      MoveTowards(colourLevel_, (colour & 0xFFFFFF) == 0xFFFFFF ? 0.0f : 1.0f, 0.5f * dt);
      for (int k = 0; k < count_; ++k)
        if (CEngTrails* trail = trails_[list_[k]]) {
          trail->SetHeadValues(nullptr, nullptr, &opaqueEnd);
          trail->SetPoint(1, nullptr, nullptr, &shown);
          trail->AddPointFull(points[k], w, opaqueEnd);
          trail->SetVisibleSegments(12 + static_cast<int>(18 * colourLevel_));
        }
    } else {
      const unsigned fading =
          WithTransparency(colour, static_cast<int>((1 - (segment_ > 0 ? d / segment_ : 1)) * (255 - top)) + top);
      for (int k = 0; k < count_; ++k)
        if (CEngTrails* trail = trails_[list_[k]]) trail->SetPoint(1, nullptr, nullptr, &fading);
    }
    moved_ = d;
  }
  prevLevel_ = level_;
}

void VehicleMotorsEffects::HideTrails() {
  if (!trailsRunning_) return;
  for (CEngTrails* trail : trails_)
    if (trail && trail->IsActive()) trail->Reset();
  trailsRunning_ = false;
}
