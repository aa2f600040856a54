/*
 * Runs short-lived objects in fixed time steps and reuses them instead of building new ones. An
 * object comes from NewObject, is filled in by the caller, and goes to Activate; Update steps it
 * until its Step returns false, and Recycle then parks it on the idle list or destroys it. Both
 * lists share the object's next pointer, so an object may be on one of them at a time. An object
 * with an effect hands its steps and updates to the effect, the others use the default motion.
 */
#include "game/world/ObjPool.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/world/PoolObjectShow.h"
#include "game/world/World.h"

GVarInt gvO_Show("O_Show", 0, 0, "Show Object Pool debug info on screen");

namespace {

// The squared distance to the nearest player camera; none counts as near.
float CamDistSq(const Vector3& p) { return g_World ? g_World->MinCamDistSq(p) : 0; }

} // namespace

// One staging record for the whole program, built at the first call; each caller gets the same
// one.
DebrisTemplate& Debris() {
  static DebrisTemplate staged;
  return staged;
}

// Mirrors the velocity at the surface and keeps 90% of the speed; n must have unit length. With n
// = (0,1,0), a velocity of (10,-10,0) becomes (9,9,0).
Vector3 BounceOff(const Vector3& velocity, const Vector3& n) {
  // 2(n.w)n - w with w = -0.9 v.
  Vector3 w, m, out;
  w.Scale(velocity, -0.9f);
  m.Scale(n, 2 * Vector3::Dot(n, w));
  return out.Sub(m, w);
}

// --- PoolObject -------------------------------------------------------------

bool PoolObject::Step(ObjPool* pool) { return effect ? effect->Step(this, pool) : DefaultStep(pool); }

void PoolObject::Update(float t) {
  if (effect) effect->Update(this, t);
  else Move(t);
}

// Returning false ends the object's life in the pool. The position moves with the velocity from
// before this step's gravity and friction. A cull distance of 0 turns the distance test off here.
bool PoolObject::DefaultStep(ObjPool* pool) {
  if (pool->cullDistSq != 0 && CamDistSq(pos) >= pool->cullDistSq) return false;
  life -= kStep;
  if (life <= 0) return false;
  Vector3 target, d;
  target.Add(pos, d.Scale(vel, kStep));
  ang.AddTo(d.Scale(angVel, kStep));
  vel.y -= pool->gravity * kStep;
  vel.Sub(vel, d.Scale(vel, kStep * pool->friction));
  if (!pool->collide) {
    pos = target;
    return true;
  }
  WorldLineTestTri hit{};
  // The start is copied because pos itself is handed to the line test for the result.
  const Vector3 from = pos;
  if (!WorldLineTest(&from, &target, &pos, &hit)) return true;
  // A pool with its own hit handler gets no bounce; the handler decides what becomes of the
  // object.
  if (pool->onHit) {
    pool->onHit(this, hit);
    return true;
  }
  vel = BounceOff(vel, hit.normal);
  ang.Scale(ang, -1);
  return true;
}

void PoolObject::Move(float t) { ShowPoolObject(*this, t); }

// --- ObjPool ----------------------------------------------------------------

ObjPool::~ObjPool() {
  FreeList(idle_);
  idleCount_ = 0;
  FreeList(active_);
}

void ObjPool::Destroy(PoolObject* object) {
  // The object owns its effect, so the two end together.
  delete object->effect;
  object->effect = nullptr;
  object->model.ReleaseModel(false);
  delete object;
}

void ObjPool::FreeList(PoolObject*& head) {
  while (PoolObject* o = head) {
    head = o->next;
    Destroy(o);
  }
}

void ObjPool::SetName(const char* name) {
  CheckText(*name_.Str() == 0, "Name.String()==NULL");
  name_.Assign(name);
}

