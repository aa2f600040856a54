// The coloured trails behind a ship's engines: the newest point follows the
// engine, a new point is laid each time the ship has moved one segment.
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/VehicleMotorsEffects.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Built into UpdateTrails, its only caller.
[[gnu::always_inline]] inline void VehicleMotorsEffects::StepTrails(TrailStep& step, const TrailState& state,
                                                                     float dt, const Vector3& centre,
                                                                     const Vector3& localVel, float thrust, float boost,
                                                                     unsigned colour, float scale) {
  // s refers to step.after, so the step is worked out on a copy and the state passed in stays as
  // it was until ApplyTrailStep stores the result.
  TrailState& s = step.after;
  s = state;
  // Reverse thrust counts as none, so backing up lets the level sink towards zero.
  const float t = std::max(thrust, 0.0f);
  // The level moves by at most 2 per second: from rest to full thrust takes half a second.
  MoveTowards(s.level, t, 2 * dt);
  // Segments stretch with speed along the ship's z axis, either way: with the defaults 400 and
  // 0.028, a speed of 10000 aims at 400 + 280 = 680. The length itself changes by at most 1500 per
  // second.
  MoveTowards(s.segment, gvFXEngineTrailDist + std::fabs(gvFXEngineTrailDistSpeedFactor * localVel.z), 1500 * dt);
  Vector3 diff;
  const float d2 = diff.Sub(centre, s.lastPoint).LengthSq();
  step.lay = s.level >= 0.2f;
  step.removeTail = step.layStart = step.newSegment = false;
  step.shown = step.opaqueEnd = step.fading = 0;
  step.width = 0;
  step.visibleSegments = 0;
  if (!step.lay) {
    // Below the laying level the trail is eaten from its tail, one point each time 0.05 seconds
    // have gathered. The timer is cleared before dt is added, so the current frame already counts
    // towards the next point.
    step.removeTail = s.tailTimer >= 0.05f;
    if (step.removeTail) s.tailTimer = 0;
    s.tailTimer += dt;
    // This is the squared distance, while the other branch stores the plain one. UpdateTrails only
    // tests it against zero, where the two agree.
    s.moved = d2;
  } else {
    const float d = std::sqrt(d2);
    // At the threshold level 0.2 this is 255; at level 1 and thrust 1 it is 255 - 0.8 * 232, cut
    // to 69.
    const int top = static_cast<int>(255 - (s.level - 0.2f) * t * 232);
    step.shown = WithTransparency(colour, top);
    step.opaqueEnd = WithTransparency(colour, 255);
    step.width = (gvFXEngineTrailSize + gvFXEngineTrailSize * boost * 0.25f) * scale;
    // True on the one step where the level crosses 0.2 upwards; it relies on prevLevel being
    // stored at the end of each step.
    step.layStart = s.prevLevel < 0.2f;
    step.newSegment = d > s.segment;
    if (step.newSegment) {
      s.lastPoint = centre;
      MoveTowards(s.colourLevel, (colour & 0xFFFFFF) == 0xFFFFFF ? 0.0f : 1.0f, 0.5f * dt);
      // From 12 segments for a white trail up to 30 for a coloured one; halfway between the two it
      // is 12 + 9 = 21. The colour level moves only on steps that lay a segment.
      step.visibleSegments = 12 + static_cast<int>(18 * s.colourLevel);
    } else {
      // Slides from 255 at the last laid point to `top` at a full segment, the value the point
      // then keeps, so nothing jumps when the next one is laid. With top 69 and half a segment
      // done it is 93 + 69 = 162. A zero segment counts as fully travelled, which avoids the
      // division.
      step.fading = WithTransparency(
          colour, static_cast<int>((1 - (s.segment > 0 ? d / s.segment : 1)) * (255 - top)) + top);
    }
    s.moved = d;
  }
  s.prevLevel = s.level;
}

