/*
 * Gives life back over time to player 0 and to one ship chosen by SetShipToRegenerate, but not in
 * network play or split screen. Update polls the player on a timer and compares his life with that
 * of the last look: a change brings the long wait, no change brings a point and the short one. The
 * ship has its own timer in ship_, a pace that shifts with its life, a script callback at a
 * threshold and a HUD bar refreshed on every update.
 */
#include "game/logic/Regeneration.h"

#include "game/entities/Vehicle/Car.h"
#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/world/HudAccess.h"
#include "game/world/World.h"

#include <cmath>

GVarFloat gvRegenerationStartTime("RegenerationStartTime", 0, 3.0f,
                                  "after this time, life\xb4s regeneration starts.(ship)");
GVarFloat gvRegenerationTimeRate("RegenerationTimeRate", 0, 0.1f,
                                 "between RegenerationTimeRate sec, 1 point regenerates.(ship)");
GVarFloat gvRegenerationCharStartTime("RegenerationCharStartTime", 0, 10.0f,
                                      "after this time, life\xb4s regeneration starts.(char)");
GVarFloat gvRegenerationCharTimeRate("RegenerationCharTimeRate", 0, 1.0f,
                                     "between RegenerationTimeRate sec, 1 point regenerates.(char)");
GVarString gvRegenerationItem("RegenerationItem", 0, "RegenerationBar", "Name of the bar item to make the regeneration");
GVarInt gvLifeToLaunchCallback("LifeToLaunchCallback", 0, 30, "Life to launch callback");
GVarCallback gvLifeReachedCallback("LifeReachedCallback", 0, "", "Life reached callback");

namespace {

// Nothing regenerates for the player in hard mode; this is just how long until the mode is looked
// at again.
constexpr float kHardModeWait = 5.0f;

// How far the life stands between the threshold and full life; full when the
// two are the same.
float RegenerationProgress(int life, int maxLife, int threshold) {
  if (maxLife == threshold) return 1.0f;
  // With a threshold of 30 and a full life of 100, a life of 65 gives 0.5. Below the threshold the
  // result is negative, which UpdateShip tests for.
  return static_cast<float>(life - threshold) / static_cast<float>(maxLife - threshold);
}

// The direction is -1 when the life falls below the threshold and 1 when it climbs back to it.
void CallLifeReached(const char* name, int direction) {
  gvLifeReachedCallback.value.AddParamString(name);
  gvLifeReachedCallback.value.AddParamInt(direction);
  gvLifeReachedCallback.value.Execute();
}

} // namespace

// Starting from the standard maximum means that a player with any other life first goes through
// the start wait.
cRegeneration::cRegeneration() : timer_(gvRegenerationTimeRate.value), lastLife_(gvStdMaxLife.value) {}

cRegeneration::~cRegeneration() { delete ship_; }

WithLife* cRegeneration::PlayerWithLife() {
  Entity* player = g_World ? g_World->GetPlayer(0) : nullptr;
  if (!player) return nullptr;
  if (!player->IsType("WithLife")) {
    LogError("ERROR : player 0 '%s' has no life to regenerate\n", player->GetName());
    return nullptr;
  }
  return static_cast<WithLife*>(player);
}

void cRegeneration::Update(float step) {
  if (AppNetFlags() != 0 || gvSplitScreen.value != 0) return;
  if (ship_) UpdateShip(step);
  WithLife* player = PlayerWithLife();
  if (!player || player->Life <= 0) return;
  timer_ -= step;
  if (timer_ > 0) return;
  if (IsHardMode()) {
    timer_ = kHardModeWait;
    return;
  }
  const bool walker = player->IsType("WalkChar");
  const float halve = IsEasyMode() ? 0.5f : 1.0f;
  // Any difference counts, healing as well as damage. By default a walker waits 10 seconds and
  // then gains a point per second; easy mode makes that 5 and half a second.
  unchanged_ = lastLife_ == player->Life;
  if (unchanged_) {
    timer_ = (walker ? gvRegenerationCharTimeRate.value : gvRegenerationTimeRate.value) * halve;
    // A car is topped up only to its MinLife.
    const int cap = player->IsType("Car") ? static_cast<Car*>(player)->MinLife : gvStdMaxLife.value;
    if (player->Life < cap && !player->Invulnerable) ++player->Life;
  } else {
    timer_ = (walker ? gvRegenerationCharStartTime.value : gvRegenerationStartTime.value) * halve;
  }
  // Taken after the point is added, so the gain is not mistaken for a change at the next look.
  lastLife_ = player->Life;
}

void cRegeneration::SetShipToRegenerate(Entity* entity, float startSpeed, float endSpeed) {
  if (!entity || !entity->IsType("WithLife")) return;
  WithLife* body = static_cast<WithLife*>(entity);
  if (body->Life <= 0) return;
  if (!ship_) ship_ = new ScriptedShip;
  // The name is kept instead of the pointer, so UpdateShip looks the ship up afresh each time.
  StrCopy(ship_->name, entity->GetName(), kNameSize);
  // Speeds become seconds per point: 4 points per second give 0.25.
  ship_->startInterval = 1.0f / startSpeed;
  ship_->endInterval = 1.0f / endSpeed;
  ship_->timer = ship_->startInterval;
  ship_->lastLife = body->Life;
}

void cRegeneration::UpdateShip(float step) {
  Entity* entity = *ship_->name && g_World ? g_World->FindEntity(ship_->name) : nullptr;
  if (!entity || !entity->IsType("Car")) return;
  Car* car = static_cast<Car*>(entity);
  const int threshold = gvLifeToLaunchCallback.value;
  if (ship_->startInterval > 0 && ship_->endInterval > 0 && car->Life > 0 && car->Life < car->MaxLife) {
    // With a threshold of 30, going from 35 to 29 reports -1 and from 29 to 30 reports 1.
    if (ship_->lastLife >= threshold && car->Life < threshold) CallLifeReached(ship_->name, -1);
    else if (ship_->lastLife < threshold && car->Life >= threshold) CallLifeReached(ship_->name, 1);
    ship_->lastLife = car->Life;
    ship_->timer -= step;
    // A long step may owe several points. The wait slides from the start to the end interval above
    // the threshold: 0.5 and 0.1 seconds give 0.3 halfway.
    while (ship_->timer <= 0) {
      if (!car->Invulnerable) ++car->Life;
      const float t = RegenerationProgress(car->Life, car->MaxLife, threshold);
      if (t > 1) break;
      const float interval = t < 0 ? ship_->startInterval : (1 - t) * ship_->startInterval + t * ship_->endInterval;
      // An invulnerable ship gains nothing, so its wait is only caught up.
      if (car->Invulnerable) ship_->timer += interval * (std::floor(-ship_->timer / interval) + 1);
      else ship_->timer += interval;
    }
    // The loop can add a point beyond full life before it stops, so the excess is removed here.
    if (car->Life > car->MaxLife && !car->Invulnerable) car->Life = car->MaxLife;
  }
  double value = RegenerationProgress(car->Life, car->MaxLife, threshold);
  HudItemNumber(gvRegenerationItem.Str(), "Value", &value, true);
}