// Hands out an object that is on neither list, so the caller must pass it to Activate or Recycle.
// A reused one keeps the model and effect it was built with; only a new one gets them from the
// pool's current name, scale and typeId.
PoolObject* ObjPool::NewObject() {
  if (PoolObject* o = idle_) {
    idle_ = o->next;
    --idleCount_;
    o->next = nullptr;
    return o;
  }
  auto* o = new PoolObject;
  // A pool whose model file is missing (or unnamed: a setting or a script
  // may give an empty name) still works, with invisible objects.
  if (!modelMissing_ && (!*name_.Str() || !M3DOrCacheExists(name_.Str()))) {
    // The flag stays set, so the error is logged once and later objects skip the file check.
    modelMissing_ = true;
    LogError("ERROR: ObjPool '%s': model not found, its objects have none\n", name_.Str());
  }
  if (!modelMissing_) {
    o->model.LoadScaled(name_.Str(), Vector3{scale, scale, scale});
    if (o->model.HasModel()) o->model.SetPivotNode("DC_Root");
  }
  CreateFX(typeId, o);
  if (active_) LogDetail("WARN: ObjPool '%s' exceds cache limit (dynamic memory usage)\n", name_.Str());
  return o;
}

void ObjPool::Activate(PoolObject* object) {
  // Objects with an effect join at any distance; the others must be within the cull distance.
  if (!object->effect && !(CamDistSq(object->pos) < cullDistSq)) {
    Recycle(object);
    return;
  }
  object->next = active_;
  active_ = object;
  if (object->model.HasModel()) object->model.Enable();
  Vector3 d;
  // The pool's objects stand at the last fixed step, pending_ seconds ago, so a new one is set
  // back to match. At position 100 with speed 50 and 0.02 pending it starts from 99.
  object->pos.Sub(object->pos, d.Scale(object->vel, pending_));
  object->ang.Sub(object->ang, d.Scale(object->angVel, pending_));
}

// The object must already be off the active list, as its next pointer is overwritten here. Beyond
// idleLimit it is destroyed, so the caller must not use it afterwards.
void ObjPool::Recycle(PoolObject* object) {
  if (idleCount_ >= idleLimit) {
    Destroy(object);
    return;
  }
  object->next = idle_;
  idle_ = object;
  ++idleCount_;
  if (object->model.HasModel()) object->model.Disable();
  if (object->effect) object->effect->Release(object);
}

void ObjPool::Preallocate(int count, unsigned id) {
  // Set before the loop, as NewObject passes it to CreateFX, and set even when the count is 0.
  typeId = id;
  if (count <= 0) return;
  // Taken all at once so that idle objects are counted, not reused.
  PoolObject* taken = nullptr;
  // With three objects idle and a count of five, the three are taken first and only two are built.
  for (int i = 0; i < count; ++i) {
    PoolObject* o = NewObject();
    o->next = taken;
    taken = o;
  }
  while (PoolObject* o = taken) {
    taken = o->next;
    o->next = nullptr;
    Recycle(o);
  }
}

void ObjPool::Update(float dt) {
  pending_ += dt;
  if (pending_ > kMaxPending) pending_ = kMaxPending;
  // At most one step runs per call; time beyond it stays pending, up to kMaxPending, for later
  // calls.
  if (pending_ > kStep) {
    pending_ -= kStep;
    // Pointing at the link instead of the object lets the head and later objects be removed the
    // same way.
    PoolObject** link = &active_;
    while (PoolObject* o = *link) {
      if (o->Step(this)) {
        link = &o->next;
        continue;
      }
      *link = o->next;
      o->next = nullptr;
      // Comes after the unlinking, because Recycle reuses the next pointer or deletes the object.
      Recycle(o);
    }
  }
  for (PoolObject* o = active_; o; o = o->next) o->Update(pending_);
}

// When the view is off or nothing is active, outY is left untouched, so the caller sets it
// beforehand.
void ObjPool::DrawDebug(float x, float y, float* outY) const {
  if (!gvO_Show.value || !active_) return;
  EngineDebugText(2, x, y, 0, 0xFFFF00, "Object Pool: %s", name_.Str());
  for (const PoolObject* o = active_; o; o = o->next) {
    y += 10;
    Vector3 m{0, 0, 0};
    if (o->model.HasModel()) o->model.GetPos(m);
    EngineDebugText(2, x + 10, y, 0, 0x00FF00, "Pos:(%.2f,%.2f,%.2f) Model:(%.2f,%.2f,%.2f) Time:%f %s", o->pos.x,
                    o->pos.y, o->pos.z, m.x, m.y, m.z, o->life, o->effect ? "(AbstractData)" : "");
  }
  if (outY) *outY = y + 20;
}
