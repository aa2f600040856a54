#pragma once
#include "game/engine3d/OlvexEngModel.h"
#include "game/global/GVar.h"
#include "game/global/HeapString.h"
#include "game/global/Maths3D.h"

struct WorldLineTestTri;
class ObjPool;
struct PoolObject;

extern GVarInt gvO_Show;  // "O_Show"

// The behaviour of a pooled effect object, chosen by its pool's effect type.
class FXController {
public:
  virtual ~FXController() = default;
  // Every frame; t is the time since the pool's last fixed step.
  virtual void Update(PoolObject* object, float t) = 0;
  // Every fixed step; false when the object has died.
  virtual bool Step(PoolObject* object, ObjPool* pool) = 0;
  // Once, right after the factory made the behaviour for the object.
  virtual void Attach(PoolObject* object) = 0;
  // When the object goes back to the idle list; the behaviour stays with it.
  virtual void Release(PoolObject* object) = 0;
};

// A short-lived model instance of a pool: debris, sparks, shots, trails.
struct PoolObject {
  static constexpr float kStep = 0.05f;

  CEngModel model;
  Vector3 pos{0, 0, 0};
  Vector3 ang{0, 0, 0};
  Vector3 vel{0, 0, 0};
  Vector3 angVel{0, 0, 0};
  float life = 0;
  PoolObject* next = nullptr;
  FXController* effect = nullptr;

  bool Step(ObjPool* pool);
  void Update(float t);
  // One fixed step of flight: life, gravity, friction and, for a pool that
  // collides, the map with a bounce or the pool's callback.
  bool DefaultStep(ObjPool* pool);
  // Shows the model where the object will be t seconds after its last step.
  void Move(float t);
};

// A velocity mirrored at a surface of unit normal n with 90 % of its speed.
Vector3 BounceOff(const Vector3& velocity, const Vector3& n);

// Makes the effect of type `id` for the object (deleting one it had);
// true when the id made an effect, which is then attached.
bool CreateFX(unsigned id, PoolObject* object);

// A named pool of recycled effect objects; the name is the model file of
// its objects. Objects that die go to an idle list for reuse, so effects
// started every frame allocate nothing once the pool is warm.
class ObjPool {
public:
  static constexpr float kStep = PoolObject::kStep;
  static constexpr float kMaxPending = 0.1f;
  static constexpr int kIdleLimit = 256;
  using HitCallback = void (*)(PoolObject* object, const WorldLineTestTri& hit);

  ObjPool() = default;
  ~ObjPool();
  ObjPool(const ObjPool&) = delete;
  ObjPool& operator=(const ObjPool&) = delete;

  // Names the pool once; a second name is a fault.
  void SetName(const char* name);
  const char* GetName() const { return name_.Str(); }
  // An object in no list: an idle one as it was, or a new one with its model
  // loaded and its effect made.
  PoolObject* NewObject();
  // Puts an object from NewObject on the active list; one without effect
  // too far from every camera goes straight back.
  void Activate(PoolObject* object);
  PoolObject* GetFirstOrNew() { return active_ ? active_ : NewObject(); }
  bool IsFirstActive(const PoolObject* object) const { return object == active_; }
  // Takes back an object that is in no list.
  void Recycle(PoolObject* object);
  // Sets the effect type and fills the idle list with `count` objects.
  void Preallocate(int count, unsigned typeId);
  // At most one fixed step per frame, then every active object's update.
  void Update(float dt);
  // The overlay of the active objects (with O_Show); the next free line.
  void DrawDebug(float x, float y, float* outY) const;

  PoolObject* FirstActive() const { return active_; }
  PoolObject* FirstIdle() const { return idle_; }
  int IdleCount() const { return idleCount_; }
  float Pending() const { return pending_; }

  float cullDistSq = 1e8f;
  float friction = 1.0f;
  float scale = 1.0f;
  float gravity = 0;
  bool collide = false;
  HitCallback onHit = nullptr;
  int idleLimit = kIdleLimit;
  unsigned typeId = 0;
  ObjPool* nextPool = nullptr;

private:
  void FreeList(PoolObject*& head);
  static void Destroy(PoolObject* object);

  PoolObject* idle_ = nullptr;
  PoolObject* active_ = nullptr;
  int idleCount_ = 0;
  HeapString name_;
  float pending_ = 0;
  bool modelMissing_ = false;
};

// The four vectors that scripts stage for the next dropped debris object;
// weapons write its position (and angular velocity) before they add bees
// to a missile.
struct DebrisTemplate {
  Vector3 pos{0, 0, 0};
  Vector3 ang{0, 0, 0};
  Vector3 vel{0, 0, 0};
  Vector3 angVel{0, 0, 0};
};
DebrisTemplate& Debris();
