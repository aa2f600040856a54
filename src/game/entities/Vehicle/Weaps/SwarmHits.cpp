// The Swarm's explosions and what its missile's callbacks do: bee deaths,
// the hit on the target (and on its own ship when close), damage and death.
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileWeapons.h"
#include "game/entities/Vehicle/Weaps/Swarm.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/filesys/AbstractFile.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Weapons/SwarmExplosions.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <algorithm>

using namespace weapon_callbacks;
using namespace missile_weapons;

namespace {

constexpr float kOwnShipReach = 1000;
constexpr int kBeesPerScaleStep = 22;

float SwarmFraction() { return static_cast<float>(Random15()) / kRandMax; }

// A zero vector comes back unchanged, which avoids dividing by zero; (0, 0, 20) becomes (0, 0, 1).
Vector3 UnitOrSelf(const Vector3& v) {
  const float length = v.Length();
  Vector3 u = v;
  if (length > 0) u.Scale(v, 1 / length);
  return u;
}

// The hit reports carry the missile, its ship and the target.
bool ReadThreeNames(cAbstractFile* params, const char* native, char (&a)[kNameSize], char (&b)[kNameSize],
                    char (&c)[kNameSize]) {
  // All three names are read before the one check at the end, so the buffers may be used only when
  // this returns true.
  CallbackReader in(params, native);
  in.Name(a);
  in.Name(b);
  in.Name(c);
  return in.Complete();
}

// Only shows and sounds the explosion. The ship and target names are read so that the message is
// consumed completely, and damage is left to SwarmServerHit.
void SwarmHit(cAbstractFile* params) {
  char missile[kNameSize], parent[kNameSize], target[kNameSize];
  if (ReadThreeNames(params, "SwarmHit", missile, parent, target)) SwarmExplode(missile);
}

void SwarmServerHit(cAbstractFile* params) {
  char missile[kNameSize], parent[kNameSize], target[kNameSize];
  if (ReadThreeNames(params, "SwarmServerHit", missile, parent, target)) SwarmApplyHit(missile, parent, target);
}

void SwarmBeeDeathHandler(cAbstractFile* params) {
  char name[kNameSize];
  float c[3] = {};
  if (!TryReadName(params, name) || !TryReadFloats(params, c, 3) || !AtEnd(params)) {
    LogError("ERROR: SwarmBeeDeathHandler: refused a message of %d bytes\n", params->Size());
    return;
  }
  const Vector3 p{c[0], c[1], c[2]};
  Missile* missile = MissileNamed(name, "SwarmBeeDeathHandler");
  if (!missile) return;
  if (missile->Life > 0) SwarmBeeExplode(missile, p, true);
  // The collision sphere is kept at half the swarm's top radius, the same rule the launch uses, so
  // a top radius of 500 gives 250.
  missile->Sphere().SetRadius(missile->GetSwarmTopRadius() * 0.5f);
}

void SwarmDeathHandler(cAbstractFile* params) {
  char name[kNameSize];
  CallbackReader in(params, "SwarmDeathHandler");
  in.Name(name);
  if (!in.Complete()) return;
  Missile* missile = MissileNamed(name, "SwarmDeathHandler");
  if (!missile || !missile->IsActive()) return;
  // The missile is made inactive first, so a second death report stops at the check above. The
  // empty names mean no target and no shooter, which leaves the explosion and the hit on a nearby
  // own ship. The bee count is cleared last because the explosion and damage are scaled by it.
  missile->SetActive(false);
  SwarmApplyHit(name, "", "");
  missile->SetSwarmCount(0);
}

void SwarmDamageHandler(cAbstractFile* params) {
  char name[kNameSize], attacker[kNameSize];
  CallbackReader in(params, "SwarmDamageHandler");
  in.Name(name);
  in.Name(attacker);
  const int amount = in.Int();
  if (!in.Complete()) return;
  Missile* missile = MissileNamed(name, "SwarmDamageHandler");
  if (!missile || !missile->IsActive() || missile->GetSwarmNumber() <= 0) return;
  const int bees = missile->GetSwarmNumber();
  const int killed = SwarmBeesKilled(amount, bees);
  if (killed == 0) return;
  // Damage beyond the swarm spends it all and lets the target go.
  if (amount / Divisor(gvSwarmArmor.value, "SwarmArmor") > bees) missile->SetTarget("");
  missile->Hit(killed, 0);
}

NativeCallback g_swarmHitCallbacks[] = {
    {"SwarmHit", SwarmHit},
    {"SwarmServerHit", SwarmServerHit},
    {"SwarmBeeDeathHandler", SwarmBeeDeathHandler},
    {"SwarmDeathHandler", SwarmDeathHandler},
    {"SwarmDamageHandler", SwarmDamageHandler},
};

// The hit's damage and push on the missile's own ship when it is close.
void HitOwnShip(Missile* missile, int bees) {
  Car* own = ShipOrNull(missile->GetParent());
  if (!own) return;
  Vector3 a, b, d;
  own->GetPos(a);
  missile->GetPos(b);
  // Written as a negated "less than" so that a NaN distance also leaves the ship alone.
  if (!(d.Sub(a, b).Length() < kOwnShipReach)) return;
  if (!own->Invulnerable) own->Life -= bees;
  // The minus sign pushes the ship against the missile's flight direction. That direction has unit
  // length here, so the factor 5000 stands in for speed: 10 bees, mass 1000 and force 200 give 11
  // / 1000 * 200 * 5000 = 11000.
  Push(own, UnitOrSelf(missile->GetVelocityVector()),
       -static_cast<float>(bees + 1) / own->Mass * gvSwarmHitForce.value * 5000.0f);
  own->SetForceVel(true);
  own->HitQueue().AddHitOn(own->GetName(), 0);
}

void HitTarget(Missile* missile, int bees, const char* parentParam, const char* targetName) {
  Entity* e = g_World->FindEntity(targetName);
  // The type test must come before the static_cast, which checks nothing itself.
  if (!e || !e->IsType("WithLife")) {
    LogWarning("WARNING AT SWARM : '%s' Looser not exists!\n", targetName);
    return;
  }
  auto* target = static_cast<WithLife*>(e);
  Entity* parent = g_World->FindEntity(missile->GetParent());
  // A missile whose parent has an AI does half damage in easy mode: 10 bees take 22 life instead
  // of 44. The extra one in bees + 1 means that even an empty swarm does some damage.
  const int factor = parent && parent->GetAI() && IsEasyMode() ? 2 : 4;
  if (!target->Invulnerable) target->Life -= factor * (bees + 1);
  // The target's own queue records the hit only when no parent was named; otherwise SwarmApplyHit
  // records it with the shooter.
  if (!*parentParam) target->HitQueue().AddHitOn(targetName, 0);
  // The raw velocity is used, so a faster missile pushes harder. With 10 bees, mass 1000 and force
  // 200 the target gains 2.2 times the missile's velocity.
  Push(target, missile->GetVelocityVector(), static_cast<float>(bees + 1) / target->Mass * gvSwarmHitForce.value);
  if (target->IsType("Car")) static_cast<Car*>(target)->SetForceVel(true);
}

} // namespace

