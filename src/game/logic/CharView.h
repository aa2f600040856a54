#pragma once
#include "game/global/Maths3D.h"

class Entity;
class NamedEntityList;
class Obj;

// Whether `entity` sees `point`: within `distance`, within half of each field
// of view (radians) of its heading and, with `lineOfSight`, with no map
// geometry between them.
bool IsPointInView(Entity* entity, const Vector3& point, float distance, float fovHorizontal, float fovVertical,
                   bool lineOfSight);
// The same for a viewer known to have a heading (a character logic's own
// character), without asking its type.
bool IsPointInView(Obj* viewer, const Vector3& point, float distance, float fovHorizontal, float fovVertical,
                   bool lineOfSight);

using MemberTest = bool (*)(Entity* member);
// The first walking character of `group`, other than `asker`, that the
// asker sees and that passes `test` (when given); null when none.
Entity* FindVisibleMember(Entity* asker, NamedEntityList* group, float distance, float fovHorizontal, float fovVertical,
                          bool lineOfSight, MemberTest test);
