// The sonic mine: a standing mine that the level's scripts make, shape and
// explode; the program drops it and shows its explosions.
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Countermeasures.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileWeapons.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/filesys/AbstractFile.h"
#include "game/global/Log.h"
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Weapons/SonicXplde.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

using namespace weapon_callbacks;

GVarCallback gvCreateSonicFunc("CreateSonicFunc", 0, "", "Function to be called to create the mine");
GVarCallback gvSetUpSonicFunc("SetUpSonicFunc", 0, "", "Function to be called to set up the mine properties");
GVarInt gvSonicAmmoNeed("SonicAmmoNeed", 0, 0, "Sonic Ammo Need");
GVarInt gvSonicArmor("SonicArmor", 0, 0, "Sonic Armor");
GVarFloat gvSonicRechargeTime("SonicRechargeTime", 0, 0.0f, "Sonic Recharge Time");
GVarFloat gvSonicLifeTime("SonicLifeTime", 0, 0.0f, "Sonic Life Time");
GVarString gvFXSonicXpldeFile("FXSonicXpldeFile", 0, "Models/Weapons/Sonic/Xplde.M3D",
                              "default Xplode model for the Sonic");

namespace {

constexpr int kMembersPerAmmo = 3;
constexpr float kExplosionLife = 2;

bool AlwaysReady(Car*) { return true; }
float SonicStamp() { return gvSonicRechargeTime.value; }

// The bees that the set-up script adds start at the ship, spinning.
void SonicPrepare(Car* ship, Missile*) {
  // Debris() returns a reference to a shared template, so these values stay staged after the
  // function returns.
  DebrisTemplate& staged = Debris();
  ship->GetPos(staged.pos);
  staged.angVel.Set(kFXTwoPi, kFXTwoPi, kFXTwoPi);
}

void SonicFinish(Missile* mine) {
  // The mine's life is its armor setting, so gvSonicArmor must hold its value before the drop.
  // Both handlers are named functions outside this table of native callbacks.
  missile_weapons::SetMissileLife(mine, gvSonicArmor.value);
  mine->OnHitCallback().SetFunc("Sonic.OnServerHit");
  const char* onDeath = "Sonic.OnDeath";
  mine->GetSetString("OnDeath", &onDeath, true);
}

// Everything particular to this mine sits in this record, and SonicFire only passes it to the
// common drop routine. The settings are held by address, so a value changed after start-up can
// still be seen at the drop.
const FieldKind kSonic = {"SonicFire", &gvCreateSonicFunc, &gvSetUpSonicFunc, &gvSonicIDAmmo, &gvSonicAmmoNeed,
                          kMembersPerAmmo, &gvSonicLifeTime, AlwaysReady, SonicStamp, SonicPrepare, SonicFinish};

void SonicFire(cAbstractFile* params) { DropFieldFrom(kSonic, params, "SonicFire"); }

// The point outlives the message that set it, and each accepted SonicXplde message overwrites it.
Vector3& LastExplosion() {
  static Vector3 point{0, 0, 0};
  return point;
}

void SonicXplde(cAbstractFile* params) {
  float c[3] = {};
  // A message must hold exactly three floats: a short one fails the read and a long one fails
  // AtEnd. Both are refused before the stored point changes.
  if (!TryReadFloats(params, c, 3) || !AtEnd(params)) {
    LogError("ERROR: SonicXplde: refused a message of %d bytes\n", params->Size());
    return;
  }
  Vector3& p = LastExplosion();
  p.Set(c[0], c[1], c[2]);
  // The visibility radius is twice the effect radius plus a margin, so a radius of 1000 tests
  // 2500. An unseen explosion still updates the stored point but takes nothing from the pool.
  if (!FXIsVisible(p, 2 * gvFXSonicRadius.value + 500, 0, nullptr, true)) return;
  ObjPool* pool = g_World->GetObjPool(gvFXSonicXpldeFile.Str());
  PoolObject* object = pool->NewObject();
  object->pos = p;
  object->vel.Set(0, 0, 0);
  if (object->model.HasModel()) {
    object->model.SetPos(p);
    object->model.SetSortBias(-50, 0);
  }
  object->life = kExplosionLife;
  pool->Activate(object);
  // The effect is started only when the pooled object really is a cFXSonicXplde; with another kind
  // the object just lives out its time.
  if (auto* fx = EffectAs<cFXSonicXplde>(object, pool)) {
    fx->started = true;
    fx->Start(p.x, p.y, p.z);
  }
}

NativeCallback g_sonicCallbacks[] = {{"SonicFire", SonicFire}, {"SonicXplde", SonicXplde}};

} // namespace
