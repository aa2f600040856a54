// The laser, the ships' basic gun, and the grappling hook, its secondary
// fire. The laser hits at once and records the hit; the beams, sparks,
// sounds and the push on a ship come from the replay of that hit on every
// machine. The hook grabs what the ship aims at and pulls both together.
#include "game/entities/Vehicle/Weaps/Laser.h"

#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/Vehicle/Weaps/WeaponShots.h"
#include "game/filesys/AbstractFile.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/pyinterface/PyFunction.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Weapons/HookCable.h"
#include "game/world/FX/Weapons/LaserBeam.h"
#include "game/world/NetSession.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace weapon_callbacks;
using namespace weapon_shots;

// Fires the laser and runs the hook on the same mounts and ammo. LaserFire settles ray, damage and
// cost away from network clients, and LaserCreate turns the recorded shot into beams, sparks,
// sound and push. The hook works in steps: each HookFire charges ammo, looks for a target if there
// is none and otherwise pulls. Its state lives in the ship, as a target name or a target point in
// the weapon manager, while the playing loop sound tells a running hook from a new one.
GVarString gvLaserHitFile("LaserHitFile", 0, "Models/Weapons/Laser/Hit.M3D", "default hit model for the laser");
GVarString gvLaserShootFile("LaserShootFile", 0, "Models/Weapons/Laser/Shoot.M3D", "default shoot model for the laser");
GVarString gvLaserHookFile("LaserHookFile", 0, "Models/Weapons/Laser/Hook.M3D", "default model for the hook");
GVarFloat gvLaserHitForce("LaserHitForce", 0, 2000000.0f, "The force that have a single laser shoot");
GVarFloat gvLaserRange("LaserRange", 0, 30000.0f, "The maximun range that have the laser");
GVarFloat gvLaserAmmoCost("LaserAmmoCost", 0, 10.0f, "Cost Per hit at laser");
GVarFloat gvLaserTimeDelay("LaserTimeDelay", 0, 0.2f, "Time in seconds between the laser shoots");
GVarInt gvLaserDamage("LaserDamage", 0, 3, "Damage per shoot");
GVarFloat gvLaserDistLimit("LaserDistLimit", 0, 30000.0f * 0.6666667f, "Distance limit shoots");
GVarFloat gvLaserMinSpeed("LaserMinSpeed", 0, 50000.0f, "The minimun Speed of the laser shoots");
GVarString gvLaserRicSound("LaserRicSound", 0, "VulcanRic0", "First Laser puchuing sound name");
GVarFloat gvLaserRicSoundVol("LaserRicSoundVol", 0, 1.0f, "First Laser puchuing sound volume");
GVarFloat gvHookEMITime("HookEMITime", 0, 3.0f, "Time of electromagetic interference of the Hook");
GVarFloat gvHookAccel("HookAccel", 0, 20000.0f, "Acceleration when the hook is plugged at the world.");
// The described range "(0...1)" would clamp the default of 7 to 1 on the
// first read-back of a saved value, so the description states none.

