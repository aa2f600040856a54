#pragma once
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/FX/Elements/ElementParts.h"
#include "game/world/FX/Frame/FXShared.h"

class WithLife;

// What the cut-scene effects share: the scene entity they dress and its
// checks, the first steps of every update (the entity check, the pooled model
// placed at the scene entity with the class's sort bias), entities found by
// name and kept, map anchors, and the particle shorthand of their emissions.
class cFXSceneBase : public FXBase {
public:
  explicit cFXSceneBase(float sortBias) : sortBias_(sortBias) {}

  // The scene entity: a life-bearing entity with a loaded model. Another is
  // refused with a logged error and the scene draws nothing (false).
  virtual bool SetEntity(Entity* entity);
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }

  EntityLink scene{this};

protected:
  // Binds the handle as FXBase does and also wants at least `slots`
  // particles in the system.
  bool BindSlots(PoolObject* object, CEngParticles& handle, const char* node, int slots);
  // The scene entity while it is active and not queued for deletion;
  // otherwise the object's life ends and the answer is null.
  WithLife* SceneEntity(PoolObject* object);
  // The pooled model at the scene entity's model, with the class's bias.
  void PlaceAtScene(PoolObject* object, WithLife* entity);
  // The entity of that name, looked up while the link is empty and kept
  // while it is active and not queued for deletion.
  Obj* FindNamed(EntityLink& link, const char* name);

  float sortBias_;

  // Shorthands of the scene effects (members, so that they shadow the
  // helpers of other effect files).
  static float F() { return RandomFraction(); }
  static float Between(float p, float q) { return element_fx::Between(p, q); }
  static Vector3 Dir() { return element_fx::Dir(); }
  static Vector3 Sum(const Vector3& a, const Vector3& b) { return element_fx::Sum(a, b); }
  static Vector3 Diff(const Vector3& a, const Vector3& b) { return element_fx::Diff(a, b); }
  static Vector3 Scaled(const Vector3& v, float k) { return element_fx::Scaled(v, k); }
  static Vector3 Plus(const Vector3& a, const Vector3& d, float k) { return element_fx::Plus(a, d, k); }
  static Vector3 Turned(const Vector3& v, const Vector3& angles) { return element_fx::Turned(v, angles); }
};

// A map dummy a scene is anchored at. Without the dummy the scene's own
// model position stands in (one warning per dummy name).
struct SceneAnchor {
  void Find(const char* dummy);
  Vector3 Get(const PoolObject* object) const;

  Vector3 point{0, 0, 0};
  bool found = false;
};

// One particle of a scene effect: position, velocity and acceleration go
// into both ends of their ranges, the rotation into both ends, a single
// sprite into both ends.
struct SceneShot {
  Vector3 pos{0, 0, 0}, vel{0, 0, 0}, acc{0, 0, 0};
  float sizeIni = 1, sizeEnd = 1, sizeLife = 1, life = 1, rot = 0, rotVar = 0;
  int spriteIni = 1, spriteEnd = 1;
  // The position is in the system's own frame; otherwise it is a world point.
  bool ownFrame = false;
};
// Emits the shot: the parameters applied, the ramp table set (with the ramp
// switched on unless `tableOnly`), then one particle, after `delay` when it
// is above 0.
void SceneEmit(CEngParticles& p, const SceneShot& shot, const unsigned* ramp, float delay, bool reuse = false,
               bool tableOnly = false);
// One of a pair of ramps: the first on an even draw, the second on an odd one.
const unsigned* RampOfPair(const unsigned (*pair)[9]);
// Ends and emits a puff of smoke or dust: a random turn spreading by plus or
// minus `spread`, one of the two puff sprites, one of the ramp pair, and a
// random delay below `maxDelay`, drawn in that order.
void SceneEmitPuff(CEngParticles& p, SceneShot& s, float spread, const unsigned (*ramps)[9], float maxDelay);
// A random angle, and a spread of plus or minus x.
inline float RandomAngle() { return RandomFraction() * kFXTwoPi; }
inline float Spread(float x) { return RandomFraction() * 2 * x - x; }
// The dust ramp pair of the scenes that raise dust.
inline constexpr unsigned kSceneDustRamps[2][9] = {
    {0xFF000000, 0xBE404040, 0xA0696969, 0xA0696969, 0xA0696969, 0xBE555555, 0xDC303030, 0xFF000000, 0xFF000000},
    {0xFF000000, 0xBE363636, 0xA05F5F5F, 0xA05F5F5F, 0xA05F5F5F, 0xBE4B4B4B, 0xDC262626, 0xFF000000, 0xFF000000},
};
