// The Inferno's explosion: its look, shake and sound where it can be seen,
// and on the server the damage and push of everything in sight of the
// centre, with the hydrogen and napalm warheads.
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/Vehicle/Weaps/Inferno.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileWeapons.h"
#include "game/entities/Vehicle/Weaps/WeaponShots.h"
#include "game/global/Log.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Weapons/InfernoExplosionFX.h"
#include "game/world/HudAccess.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace weapon_callbacks;
using namespace missile_weapons;

// Turns hit, damage and death reports of an Inferno missile into its explosion. InfernoHit only
// shows it, while InfernoServerHit and InfernoMissileDeath go through InfernoServerExplosion,
// which shows it and then, unless on a net client, deals the damage. For that it fills the one
// shared Blast and runs a sphere query, whose callback InfernoXplosionCall gets just an entity's
// name and reads the rest from the Blast. The radius comes from the missile's bees, so they must
// still be counted when the explosion starts.
GVarString gvInfernoHitSound("InfernoHitSound", 0, "InfernoBoom", "Inferno Hit sound name");
GVarFloat gvInfernoHitSoundVol("InfernoHitSoundVol", 0, 1.0f, "Inferno Hit sound volume");
GVarFloat gvInfernoHitSoundAttIniRadius("InfernoHitSoundAttIniRadius", 0, 0.8f,
                                        "Inferno Hit sound attenuation ini (times the radius)");
GVarFloat gvInfernoHitSoundAttEndRadius("InfernoHitSoundAttEndRadius", 0, 1.8f,
                                        "Inferno Hit sound attenuation end (times the radius)");
GVarFloat gvInfernoMinDamage("InfernoMinDamage", 0, 5.0f, "Inferno minimum damage");
GVarFloat gvInfernoMaxDamage("InfernoMaxDamage", 0, 225.0f, "Inferno maximum damage");
GVarFloat gvInfernoUpgFireTime("InfernoUpgFireTime", 0, 20.0f, "Inferno napalm burning time");
GVarFloat gvInfernoUpgFireFactor("InfernoUpgFireFactor", 0, 4.0f, "Inferno napalm burning step divisor");
GVarFloat gvInfernoInvUpgExtraDamage("InfernoInvUpgExtraDamage", 0, 0.9f, "Inferno hydrogen full damage fall-off");
GVarFloat gvFXInfernoExplosionMaxDist("FXInfernoExplosionMaxDist", 0, 400000.0f, "Inferno explosion visibility");