int SwarmBeePasses(float distance) {
  // Each full 15000 of distance removes one pass: 14000 gives 3, 20000 gives 2, and 30000 or more
  // gives 1.
  return std::clamp(3 - static_cast<int>(distance / 15000.0f), 1, 3);
}

float SwarmExplosionScale(int bees, float u) {
  // The division is between integers, so size grows in steps: with u = 1, 21 bees give 0.75 and 22
  // give 1.30.
  return 0.75f * (0.9f + 0.1f * u) + 0.55f * static_cast<float>(bees / kBeesPerScaleStep);
}

int SwarmBeesKilled(int damage, int bees) {
  const int armor = Divisor(gvSwarmArmor.value, "SwarmArmor");
  if (damage < armor || bees <= 0) return 0;
  // The remainder is lost and does not carry over to the next hit: with armor 2 and 10 bees,
  // damage 7 kills 3.
  return std::min(damage / armor, bees);
}

void SwarmBeeExplode(Missile* missile, const Vector3& point, bool withSound) {
  if (!missile) return;
  Vector3 eye{0, 0, 0}, d;
  if (g_World) eye = g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer());
  const float distance = d.Sub(point, eye).Length();
  PoolObject* bee = missile->FirstBee();
  const bool seen = bee && bee->model.HasModel() && bee->model.IsVisible();
  // The first bee stands for the whole swarm in the visibility test. When it is missing or unseen,
  // the death is still shown within 5000 of the camera.
  if (!seen && distance > 5000) return;
  float u = SwarmFraction();
  Vector3 at, offset;
  at.Add(point, offset.Scale(RandomDirection(offset), 10 + 20 * u));
  u = SwarmFraction();
  const float size = 0.18f + 0.14f * u;
  // One draw sets both values, so larger explosions last longer: u = 0 gives 0.18 and 0.65, u = 1
  // gives 0.32 and 0.80.
  const float time = 0.65f + 0.15f * u;
  StartSwarmBeeExplosion(at, Vector3{0, 0, 0}, size, time, SwarmBeePasses(distance));
  if (withSound)
    PlaySoundAt(gvSwarmBeeSound.Str(), point, gvSwarmBeeSoundVol.value, gvSwarmBeeSoundAttIni.value,
                gvSwarmBeeSoundAttEnd.value);
}

// Changes nothing on the missile. Returning it lets SwarmApplyHit go on without a second lookup by
// name.
Missile* SwarmExplode(const char* name) {
  Missile* missile = MissileNamed(name, "SwarmExplode");
  if (!missile) return nullptr;
  Vector3 centre, at, offset;
  missile->GetCenterPos(centre);
  float u = SwarmFraction();
  at.Add(centre, offset.Scale(RandomDirection(offset), 32 + 60 * u));
  u = SwarmFraction();
  StartSwarmExplosion(at, Vector3{0, 0, 0}, SwarmExplosionScale(missile->GetSwarmNumber(), u), 0.9f + 0.1f * u,
                      UnitOrSelf(missile->GetVelocityVector()));
  PlaySoundAt(gvSwarmHitSound.Str(), centre, gvSwarmHitSoundVol.value, gvSwarmHitSoundAttIni.value,
              gvSwarmHitSoundAttEnd.value);
  return missile;
}

void SwarmApplyHit(const char* missileName, const char* parentParam, const char* targetName) {
  Missile* missile = SwarmExplode(missileName);
  if (!missile) return;
  // One bee count, read before any damage is dealt, serves both the own ship and the target.
  const int bees = missile->GetSwarmNumber();
  HitOwnShip(missile, bees);
  if (targetName && *targetName) HitTarget(missile, bees, parentParam ? parentParam : "", targetName);
  // The shooter comes from the message, whereas HitOwnShip asks the missile for its parent. A
  // named target is recorded as a hit on it, and without one the missile's position is recorded
  // instead.
  if (Car* shooter = parentParam && *parentParam ? ShipOrNull(parentParam) : nullptr) {
    if (targetName && *targetName) {
      shooter->HitQueue().AddHitOn(targetName, 0);
    } else {
      Vector3 at;
      missile->GetPos(at);
      shooter->HitQueue().AddHitAt(at, 0);
    }
  }
}
