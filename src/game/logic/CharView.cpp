#include "game/logic/CharView.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Obj.h"
#include "game/world/NamedEntityList.h"

#include <cmath>

bool IsPointInView(Entity* entity, const Vector3& point, float distance, float fovHorizontal, float fovVertical,
                   bool lineOfSight) {
  const Vector3& at = entity->GetPosition();
  Vector3 toEntity;
  toEntity.Sub(at, point);
  if (toEntity.LengthSq() > distance * distance) return false;
  Vector3 heading{0, 0, 0};
  if (entity->IsType("Obj")) static_cast<Obj*>(entity)->GetHeadingAng(heading);
  const Vector3 seen = DirToAngles(toEntity);
  if (std::fabs(WrapAngle(heading.y - seen.y)) > fovHorizontal * 0.5f) return false;
  if (std::fabs(WrapAngle(heading.x - seen.x)) > fovVertical * 0.5f) return false;
  return !lineOfSight || !WorldLineTest(&point, &at, nullptr, nullptr);
}

Entity* FindVisibleMember(Entity* asker, NamedEntityList* group, float distance, float fovHorizontal, float fovVertical,
                          bool lineOfSight, MemberTest test) {
  if (!group) return nullptr;
  for (Entity* member = group->GetFirst(); member; member = member->GetNextInList()) {
    if (member == asker || !member->IsType("WalkChar")) continue;
    if (!IsPointInView(asker, member->GetPosition(), distance, fovHorizontal, fovVertical, lineOfSight)) continue;
    if (!test || test(member)) return member;
  }
  return nullptr;
}
