// The sights of the homing weapons: a new cannon target draws the marks in
// from large and turned; once locked, the weapon's upgrades pulse them.
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"
#include "game/entities/Vehicle/Weaps/WeaponShots.h"
#include "game/global/StrUtil.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

using namespace weapon_shots;

namespace {

constexpr float kLockQuarterTurn = 1.5707964f;
constexpr float kLockEighthTurn = 0.7853982f;

// Per player: the cannon target seen last and the lock value, 1 at a new
// lock and falling below 0 once it is drawn in.
struct LockState {
  char target[weapon_callbacks::kNameSize] = "";
  float value = 0;
};

// The upgrade levels of the active weapon that turn the locked marks or
// make them grow.
struct LockLevels {
  int turning;
  int growing;
};

void LockSight(LockState (&states)[World::kPlayers], const char* callback, cAbstractFile* params, LockLevels levels) {
  const SightCall sight = ReadSight(callback, params);
  if (!sight.marks) return;
  CrosshairMarks& marks = *sight.marks;
  LockState& state = states[sight.player];
  Entity* target = sight.ship->Cannon().target.Get();
  const char* name = target ? target->GetName() : "";
  if (std::strcmp(name, state.target) != 0) {
    StrCopy(state.target, name, sizeof state.target);
    state.value = target ? 1.0f : 0.0f;
  }
  float& lock = state.value;
  if (lock > 0) {
    lock -= 3 * sight.frameTime;
    marks.rotation = lock * kLockQuarterTurn;
    marks.width = marks.height = 50 * lock + 20;
    marks.color = CannonColor(192 - static_cast<int>(192 * lock));
    return;
  }
  lock -= sight.frameTime;
  cWeaponManager& weapons = sight.ship->Weapons();
  const int level = target ? weapons.GetUpgrade(weapons.GetAcWeap()) : 0;
  if (!target || (level != levels.turning && level != levels.growing)) {
    marks.width = marks.height = 20;
    marks.rotation = 0;
    marks.color = CannonColor(0xBF);
    return;
  }
  if (lock <= -0.5f) lock = 0;
  const float w = std::fabs(4 * lock + 1);
  marks.color = CannonColor(255 - static_cast<int>(64 * w));
  const bool turning = level == levels.turning;
  marks.width = marks.height = turning ? 20 : (1 - w) * 7 + 20;
  marks.rotation = turning ? (1 - w) * kLockEighthTurn : 0;
}

LockState g_swarmLocks[World::kPlayers];
LockState g_infernoLocks[World::kPlayers];

// The Swarm's agile upgrade (4) turns its marks, the fast one (3) grows them;
// the Inferno's hydrogen warhead (11) turns, the napalm one (12) grows.
void SwarmFX(cAbstractFile* params) { LockSight(g_swarmLocks, "SwarmFX", params, {4, 3}); }
void InfernoFX(cAbstractFile* params) { LockSight(g_infernoLocks, "InfernoFX", params, {11, 12}); }

NativeCallback g_lockSights[] = {{"SwarmFX", SwarmFX}, {"InfernoFX", InfernoFX}};

} // namespace
