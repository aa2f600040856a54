/*
 * Lays trail points behind a moving object, and holds the object back from ending for one extra
 * step so that Update can shorten the trail.
 */
#include "game/world/FX/Generic/PathTrail.h"

#include "game/world/EffectFactory.h"

void cFXPathTrail::Attach(PoolObject*) {
  if (trail.GetSegments() == 0) trail.SetSegments(16);
}

void cFXPathTrail::Update(PoolObject* object, float t) {
  if (!trailOn) {
    object->Move(t);
    return;
  }
  if (dying) {
    trail.RemoveTail();
    return;
  }
  object->Move(t);
  Vector3 p, d;
  p.Add(object->pos, d.Scale(object->vel, t));
  if (!trail.IsActive()) {
    // The first point is not recorded: the next compares with the last one
    // recorded (the origin for a new effect).
    trail.AddPoint(p);
    return;
  }
  // With spacing 200, a move of 150 from lastPoint only drags the head along, while 210 records a
  // new point.
  if (d.Sub(p, lastPoint).Length() > spacing) {
    lastPoint = p;
    trail.AddPoint(p);
  } else {
    trail.SetHeadPos(p);
  }
}

bool cFXPathTrail::Step(PoolObject* object, ObjPool* pool) {
  if (!trailOn) return object->DefaultStep(pool);
  if (object->DefaultStep(pool)) return true;
  // The first expiry sets dying and returns true to stay alive; the next one falls through to the
  // reset and returns false.
  if (!dying && trail.IsActive()) {
    if (object->model.HasModel()) object->model.Disable();
    dying = true;
    return true;
  }
  dying = false;
  trail.Reset();
  return false;
}

namespace {
const EffectRegistration g_cFXPathTrailEffect(2, MakeEffect<cFXPathTrail>);
} // namespace
