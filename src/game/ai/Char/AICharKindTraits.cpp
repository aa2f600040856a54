/*
 * Answers small questions about a character for the kind agents and controls. The action queries
 * go through one helper that reaches the action controller, and the current action is read from
 * channel 0. Radius, life and facing come from a cast to the body type that holds them, so a null
 * or unsuitable entity gives a neutral answer.
 */
#include "game/ai/Char/AICharKindTraits.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/ai/Paths/PointGraph.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/WithLife.h"
#include "game/global/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A dynamic_cast of null gives null, so callers may pass an objective that no longer exists.
cActCtrl* ActCtrlOf(Entity* entity) {
  auto* body = dynamic_cast<WithLife*>(entity);
  return body ? body->GetActCtrl() : nullptr;
}

} // namespace

const char* CharCurrentAction(Entity* entity) {
  cActCtrl* ctrl = ActCtrlOf(entity);
  return ctrl ? ctrl->GetChannelAction(0) : "";
}

const char* CharActionClassName(Entity* entity) {
  cActCtrl* ctrl = ActCtrlOf(entity);
  return ctrl && ctrl->GetClass() ? ctrl->GetClass()->GetName() : nullptr;
}

bool CharActionIsOneOf(Entity* entity, std::initializer_list<const char*> names) {
  const char* current = CharCurrentAction(entity);
  for (const char* name : names)
    if (std::strcmp(current, name) == 0) return true;
  return false;
}

bool CharIsAttacking(Entity* entity) { return CharActionIsOneOf(entity, {"Action", "ActionInit", "ActionEnd"}); }

float CharCollisionRadius(Entity* entity) {
  auto* body = dynamic_cast<WithLife*>(entity);
  return body ? body->Sphere().GetRadius() : 0.0f;
}

float CharModelRadius(Entity* entity) {
  auto* body = dynamic_cast<Obj*>(entity);
  return body ? body->GetRadius() : 0.0f;
}

int CharLife(Entity* entity) {
  auto* body = dynamic_cast<WithLife*>(entity);
  return body ? body->Life : 0;
}

bool CharFacesWithin(Entity* entity, Entity* other, float angle) {
  auto* body = dynamic_cast<Obj*>(entity);
  if (!body || !other) return false;
  Vector3 angles, heading;
  body->GetHeadingAng(angles);
  rotate_euler(heading, Vector3{0, 0, -1}, angles);
  // A vector with no horizontal part stays zero instead of being normalised. Its cosine is then 0,
  // so an `other` straight above counts as a quarter turn away.
  auto flat = [](const Vector3& v) {
    const Vector3 h{v.x, 0, v.z};
    return Vector3::Dot(h, h) == 0 ? h : graphgeom::Normalised(h);
  };
  Vector3 to;
  to.Sub(other->GetPosition(), entity->GetPosition());
  // Rounding can push the product of two unit vectors just past 1, where acos gives NaN and the
  // comparison would fail for a character facing straight at `other`.
  const float cosine = std::clamp(Vector3::Dot(flat(heading), flat(to)), -1.0f, 1.0f);
  return std::acos(cosine) < angle;
}

int RandomStrafeSide() { return Random15() % 2 == 0 ? 2 : 1; }