[[gnu::always_inline]] inline void VehicleMotorsEffects::ApplyTrailStep(const TrailStep& step, const Vector3& centre, const EulerTurn& turn) {
  // Stored before the early return, because the timer and level must advance on steps that lay
  // nothing too.
  trail_ = step.after;
  if (!step.lay) {
    if (step.removeTail)
      for (int k = 0; k < count_; ++k)
        if (CEngTrails* trail = trails_[list_[k]]) trail->RemoveTail();
    return;
  }
  // The engines' points are wanted only when points are laid.
  Vector3 points[kMotors];
  if (step.layStart || step.newSegment) {
    const float zoff = gvSplitScreen.value ? static_cast<float>(gvFXEngineTrailOffset) : 0.0f;
    for (int k = 0; k < count_; ++k) {
      // An engine's offset is in the ship's space: it is shifted along z first, then turned with
      // the ship and moved to its centre.
      Vector3 local = offsets_[list_[k]];
      local.z += zoff;
      turn.Apply(points[k], local);
      points[k].AddTo(centre);
    }
  }
  const float w = step.width;
  if (step.layStart)
    for (int k = 0; k < count_; ++k)
      if (CEngTrails* trail = trails_[list_[k]]) {
        // Two points, nudged by different tiny amounts, start the trail ahead of the code below,
        // which sets the colour of point 1.
        trail->AddPointFull(Vector3().Add(points[k], Vector3{0.0001f, 0.0001f, 0.0001f}), w, step.opaqueEnd);
        trail->AddPointFull(Vector3().Add(points[k], Vector3{0.0002f, 0.0002f, 0.0002f}), w, step.opaqueEnd);
      }
  if (step.newSegment) {
    for (int k = 0; k < count_; ++k)
      if (CEngTrails* trail = trails_[list_[k]]) {
        trail->SetHeadValues(nullptr, nullptr, &step.opaqueEnd);
        // Point 1 gets its settled colour before AddPointFull puts a new point into the trail.
        trail->SetPointColor(1, step.shown);
        trail->AddPointFull(points[k], w, step.opaqueEnd);
        trail->SetVisibleSegments(step.visibleSegments);
      }
  } else {
    for (int k = 0; k < count_; ++k)
      if (CEngTrails* trail = trails_[list_[k]]) trail->SetPointColor(1, step.fading);
  }
}

void VehicleMotorsEffects::UpdateTrails(float dt, const Vector3& centre, const EulerTurn& turn,
                                        const Vector3& localVel, float thrust, float boost, unsigned colour,
                                        SharedTrailStep* shared) {
  if (!trailsRunning_) {
    // The first call after a reset only arms the trails.
    trailsRunning_ = true;
    return;
  }
  // A resting engine keeps stepping until its old trail is gone. Then `moved` is set to zero, and
  // later calls return here at once until thrust or level rises above 0.01.
  if (thrust <= 0.01f && trail_.level <= 0.01f) {
    if (trail_.moved > 0) {
      bool active = false;
      for (int k = 0; k < count_; ++k)
        if (CEngTrails* trail = trails_[list_[k]]) active = active || trail->IsActive();
      if (!active) trail_.moved = 0;
    }
    if (trail_.moved == 0) return;
  }
  // The same state and scale under the same inputs take the same step, to
  // the bit: the state is compared as it is stored.
  TrailStep own;
  TrailStep* step = shared ? &shared->step : &own;
  // Only scale and state are compared. Sets that share a step must therefore be given the same dt,
  // centre, velocity, thrust, boost and colour, and `known` has to be cleared when one of these
  // changes.
  if (!shared || !shared->known || std::memcmp(&shared->scale, &scale_, sizeof scale_) != 0 ||
      std::memcmp(&shared->before, &trail_, sizeof trail_) != 0) {
    StepTrails(*step, trail_, dt, centre, localVel, thrust, boost, colour, scale_);
    if (shared) {
      shared->known = true;
      shared->before = trail_;
      shared->scale = scale_;
    }
  }
  // Even a shared step is applied with this set's own offsets and trails.
  ApplyTrailStep(*step, centre, turn);
}

void VehicleMotorsEffects::HideTrails() {
  if (!trailsRunning_) return;
  for (CEngTrails* trail : trails_)
    if (trail && trail->IsActive()) trail->Reset();
  // The next UpdateTrails call then only arms the trails again and lays nothing.
  trailsRunning_ = false;
}