namespace {

constexpr int kShotSlot = 22;
constexpr int kHookLaunchSlot = 23;
constexpr int kHookLoopSlot = cWeaponManager::kHookLoopSlot;
constexpr int kHookPluggedSlot = 25;
constexpr float kBeamFlight = 0.2f;
constexpr float kHookStep = 0.05f;
constexpr float kHookMinCap = 16800;

bool SlotPlays(Car* ship, int n) {
  EntitySound* s = ship->GetSndInterface().GetSound(n);
  return s && s->playing;
}

void CannonSetup(Car* ship) {
  VehicleCannon& cannon = ship->Cannon();
  cannon.status = VehicleCannon::Search;
  cannon.Speed = 0.7504916f;
  cannon.SetAngLimit(0.2443461f);
  cannon.DistLimit = gvLaserDistLimit.value;
}

// --- Laser ------------------------------------------------------------------

bool TryShot(Car* ship) {
  cWeaponManager& weapons = ship->Weapons();
  const float ammo = weapons.GetAmmo(gvLaserIDAmmo.value);
  const bool ok = ammo > gvLaserAmmoCost.value;
  // The delay applies even when the ammo is too low for a shot. The sound starts here above two
  // shots' worth, 20 by default; LaserCreate starts the same slot once the ammo is at or below the
  // cost of one shot.
  if (ammo > 0) {
    weapons.AddFireDelay(gvLaserTimeDelay.value);
    if (ammo > 2 * gvLaserAmmoCost.value) StartSound(ship->GetSndInterface(), ship, kShotSlot);
  }
  return ok;
}

void LaserPress(cAbstractFile* params) {
  if (Car* ship = CallbackReader(params, "LaserPress").Ship()) CannonSetup(ship);
}

void LaserRelease(cAbstractFile* params) {
  if (Car* ship = CallbackReader(params, "LaserRelease").Ship()) ship->Cannon().status = VehicleCannon::Off;
}

void LaserFire(cAbstractFile* params) {
  Car* ship = CallbackReader(params, "LaserFire").Ship();
  if (!ship) return;
  CannonSetup(ship);
  // TryShot stands first so that network clients also get the fire delay and the sound before they
  // leave; the hit, the damage and the ammo are not theirs to decide.
  if (!TryShot(ship) || IsNetClient()) return;
  cWeaponManager& weapons = ship->Weapons();
  const int n = weapons.GetNumWeaps(gvLaserIDWeap.value, true);
  if (n == 0) return;
  Vector3 end;
  Entity* hit = AimRay(ship, Vector3{ship->Cannon().aimX, ship->Cannon().aimY, 0}, gvLaserRange.value, end);
  RecordHit(ship, hit, end, 1);
  if (WithLife* target = AsLife(hit)) {
    TakeLife(target, n * gvLaserDamage.value);
    // Ships are left out here because their push comes with the replay in LaserCreate.
    if (!target->IsType("Car")) LaserPush(ship, target, n);
  }
  float ammo = weapons.GetAmmo(gvLaserIDAmmo.value) - n * gvLaserAmmoCost.value;
  // A rest too small for another shot is cleared: 25 ammo and two lasers give 25 - 20 = 5, stored
  // as 0. The same line catches a negative result, as with 15 ammo and four lasers.
  if (ammo < gvLaserAmmoCost.value) ammo = 0;
  weapons.SetAmmo(gvLaserIDAmmo.value, ammo);
  ship->Control().SetRumble2(1.0f, 0.2f);
}

// The three glowing layers of an impact, each one particle born `delay`
// seconds late.
struct SparkLayer {
  unsigned colorIni, colorEnd;
  float sizeEnd, sizeSpread, sizeLife, life, depth;
};
constexpr SparkLayer kSparkLayers[] = {
    {0x00FFC400, 0xFFFF8000, 200, 50, 0.2f, 0.25f, 75},
    {0x40C48000, 0xFFC48000, 300, 50, 0.25f, 0.4f, 90},
    {0x80C44000, 0xFFC44000, 400, 100, 0.3f, 0.55f, 105},
};

// The impact point is taken by value because NearSide gets it to adjust for a target. Against a
// target the layers also sit at half depth, so the first lies at 37.5 instead of 75.
void ImpactSparks(Car* ship, Vector3 h, WithLife* target, float delay) {
  float size = 1, spread = 1;
  if (target) {
    NearSide(ship, target, 0.1f + 0.3f * RandomFraction(), h);
    spread = 0.5f;
    if (WatchedPlayerCamera(target)) size = 2;
  }
  // The sparks of all shots share one holder, emitted in a frame of their
  // own at the impact.
  cFXParticles* holder = SharedParticleHolder(gvLaserHitFile.Str(), PlayerEye(), 1.0f, -0.01f);
  if (!holder) return;
  Vector3 angles;
  ship->GetCenterAng(angles);
  const Matrix4 frame = FrameAt(angles, h);
  // The holder is shared, so the values of an earlier shot or layer are still in it. Set whatever
  // a layer depends on again, and call ApplyParams before emitting.
  CEngParticles& p = holder->particles;
  for (const SparkLayer& layer : kSparkLayers) {
    p.ColorIni = layer.colorIni;
    p.ColorEnd = layer.colorEnd;
    p.SizeIni = 10 * size;
    p.SizeEnd = (layer.sizeEnd + layer.sizeSpread * RandomFraction()) * size;
    p.SizeLife = layer.sizeLife;
    p.BirthRate = 0;
    p.LifeTime = layer.life + 0.05f * RandomFraction();
    p.InitPosMin = p.InitPosMax = Vector3{0, 0, layer.depth * spread};
    p.InitVelMin = p.InitVelMax = p.InitAccMin = p.InitAccMax = Vector3{0, 0, 0};
    p.ApplyParams();
    p.EmitStaggeredAt(1, true, delay, frame);
  }
}

void LaserCreate(cAbstractFile* params) {
  char name[kNameSize], targetName[kNameSize];
  Vector3 h;
  Car* ship = CallbackReader(params, "LaserCreate").ShotReport(name, h, targetName);
  if (!ship) return;
  cWeaponManager& weapons = ship->Weapons();
  // LaserBeamVelocity may rewrite this time, and the new value serves as the wish for the next
  // mount. What the last mount leaves also delays the sparks, so that they appear as its beam
  // arrives.
  float flight = kBeamFlight;
  int count = 0;
  ObjPool* beams = g_World->GetObjPool(gvLaserShootFile.Str());
  for (int i = 0; i < cWeaponManager::kMounts; ++i) {
    if (!weapons.TestWeaponFlag(gvLaserIDWeap.value, i)) continue;
    Vector3 m, d;
    MountPosition(ship, gvLaserIDAmmo.value, i, m);
    PoolObject* beam = beams->NewObject();
    beam->pos = m;
    beam->ang = DirToAngles(d.Sub(h, m));
    beam->vel = LaserBeamVelocity(m, h, &flight);
    beam->angVel.Set(0, 0, 0);
    beam->life = flight;
    beams->Activate(beam);
    ++count;
    if (cFXLaserBeam* fx = EffectAs<cFXLaserBeam>(beam, beams)) {
      fx->started = true;
      fx->SetShot(m, h, flight);
    }
  }
  // A replayed hit whose target has gone since is shown as a ricochet.
  WithLife* target = *targetName ? AsLife(g_World->FindEntity(targetName)) : nullptr;
  if (FXIsVisible(h, 500, gvLaserDistLimit.value, nullptr, false)) ImpactSparks(ship, h, target, flight);
  if (target) {
    // One or two beams pick sound 0 or 1 at random, three or four pick 2 or 3: for three, 2 * ((3
    // - 1) / 2) = 2. The integer division does the pairing.
    const int k = Random15() % 2 + 2 * ((count - 1) / 2);
    StartSound(target->DamageSounds(), ship, k);
    LaserPush(ship, target, count);
  } else if (SoundSys) {
    SoundSys->PlayAt(gvLaserRicSound.Str(), h, GainToMillibel(gvLaserRicSoundVol.value));
  }
  if (weapons.GetAmmo(gvLaserIDAmmo.value) <= gvLaserAmmoCost.value)
    StartSound(ship->GetSndInterface(), ship, kShotSlot);
}

// --- Hook -------------------------------------------------------------------

void StartHookSounds(Car* ship) {
  SndInterface& sounds = ship->GetSndInterface();
  // The hook fires again every step, so a loop that already plays ends the method; otherwise the
  // launch sound and the rumble would restart each time.
  if (!sounds.GetSound(kHookLoopSlot) || SlotPlays(ship, kHookLoopSlot)) return;
  StartSound(sounds, ship, kHookLoopSlot);
  if (!sounds.GetSound(kHookLaunchSlot)) return;
  StartSound(sounds, ship, kHookLaunchSlot);
  ship->Control().SetRumble2(0.2f, 0.2f);
}

void HookRelease(Car* ship) {
  if (!IsNetClient()) ship->Weapons().SetTargetPoint(nullptr);
}

void HookAim(Car* ship) {
  if (IsNetClient()) return;
  Vector3 angles{0, 0, 0};
  Entity* hit = nullptr;
  ship->AdjustAim(angles, gvHookRange.value, &hit);
  float distance = gvHookRange.value;
  Vector3 end;
  ship->TraceRay(angles.x, angles.y, distance, end, &hit, kShotMask);
  // A hit in the last 100 units of the range counts as a miss. HookPull lets go by the same
  // margin, so change both together.
  if (distance + 100 > gvHookRange.value) HookRelease(ship);
  else if (WithLife* target = AsLife(hit)) ship->Weapons().SetTargetEntity(target->GetName());
  else ship->Weapons().SetTargetPoint(&end);
}

// Whether this machine moves the body: its own entities, its users' ships
// and, on a server or off-line, everything.
bool MovesHere(Entity* e) {
  if (!IsNetEntity(e->GetName())) return true;
  if (e->IsType("Car")) {
    const int user = static_cast<Car*>(e)->GetUserIndex();
    if (user >= 0 && user < World::kPlayers) return true;
  }
  return !IsNetClient() && !e->IsType("Car");
}

void CapSpeed(Obj* body, float cap) {
  Vector3 v;
  body->GetVel(v);
  const float speed = v.Length();
  // Scaling by cap / speed keeps the direction. A body at rest does not get here with the caps
  // HookPull passes, so nothing is divided by zero.
  if (speed > cap) body->SetVel(v.Scale(v, cap / speed));
}

void AddVel(Obj* body, const Vector3& d, float k) {
  Vector3 v, dv;
  body->GetVel(v);
  body->SetVel(v.AddTo(dv.Scale(d, k)));
}

// A cable from every laser mount of the ship: fired along its aim, or
// plugged into its shot target.
void StartHookCables(Car* ship, bool plugged) {
  ObjPool* pool = g_World->GetObjPool(gvLaserHookFile.Str());
  const char* targetName = ship->Weapons().GetTargetName();
  Entity* target = targetName && *targetName ? g_World->FindEntity(targetName) : nullptr;
  for (int i = 0; i < cWeaponManager::kMounts; ++i) {
    if (!ship->Weapons().TestWeaponFlag(gvLaserIDWeap.value, i)) continue;
    PoolObject* cable = pool->NewObject();
    MountPosition(ship, gvLaserIDAmmo.value, i, cable->pos);
    pool->Activate(cable);
    auto* fx = EffectAs<cFXHook>(cable, pool);
    if (!fx) continue;
    if (!plugged) {
      fx->Fire(ship, i);
      continue;
    }
    fx->started = true;
    // The target is null when the hook holds a point of the world and not an entity.
    fx->Plug(ship, target, i);
  }
}

void HookPull(Car* ship) {
  cWeaponManager& weapons = ship->Weapons();
  Vector3 t;
  WithLife* target = nullptr;
  if (const Vector3* point = weapons.GetTargetPoint()) {
    t = *point;
  } else {
    const char* targetName = weapons.GetTargetName();
    // HookFire calls this method when a name or a point is set, so without a point the name must
    // be there. It may still be empty, which ends in a release below.
    CheckText(targetName != nullptr, "HBEntityName");
    Entity* e = *targetName ? g_World->FindEntity(targetName) : nullptr;
    if (e && e->IsType("Car")) {
      Car* hooked = static_cast<Car*>(e);
      // The counter is set anew at each step, not added to, so it stays at its full value while
      // the hook holds. In easy mode a ship without AI gets 0.25 instead of the default 3.
      hooked->EMICounter = IsEasyMode() && !hooked->GetAI() ? 0.25f : gvHookEMITime.value;
    }
    target = AsLife(e);
    if (!target || !target->IsActive()) {
      HookRelease(ship);
      return;
    }
    target->GetCenterPos(t);
  }
  Vector3 c, d;
  ship->GetCenterPos(c);
  d.Sub(t, c);
  const float dist = d.Length();
  if (dist + 100 > gvHookRange.value) {
    HookRelease(ship);
    return;
  }
  // At a distance of 1 or less the vector stays as it is, which avoids dividing by zero when both
  // centres meet.
  if (dist > 1) d.Scale(d, 1 / dist);
  const bool shipMoves = MovesHere(ship);
  Vector3 v;
  ship->GetVel(v);
  // Taken before the pull, so the hook cannot lift the ship above 16800 or above the speed it
  // already had: 5000 gives a cap of 16800, 20000 a cap of 20000.
  const float cap = std::max(v.Length(), kHookMinCap);
  if (shipMoves) ship->Control().SetRumble2(0.15f, 0.4f);
  const float accel = gvHookAccel.value * kHookStep;
  if (!target) {
    if (shipMoves) AddVel(ship, d, accel);
  } else {
    // The lighter body moves more. With a target mass of 3000 and a ship mass of 1000, b is 0.75;
    // from a step of 1000 the ship gains 750 towards the target, and the target gets -250 along d,
    // towards the ship. The momentum changes cancel out.
    const float b = target->Mass / (target->Mass + ship->Mass);
    if (shipMoves) AddVel(ship, d, accel * b);
    if (MovesHere(target)) {
      Vector3 tv;
      target->GetVel(tv);
      const float cap2 = std::max(tv.Length(), kHookMinCap);
      AddVel(target, d, (b - 1) * accel);
      CapSpeed(target, cap2);
    }
  }
  if (shipMoves) CapSpeed(ship, cap);
}

// The ship named first in the stream, or null (a short stream is logged).
Car* HookShip(cAbstractFile* params, const char* native) {
  char name[kNameSize];
  CallbackReader in(params, native);
  in.Name(name);
  return in.Complete() ? ShipOrNull(name) : nullptr;
}

void HookFire(cAbstractFile* params) {
  Car* ship = HookShip(params, "HookFire");
  if (!ship) return;
  cWeaponManager& weapons = ship->Weapons();
  const int n = weapons.GetNumWeaps(gvLaserIDWeap.value, true);
  if (n == 0) return;
  if (!IsNetClient()) {
    float ammo = weapons.GetAmmo(gvLaserIDAmmo.value) - 2 * n;
    // Ammo that falls below one laser shot is set to 1, and the test further down then releases
    // the hook. With two lasers 13 becomes 9, which is stored as 1 at the default cost of 10.
    if (ammo < gvLaserAmmoCost.value) ammo = 1.0f;
    weapons.SetAmmo(gvLaserIDAmmo.value, ammo);
  }
  weapons.AddCMDelay(kHookStep);
  // Must be read before StartHookSounds, which may start the loop that this tests.
  const bool first = !SlotPlays(ship, kHookLoopSlot);
  if (weapons.GetAmmo(gvLaserIDAmmo.value) < gvLaserAmmoCost.value) {
    HookRelease(ship);
    EndHookLoopSound(ship);
    return;
  }
  StartHookSounds(ship);
  if (!weapons.GetTargetName() && !weapons.GetTargetPoint()) {
    HookAim(ship);
    // HookAim does nothing on a network client, so there the target may still be empty. The loose
    // cables are thrown in the first step alone; a target found now is pulled in this same step.
    if (!weapons.GetTargetName() && !weapons.GetTargetPoint()) {
      if (first) StartHookCables(ship, false);
      return;
    }
  }
  HookPull(ship);
}

void HookActivate(cAbstractFile* params) {
  if (Car* ship = HookShip(params, "HookActivate")) HookAim(ship);
}

void HookDeActivate(cAbstractFile* params) {
  if (Car* ship = HookShip(params, "HookDeActivate")) {
    HookRelease(ship);
    EndHookLoopSound(ship);
  }
}

void HookPlugFX(cAbstractFile* params) {
  char name[kNameSize];
  int state = -1;
  if (!(TryReadName(params, name) && TryReadInt(params, state) && AtEnd(params))) {
    LogError("ERROR: HookPlugFX: refused a message of %d bytes\n", params->Size());
    return;
  }
  Car* ship = *name ? ShipOrNull(name) : nullptr;
  if (!ship) return;
  // Sound slot 26 - state when the ship has it (1 plugged, 0 released, 2 the
  // hook's loop); only a plug throws the cables.
  const long long slot = kHookPluggedSlot + 1LL - state;
  // The slot is computed as long long because an extreme state from the message would overflow an
  // int. A state of 30 gives -4 and is skipped, as is a slot above the int range.
  if (slot >= 0 && slot <= std::numeric_limits<int>::max())
    StartSound(ship->GetSndInterface(), ship, static_cast<int>(slot));
  if (state == 1) StartHookCables(ship, true);
}

NativeCallback g_laserCallbacks[] = {
    {"LaserPress", LaserPress},         {"LaserRelease", LaserRelease},     {"LaserFire", LaserFire},
    {"LaserCreate", LaserCreate},       {"HookActivate", HookActivate},     {"HookDeActivate", HookDeActivate},
    {"HookFire", HookFire},             {"HookPlugFX", HookPlugFX},
};

} // namespace

