#pragma once
#include "game/entities/Vehicle/WeaponMounts.h"
#include "game/global/Maths3D.h"
#include "game/sound/SoundSystem.h"

class Car;
class Entity;
class FCam;
class Obj;
class ObjPool;
class SndInterface;
class WithLife;
class cFXParticles;
class cAbstractFile;
struct CrosshairMarks;
struct PoolObject;

// What the instant-hit and explosive weapons share: the aimed ray and the
// hit it records, life, ammunition and upgrade time spent, pushes, sounds
// at a point, camera shakes and the one particle holder kept at the eye.
namespace weapon_shots {


WithLife* AsLife(Entity* e);
// Starts a slot with its first stored volume and pitch, placed at the owner.
void StartSound(SndInterface& sounds, Obj* owner, int n);
// The ship's aim corrected within the range (the cannon's target may be
// suggested), then the ray along it: `end` gets the point reached; the
// answer is the entity struck first, or null.
// The distance along the ray goes to `distance` when given.
Entity* AimRay(Car* ship, Vector3 angles, float range, Vector3& end, Entity* suggested = nullptr,
               float* distance = nullptr);
// The hit on the shooter's queue: on the ship struck, else at the point.
void RecordHit(Car* ship, Entity* hit, const Vector3& end, int n);
// Life taken unless the target is invulnerable.
void TakeLife(WithLife* target, int amount);
// The ammo less `cost`, never below 0.
void SpendAmmo(Car* ship, int ammo, float cost);
// While the weapon's upgrade is `low` or `high`, its time drops by `units`;
// at 0 the upgrade ends and RestoreUpgradeFunc hears which level it was.
void SpendUpgradeTime(Car* ship, int weapon, float units, int low, int high);
// Velocity += unit(target - shooter) x k; nothing at distance 0.
void PushAway(Entity* shooter, Obj* target, float k);
// A weapon's push: nothing for an absent target, one without life or a
// walking character.
WithLife* Pushable(Entity* target);
// A blast's push on a ship reaches the client that flies it: the ship's
// next network update forces the new velocity there.
void ForceVelocityToClient(Entity* target);
// Player 0's entity when `target` is it and a follow camera follows it (a
// player entity without life is a broken invariant).
FCam* WatchedPlayerCamera(Entity* target);
void Quake(FCam* camera, float factor, float time);
// The one object of a pool that all hits share (its first active one, or a
// new one), placed at the point with its life refreshed and active.
PoolObject* KeepShared(ObjPool* pool, const Vector3& at, float life);
// The shared particle holder of a pool at the point (the eye keeps it from
// being culled); marked started with the draw-order bias on first use; null
// without a holder effect.
cFXParticles* SharedParticleHolder(const char* poolName, const Vector3& at, float life, float sortBias);
// A direction drawn from three uniform components in [-1, 1], made unit.
Vector3 RandomUnit();
// A frame turned by the angles and placed at the point.
Matrix4 FrameAt(const Vector3& angles, const Vector3& point);
// The named target moved toward the shooter's centre by `fraction` of its
// radius, so that a shot shows on its near side.
void NearSide(Car* ship, WithLife* target, float fraction, Vector3& point);

// A sight's rotation brought back: wrapped into one turn, then toward 0 by
// `step`, stopping there.
float SettleRotation(float angle, float step);
// A spent shell case thrown from the mount M of a ship that a player camera
// follows, from the pool of that name.
void ThrowCasing(Car* ship, const char* poolName, const Vector3& m);
// A sight callback's stream: the ship, the player and the marks of the
// named item (null: nothing to restyle; a short stream, a name of no ship
// and a player outside 0..3 are logged by the callback's name), with the
// HUD's last frame step and clock.
struct SightCall {
  Car* ship;
  int player;
  CrosshairMarks* marks;
  float frameTime;
  float clock;
};
SightCall ReadSight(const char* callback, cAbstractFile* params);

} // namespace weapon_shots
