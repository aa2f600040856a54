/*
 * Answers whether a viewer sees a point and finds the first visible character of a group. Both
 * IsPointInView overloads end in ViewerSeesPoint, which tests distance, then heading and pitch,
 * then the map geometry. FindVisibleMember runs that test on the group's members in list order, so
 * the result need not be the nearest one.
 */
#include "game/logic/CharView.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Obj.h"
#include "game/world/NamedEntityList.h"

#include <cmath>

namespace {

// Whether `viewer` sees `point`; a viewer known to be an object is not asked
// its type (a character logic asks of its own character at every step).
bool ViewerSeesPoint(Entity* viewer, bool isObj, const Vector3& point, float distance, float fovHorizontal,
                     float fovVertical, bool lineOfSight) {
  const Vector3& at = viewer->GetPosition();
  Vector3 toViewer;
  // Runs from the point to the viewer, and its angles are compared with the heading as they are;
  // swapping the operands would turn the view round.
  toViewer.Sub(at, point);
  if (toViewer.LengthSq() > distance * distance) return false;
  Vector3 heading{0, 0, 0};
  if (isObj || viewer->IsType("Obj")) static_cast<Obj*>(viewer)->GetHeadingAng(heading);
  const Vector3 seen = DirToAngles(toViewer);
  // Half the field lies on either side: a field of 1.0 allows 0.5 radians left or right.
  if (std::fabs(WrapAngle(heading.y - seen.y)) > fovHorizontal * 0.5f) return false;
  if (std::fabs(WrapAngle(heading.x - seen.x)) > fovVertical * 0.5f) return false;
  // The line test comes last, so it runs only for points already within range and view.
  return !lineOfSight || !WorldLineTest(&point, &at, nullptr, nullptr);
}

} // namespace

bool IsPointInView(Entity* entity, const Vector3& point, float distance, float fovHorizontal, float fovVertical,
                   bool lineOfSight) {
  return ViewerSeesPoint(entity, false, point, distance, fovHorizontal, fovVertical, lineOfSight);
}

bool IsPointInView(Obj* viewer, const Vector3& point, float distance, float fovHorizontal, float fovVertical,
                   bool lineOfSight) {
  return ViewerSeesPoint(viewer, true, point, distance, fovHorizontal, fovVertical, lineOfSight);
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