namespace {

// Compared with the missile's variant; 0 is the uranium warhead, which has no special case in the
// damage.
constexpr int kHydrogen = 1, kNapalm = 2;
constexpr float kQuake = 0.05480334f;

// What the damage query's callback reads of the explosion under way.
struct Blast {
  Vector3 centre{0, 0, 0};
  float radius = 1;
  int variant = 0;
  EntityLink shooter{this};
};
// One Blast serves every explosion, so its contents count only for the query that
// InfernoServerExplosion starts right after filling it.
Blast& CurrentBlast() {
  static Blast blast;
  return blast;
}

void InfernoXplosionCall(cAbstractFile* params) {
  char name[kNameSize];
  CallbackReader in(params, "InfernoXplosionCall");
  in.Name(name);
  if (!in.Complete()) return;
  Entity* e = g_World ? g_World->FindEntity(name) : nullptr;
  if (!e || !e->IsType("WithLife")) return;
  auto* body = static_cast<WithLife*>(e);
  const Blast& blast = CurrentBlast();
  // Kept to tell below whether this explosion really took life.
  const int old = body->Life;
  Vector3 at, dir;
  body->GetPos(at);
  dir.Sub(at, blast.centre);
  float g = dir.Length();
  // A body at the very centre has no direction to be pushed in, and dividing by its distance could
  // divide by zero, so it gets a random direction and a distance of 1.
  if (g < 1) {
    RandomDirection(dir);
    dir.Normalize(dir);
    g = 1;
  } else {
    dir.Scale(dir, 1 / g);
  }
  // Taking off the body's radius measures to its surface, so a large body is hurt more than a
  // small one at the same distance. The result can be negative; InfernoFalloff raises it to 1.
  const float s = InfernoFalloff(g - body->GetRadius(), blast.radius, blast.variant == kHydrogen);
  if (!body->Invulnerable)
    body->Life -= static_cast<int>((gvInfernoMaxDamage.value - gvInfernoMinDamage.value) * s);
  auto* shooter = static_cast<Car*>(blast.shooter.Get());
  // An invulnerable body, or a loss that the cast cut to 0, leaves Life unchanged and so earns the
  // shooter no hit.
  if (shooter && (body->IsType("WalkChar") || body->IsType("Car")) && body->Life < old)
    shooter->HitQueue().AddHitOn(name, 0);
  // Dividing by the mass makes a body of twice the mass take half the push.
  if (!body->IsType("WalkChar")) Push(body, dir, s * (gvInfernoHitForce.value / body->Mass * 1000));
  weapon_shots::ForceVelocityToClient(body);
  if (blast.variant == kNapalm && body->Life > 0) {
    // The divisor falls back to 1 when the setting is zero or negative. With the default 4, s = 1
    // gives a delay of 0.1 / 4 = 0.025 and s = 0 gives 1.1 / 4 = 0.275, so fire works faster near
    // the centre.
    const float factor = gvInfernoUpgFireFactor.value > 0 ? gvInfernoUpgFireFactor.value : 1;
    body->FireAtenuationFactor = 0;
    body->FireDelayTime = (1 - s + 0.1f) / factor;
    body->FireRemainTime = gvInfernoUpgFireTime.value;
    body->SetPyromaniac(shooter);
  }
}

// A hit report: the missile, then its ship and the target, unused here.
bool ReadHit(cAbstractFile* params, const char* native, char (&missile)[kNameSize]) {
  // The two other names share one buffer, but both must be read to consume the whole report before
  // Complete is asked.
  char other[kNameSize];
  CallbackReader in(params, native);
  in.Name(missile);
  in.Name(other);
  in.Name(other);
  return in.Complete();
}

void InfernoHit(cAbstractFile* params) {
  char missile[kNameSize];
  if (ReadHit(params, "InfernoHit", missile)) ShowInfernoExplosion(missile);
}

void InfernoServerHit(cAbstractFile* params) {
  char missile[kNameSize];
  if (ReadHit(params, "InfernoServerHit", missile)) InfernoServerExplosion(missile);
}

void InfernoMissileDeath(cAbstractFile* params) {
  char name[kNameSize];
  CallbackReader in(params, "InfernoMissileDeath");
  in.Name(name);
  if (!in.Complete()) return;
  Missile* missile = MissileNamed(name, "InfernoMissileDeath");
  if (!missile || !missile->IsActive()) return;
  // Cleared before the explosion, so a further death report for this missile stops at the IsActive
  // test above.
  missile->SetActive(false);
  InfernoServerExplosion(name);
  // Must follow the explosion, which takes its radius and look from the number of bees.
  missile->SetSwarmCount(0);
}

void InfernoMissileDamage(cAbstractFile* params) {
  char name[kNameSize], attacker[kNameSize];
  CallbackReader in(params, "InfernoMissileDamage");
  in.Name(name);
  in.Name(attacker);
  const int damage = in.Int();
  if (!in.Complete()) return;
  Missile* missile = MissileNamed(name, "InfernoMissileDamage");
  const int armor = Divisor(gvInfernoArmor.value, "InfernoArmor");
  // Damage below the armour is dropped, not saved up for the next hit. With an armour of 10,
  // damage 35 takes 3 bees, or 2 if only 2 are left.
  if (!missile || !missile->IsActive() || missile->GetSwarmNumber() <= 0 || damage < armor) return;
  missile->Hit(std::min(missile->GetSwarmNumber(), damage / armor), 0);
}

NativeCallback g_infernoHitCallbacks[] = {
    {"InfernoXplosionCall", InfernoXplosionCall}, {"InfernoHit", InfernoHit},
    {"InfernoServerHit", InfernoServerHit},       {"InfernoMissileDeath", InfernoMissileDeath},
    {"InfernoMissileDamage", InfernoMissileDamage},
};

const char* VariantName(int variant) {
  switch (variant) {
  // Each text ends its own line, so the log format adds no newline.
  case 0: return "Misil Inferno Uranio\n";
  case kHydrogen: return "Misil Inferno Hidrogeno\n";
  case kNapalm: return "Misil Inferno Napalm\n";
  default: return "Misil Inferno Desconocido\n";
  }
}

// The view that shows player i's fade: player 0's outside split screen,
// else the one whose camera is the entity's camera; -1 for none.
int FadeView(int player, Obj* body) {
  if (!gvSplitScreen.value) return player == 0 ? 0 : -1;
  // Without a camera the name is empty, and the test in the loop then keeps it from matching a
  // view.
  const char* camera = body->followCam ? body->followCam->GetName() : "";
  for (int i = 0; i < World::kPlayers; ++i)
    if (*camera && std::strcmp(g_World->GetCamName(i), camera) == 0) return i;
  return -1;
}

void ShakePlayer(int player, const Vector3& centre, float r) {
  Entity* e = g_World->GetPlayer(player);
  if (!e || !e->IsType("WithLife")) return;
  auto* body = static_cast<WithLife*>(e);
  if (!body->followCam) return;
  Vector3 at, d;
  body->GetPos(at);
  // A player hidden from the centre by the world gets neither fade nor quake.
  if (WorldLineTest(&centre, &at, nullptr, nullptr)) return;
  // q is at least 1, so once q > r has returned, r is at least 1 too and can divide.
  const float q = std::max(1.0f, std::max(1.0f, d.Sub(at, centre).Length()) - body->GetRadius());
  if (q > r) return;
  // The same curve as InfernoFalloff without hydrogen: r = 1000 and q = 500 give k = 0.5 and s =
  // 0.25 * 1.5 = 0.375.
  const float k = (r - q) / r, s = k * k * (2 - k);
  const int view = FadeView(player, body);
  if (view >= 0) {
    // As s stays within 0 and 1, alpha stays within 192 and 255 and fits the top byte; s = 0.375
    // gives 215.
    const unsigned alpha = 192 + static_cast<unsigned>(63 * s);
    FadePlayerView(view, alpha << 24 | 0xFFBE3Cu, 0x00FFFFFFu, s * gvInfernoLifeTime.value * 0.5f);
  }
  // Set even when FadeView found no view, since the quake belongs to the body's own camera.
  body->followCam->QuakeFactor = s * kQuake;
  body->followCam->QuakeTime = s * gvInfernoLifeTime.value * 0.25f;
}

} // namespace

