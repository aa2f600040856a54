// Which arrow a walking character reaches: the nearest life-bearing entity
// whose use or view arrow lies within reach, at about the same height, in
// front of the user and not behind a map floor.
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/More/ArrowIndicator.h"
#include "game/entities/WithLife.h"
#include "game/world/World.h"

#include <cmath>

namespace {

// The cosine of 45 degrees: both angle tests below pass what lies up to 45 degrees to either side.
constexpr float kCos45 = 0.7071068f;

} // namespace

bool CanUseArrow(WithLife* user, WithLife* target, float facing, float reach, float* distance, bool markVisible,
                 bool testAngle) {
  ArrowIndicator& arrow = target->Arrow();
  if (user == target || !user->IsActive() || !target->IsActive()) return false;
  if (!arrow.ArrowCanUse && !arrow.ArrowCanView) return false;
  Vector3 up, tp, d;
  user->GetPos(up);
  target->GetPos(tp);
  d.Sub(tp, up);
  const float radii = user->Sphere().GetRadius() + target->Sphere().GetRadius();
  const float gap = d.Length() - radii;
  // The gap runs between the spheres, so radii of 40 and 40 at a distance of 200 give 120, and
  // overlapping spheres a negative gap. The mark comes before the reach test, so an arrow too far
  // off to be used can still be requested.
  if (markVisible) arrow.requested_ = gap < gvArrowViewRadius.value;
  // Written as negated comparisons, so a gap that is not a number is refused too.
  if (!(gap < reach) || !(std::fabs(d.y) < radii + gvArrowActiveHorizontal.value)) return false;
  if (testAngle && user->Arrow().UseAngSel) {
    if (arrow.UseAngSel) {
      Vector2 flat = Rotate2D(Vector2{d.x, d.z}, facing + kPi / 2);
      const float length = std::sqrt(flat.x * flat.x + flat.y * flat.y);
      // Flat.x over length is the cosine of the horizontal angle. A target straight above or below
      // has length 0 and passes without the division.
      if (length > 0 && flat.x / length < kCos45) return false;
    } else if (arrow.UseAbsAngSel) {
      Vector3 angles;
      target->GetAng(angles);
      // Compares the two yaws alone: opposite ones give a cosine of 1 and pass, equal ones give -1
      // and fail.
      if (std::cos(facing - angles.y + kPi) < kCos45) return false;
    }
  }
  if (user->Arrow().UseMapCheck && arrow.UseMapCheck && WorldLineTest(&up, &tp, nullptr, nullptr)) return false;
  if (distance) *distance = gap;
  return true;
}

WithLife* FindArrowTarget(WithLife* user, float facing) {
  user->Arrow().requested_ = false;
  user->Arrow().selected = false;
  if (!g_World) return nullptr;
  float reach = gvArrowActiveRadius.value;
  WithLife* best = nullptr;
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
    if (!e->IsType("WithLife")) continue;
    auto* candidate = static_cast<WithLife*>(e);
    candidate->Arrow().selected = false;
    float gap = 0;
    if (CanUseArrow(user, candidate, facing, reach, &gap, true, true)) {
      best = candidate;
      // Each hit narrows the reach: gaps of 80, 90 and 50 take the first, refuse the second and
      // take the third. An equal gap is refused, so the first found stays.
      reach = gap;
    }
  }
  if (best) best->Arrow().selected = true;
  return best;
}

void ClearArrowTargets() {
  if (!g_World) return;
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot())
    if (e->IsType("WithLife") && e->IsActive()) {
      static_cast<WithLife*>(e)->Arrow().selected = false;
      static_cast<WithLife*>(e)->Arrow().requested_ = false;
    }
}

void SwitchArrowModels(const char* missionFile, const char* targetFile) {
  gvArrowMissionFile.value.Assign(missionFile);
  gvArrowTargetFile.value.Assign(targetFile);
  if (!g_World) return;
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot())
    if (e->IsType("WithLife") && static_cast<WithLife*>(e)->Arrow().HasMissionModel())
      static_cast<WithLife*>(e)->Arrow().ReloadMissionModel();
}
