/*
 * Gives the vehicle weapons their shared steps for a shot: aim and trace a ray, record what it
 * struck, take life, push the target, spend ammunition and show casings and particles. AimRay
 * yields the struck entity and the end point, in the form that RecordHit puts on the shooter's hit
 * queue. Damage is just a lower Life here; WithLife::UpdateLife later notices the drop and runs
 * the callbacks. The functions keep no state of their own: what lasts lives in the ship, the
 * target, the camera or the world's object pools.
 */
#include "game/entities/Vehicle/Weaps/WeaponShots.h"

#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

namespace weapon_shots {

WithLife* AsLife(Entity* e) { return e && e->IsType("WithLife") ? static_cast<WithLife*>(e) : nullptr; }

void StartSound(SndInterface& sounds, Obj* owner, int n) {
  EntitySound* s = sounds.GetSound(n);
  if (!s) return;
  s->volume = s->vols[0];
  s->pitch = s->pitches[0];
  s->PlayAt(owner);
}

Entity* AimRay(Car* ship, Vector3 angles, float range, Vector3& end, Entity* suggested, float* distance) {
  Entity* hit = suggested;
  ship->AdjustAim(angles, range, &hit);
  float reached = range;
  ship->TraceRay(angles.x, angles.y, reached, end, &hit, kShotMask);
  if (distance) *distance = reached;
  return hit;
}

// Just ships are recorded by name, so a struck walker or object is queued as a bare point and
// isn't told its attacker by this call.
void RecordHit(Car* ship, Entity* hit, const Vector3& end, int n) {
  if (hit && hit->IsType("Car")) ship->HitQueue().AddHitOn(hit->GetName(), n);
  else ship->HitQueue().AddHitAt(end, n);
}

void TakeLife(WithLife* target, int amount) {
  if (target && !target->Invulnerable) target->Life -= amount;
}

void SpendAmmo(Car* ship, int ammo, float cost) {
  const float left = ship->Weapons().GetAmmo(ammo) - cost;
  ship->Weapons().SetAmmo(ammo, left < 0 ? 0 : left);
}

void SpendUpgradeTime(Car* ship, int weapon, float units, int low, int high) {
  cWeaponManager& weapons = ship->Weapons();
  const int level = weapons.GetUpgrade(weapon);
  if (level != low && level != high) return;
  float t = weapons.GetUpgradeTime(weapon) - units;
  // With 0.5 left and 2 units spent, t is -1.5: the upgrade becomes 0, the callback gets the old
  // level and the stored time is 0.
  if (t <= 0) {
    weapons.SetUpgrade(weapon, 0);
    t = 0;
    cPy_Function& restore = gvRestoreUpgradeFunc.value;
    if (restore.IsSet()) {
      restore.AddParamInt(level);
      restore.Execute();
    }
  }
  weapons.SetUpgradeTime(weapon, t);
}

WithLife* Pushable(Entity* target) {
  WithLife* body = AsLife(target);
  return body && !body->IsType("WalkChar") ? body : nullptr;
}

void ForceVelocityToClient(Entity* target) {
  if (target && target->IsType("Car")) static_cast<Car*>(target)->SetForceVel(true);
}

void PushAway(Entity* shooter, Obj* target, float k) {
  Vector3 a, b, d, v;
  target->GetPos(a);
  shooter->GetPos(b);
  d.Sub(a, b);
  const float length = d.Length();
  if (length == 0) return;
  target->GetVel(v);
  // A target 4 away along x with k 20 gets d scaled by 5, so 20 is added to its x velocity
  // whatever the distance.
  target->SetVel(v.AddTo(d.Scale(d, k / length)));
}

FCam* WatchedPlayerCamera(Entity* target) {
  Entity* player = g_World->GetPlayer(0);
  if (!player || player != target) return nullptr;
  CheckText(player->IsType("WithLife"), "UsrEntities[i]->IsType(\"WithLife\")");
  return static_cast<WithLife*>(player)->followCam;
}

void Quake(FCam* camera, float factor, float time) {
  if (!camera) return;
  camera->QuakeFactor = factor;
  camera->QuakeTime = time;
}

PoolObject* KeepShared(ObjPool* pool, const Vector3& at, float life) {
  PoolObject* object = pool->GetFirstOrNew();
  object->pos = at;
  if (object->model.HasModel()) object->model.SetPos(at);
  object->life = life;
  // An object still active from an earlier hit must not be activated a second time; it has just
  // been moved and given new life.
  if (!pool->IsFirstActive(object)) pool->Activate(object);
  return object;
}

Vector3 RandomUnit() {
  const float x = 2 * RandomFraction() - 1;
  const float y = 2 * RandomFraction() - 1;
  const float z = 2 * RandomFraction() - 1;
  Vector3 d{x, y, z};
  if (d.LengthSq() > 0) d.Normalize(d);
  return d;
}

cFXParticles* SharedParticleHolder(const char* poolName, const Vector3& at, float life, float sortBias) {
  ObjPool* pool = g_World->GetObjPool(poolName);
  PoolObject* holder = KeepShared(pool, at, life);
  cFXParticles* fx = EffectAs<cFXParticles>(holder, pool);
  if (fx && !fx->started) {
    fx->started = true;
    fx->follow = false;
    holder->model.SetSortBias(sortBias, 0);
  }
  return fx;
}

Matrix4 FrameAt(const Vector3& angles, const Vector3& point) {
  Matrix4 frame;
  frame.SetIdentity().RotateEuler(angles);
  frame.m[3][0] = point.x;
  frame.m[3][1] = point.y;
  frame.m[3][2] = point.z;
  return frame;
}

void NearSide(Car* ship, WithLife* target, float fraction, Vector3& point) {
  Vector3 c, d;
  ship->GetCenterPos(c);
  d.Sub(c, point);
  if (d.LengthSq() > 0) d.Normalize(d);
  // With a radius of 2 and a fraction of 0.5 the point moves 1 unit; when it lies on the ship's
  // centre, d is zero and it stays.
  point.AddTo(d.Scale(d, fraction * target->GetRadius()));
}

float SettleRotation(float angle, float step) {
  const float a = WrapAngle(angle);
  // A step that would reach or cross 0 ends at 0: with a step of 0.1, 0.3 becomes 0.2, -0.3
  // becomes -0.2 and 0.05 becomes 0.
  if (a + step < 0) return a + step;
  if (a - step > 0) return a - step;
  return 0;
}

void ThrowCasing(Car* ship, const char* poolName, const Vector3& m) {
  ObjPool* pool = g_World->GetObjPool(poolName);
  PoolObject* casing = pool->NewObject();
  Vector3 centre, v, out;
  ship->GetCenterPos(centre);
  ship->GetVel(v);
  casing->pos = m;
  ship->GetCenterAng(casing->ang);
  out.Sub(m, centre);
  casing->vel.Scale(out, 10).AddTo(v.Scale(v, 0.5f));
  const float x = 200 * RandomFraction() - 100;
  const float y = 2000 * RandomFraction();
  const float z = 14 * RandomFraction() - 7;
  casing->vel.AddTo(Vector3{x, y, z});
  // Drawn one per statement, because the order in which call arguments are evaluated is
  // unspecified and could change which axis gets which draw.
  const float ax = 14 * RandomFraction() - 7;
  const float ay = 14 * RandomFraction() - 7;
  const float az = 14 * RandomFraction() - 7;
  casing->angVel.Set(ax, ay, az);
  casing->life = 0.4f;
  pool->Activate(casing);
}

SightCall ReadSight(const char* callback, cAbstractFile* params) {
  using namespace weapon_callbacks;
  char shipName[kNameSize], item[kNameSize];
  CallbackReader in(params, callback);
  in.Name(shipName);
  // The integer is read inside this initializer, so the line must stay between the two names as in
  // the stream.
  SightCall call{nullptr, in.Int(), nullptr, 0, 0};
  in.Name(item);
  if (!in.Complete() || !(call.ship = ShipNamed(shipName, callback))) return call;
  // On this path the ship is set but marks is still null, so callers have to test marks before
  // restyling.
  if (call.player < 0 || call.player >= World::kPlayers) {
    LogError("ERROR: %s: player %d is not 0..3\n", callback, call.player);
    return call;
  }
  const CrosshairView view = FindCrosshairView(call.player, item);
  call.marks = view.marks;
  call.frameTime = view.frameTime;
  call.clock = view.clock;
  return call;
}

} // namespace weapon_shots
