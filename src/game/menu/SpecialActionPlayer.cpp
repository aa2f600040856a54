/*
 * Finds the walking character that player 0 drives and reads three tuning variables registered
 * elsewhere. Each reader looks its variable up by name on its first call, keeps the pointer in a
 * function static and passes it to one helper that turns it into a float, so later changes of the
 * value are still seen.
 */
#include "game/menu/SpecialActionPlayer.h"

#include "game/entities/WalkChar.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/world/World.h"

namespace {

// The value of a number GVar registered elsewhere (all are registered before
// the game starts, so the caller looks it up once).
float ForeignGVarNumber(const GVar* cached, float fallback) {
  if (!cached) return fallback;
  if (cached->kind == GVK_FLOAT) return static_cast<const GVarFloat*>(cached)->value;
  if (cached->kind == GVK_INT) return static_cast<float>(static_cast<const GVarInt*>(cached)->value);
  return fallback;
}

} // namespace

WalkChar* SpecialActionCharacter() {
  Entity* user = g_World ? g_World->GetPlayer(0) : nullptr;
  if (!user) return nullptr;
  if (!user->IsType("WithLife")) {
    LogError("ERROR: SpecialAction: player 0 drives '%s', which has no life\n", user->GetName());
    return nullptr;
  }
  return user->IsType("WalkChar") ? static_cast<WalkChar*>(user) : nullptr;
}

float FunctionarySpecialActionLow() {
  // The search runs once and a null result is kept too, so a first call before registration pins
  // the fallback for the whole run.
  static const GVar* gvar = FindGVar("FunctionarySpecialActionLow");
  return ForeignGVarNumber(gvar, 0.15f);
}

float GearStdFar() {
  static const GVar* gvar = FindGVar("GearStdFar");
  return ForeignGVarNumber(gvar, 1500);
}

bool BishopAttackOnAlarm() {
  static const GVar* gvar = FindGVar("BishopAttackOnAlarm");
  return ForeignGVarNumber(gvar, 0) != 0;
}
