#include "game/entities/Vehicle/Weaps/MissileEffects.h"

#include "game/entities/Vehicle/Weaps/Countermeasures.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/world/FX/Weapons/CloudFX.h"
#include "game/world/FX/Weapons/EMIField.h"
#include "game/world/FX/Weapons/FiredEntitySmoke.h"
#include "game/world/FX/Chars/GearMissileFX.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <cstring>

namespace {

struct MissileEffect {
  const char* name;
  const GVarString* pool;
  float extraLife;
  int prewarm; // updates run on the fresh object
};

// An object of the pool with the life, activated; its effect, when it has
// one of the follower family, is started and bound to the missile.
void Start(Missile* missile, const MissileEffect& kind) {
  ObjPool* pool = g_World->GetObjPool(kind.pool->Str());
  PoolObject* object = pool->NewObject();
  missile->GetPos(object->pos);
  object->life = missile->GetLifeTime() + kind.extraLife;
  pool->Activate(object);
  auto* fx = dynamic_cast<cFXFollowEntity*>(object->effect);
  if (!fx) return;
  fx->started = true;
  cFXFollowEntity::SetEntity(fx, missile);
  cFXFollowEntity::Prewarm(fx, object, kind.prewarm);
}

} // namespace

void StartMissileFX(Missile* missile, const char* name) {
  const MissileEffect kinds[] = {
      {"DumbMotor", &gvFXDumbMotorFile, 1.5f, 0},
      {"GearMissile", &gvFXGearMissileFile, 0, 8},
      {"Cloud", &gvCloudFile, 1.5f, 4},
      {"EMI", &gvEMIFile, 0, 0},
  };
  for (const MissileEffect& kind : kinds)
    if (std::strcmp(kind.name, name) == 0) Start(missile, kind);
}