// Linear in the bees: at 100 per bee and a minimum of 200, 4 bees reach 600, and each one shot
// down costs 100.
float InfernoRadius(int bees) { return static_cast<float>(bees) * gvInfernoRangeBay.value + gvInfernoRangeMin.value; }

float InfernoFalloff(float g, float r, bool hydrogen) {
  // Written as a negation so that a NaN radius also ends here, before the division.
  if (!(r > 0)) return 0;
  float k = std::clamp((r - std::max(1.0f, g)) / r, 0.0f, 1.0f);
  if (hydrogen) {
    const float full = gvInfernoInvUpgExtraDamage.value;
    // With full = 0.9 and r = 1000, anything nearer than 100 gets 1, and g = 550 is raised from k
    // = 0.45 to 0.5. A setting of zero or less gives full damage at every distance.
    k = k > full || !(full > 0) ? 1 : k / full;
  }
  return k * k * (2 - k);
}

void ShowInfernoExplosion(const char* name) {
  Missile* missile = MissileNamed(name, "ShowInfernoExplosion");
  if (!missile) return;
  Vector3 centre;
  missile->GetPos(centre);
  const int bees = missile->GetSwarmNumber();
  LogDetail("%s", VariantName(missile->GetVariant()));
  const float r = InfernoRadius(bees);
  // Leaving here skips the shake and the sound as well as the effect.
  if (!FXIsVisible(centre, r, gvFXInfernoExplosionMaxDist.value, nullptr, true)) return;
  ObjPool* pool = g_World->GetObjPool(gvInfernoExplosionFile.Str());
  PoolObject* object = pool->NewObject();
  object->pos = centre;
  object->vel.Set(0, 0, 0);
  object->life = gvFXInfernoExplosionTime.value;
  if (object->model.HasModel()) object->model.SetPos(centre);
  pool->Activate(object);
  if (auto* fx = EffectAs<cFXInfernoExplosion>(object, pool)) {
    fx->started = true;
    fx->Start(centre, r, bees, 0);
  }
  ShakePlayer(0, centre, r);
  if (gvSplitScreen.value) ShakePlayer(1, centre, r);
  // Both sound distances grow with the explosion: by default r = 1000 gives 800 and 1800.
  PlaySoundAt(gvInfernoHitSound.Str(), centre, gvInfernoHitSoundVol.value, r * gvInfernoHitSoundAttIniRadius.value,
              r * gvInfernoHitSoundAttEndRadius.value);
}

void InfernoServerExplosion(const char* name) {
  ShowInfernoExplosion(name);
  Missile* missile = MissileNamed(name, "InfernoServerExplosion");
  // The look above is also shown on a net client, but life is changed only where the game is not
  // one.
  if (!missile || IsNetClient()) return;
  Blast& blast = CurrentBlast();
  missile->GetPos(blast.centre);
  blast.radius = InfernoRadius(missile->GetSwarmNumber());
  blast.variant = missile->GetVariant();
  blast.shooter.Set(ShipOrNull(missile->GetParent()));
  // The query finds its callback by this name, so it must match the entry in
  // g_infernoHitCallbacks.
  cPy_Function callback;
  callback.SetFunc("!InfernoXplosionCall");
  g_World->SphereQuery(CMASK_LIFE, blast.centre, blast.radius, callback, false);
  // The Blast is static and outlives the explosion, so the link to the ship is dropped once the
  // query is done.
  blast.shooter.Unlink();
}
