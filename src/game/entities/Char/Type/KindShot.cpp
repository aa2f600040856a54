/*
 * Picks the shooting angles in one of three ways, then traces a single ray along them to fill the
 * result. Only user 0 looks up the HUD's target; for others it stays null, so in strafe mode they
 * rely on `AdjustAim`.
 */
#include "game/entities/Char/Type/KindShot.h"

#include "game/entities/Char/WalkChar.h"
#include "game/menu/CharHud/GearAim.h"
#include "game/world/World.h"

namespace {
constexpr int kShotMask = 17;
} // namespace

KindShot FireKindShot(WalkChar* shooter, float range, bool bodyPitch) {
  KindShot shot;
  Entity* target = nullptr;
  if (shooter->GetUserIndex() == 0) target = g_World->FindEntity(gvGearTargetName.Str());
  if (!shooter->IsStrafeMode()) {
    Vector3 body;
    shooter->GetAng(body);
    const Vector3& view = shooter->GetViewAng();
    shot.angles = Vector3{bodyPitch ? body.x : view.x, view.y, 0};
  } else if (target && target->IsType("WithLife")) {
    shot.angles = DirToAngles(Vector3{}.Sub(shooter->GetPosition(), target->GetPosition()));
  } else {
    shooter->AdjustAim(shot.angles, range, &target);
  }
  float distance = range;
  Entity* hit = nullptr;
  shooter->TraceRay(shot.angles.x, shot.angles.y, distance, shot.point, &hit, kShotMask);
  // The type test guards the cast; any other entity struck leaves `hit` null.
  if (hit && hit->IsType("WithLife")) shot.hit = static_cast<WithLife*>(hit);
  return shot;
}