void EndHookLoopSound(Car* ship) {
  EntitySound* s = ship->GetSndInterface().GetSound(kHookLoopSlot);
  // The loop is muted through volume and pitch; the playing flag is not touched here.
  if (s && s->playing) s->volume = s->pitch = 0;
}

// At the default least speed, 6000 units along x in 0.2 seconds would be 30000, so the beam flies
// at 50000 and *flight becomes 0.12. Over 15000 units the speed is 75000 and the time stays.
// *flight must not be zero on entry, as it is a divisor.
Vector3 LaserBeamVelocity(const Vector3& from, const Vector3& to, float* flight) {
  Vector3 d, v;
  d.Sub(to, from);
  v.Scale(d, 1 / *flight);
  const float least = gvLaserMinSpeed.value;
  // The signed test of every component: a beam flying towards negative
  // coordinates counts as slow, however fast, and flies at the least speed.
  if (v.x < least && v.y < least && v.z < least) {
    // Two equal points leave a zero velocity and an unchanged time, as there is no direction to
    // scale.
    const float length = d.Length();
    if (length > 0) {
      v.Scale(d, least / length);
      *flight = length / least;
    }
  }
  return v;
}

void LaserPush(Car* shooter, Entity* target, int n) {
  // The push grows with the number of lasers and shrinks with the mass: two shots on a mass of
  // 1000 give 2000000 / 1000 * 2 = 4000.
  if (WithLife* body = Pushable(target)) PushAway(shooter, body, gvLaserHitForce.value / body->Mass * n);
}

namespace {
// The comma expression makes the call part of initialising a constant, so the function is handed
// to StopHookLoopSound without anyone calling into this code first.
const bool g_hookSoundHooked = (StopHookLoopSound.Set(EndHookLoopSound), true);
} // namespace
