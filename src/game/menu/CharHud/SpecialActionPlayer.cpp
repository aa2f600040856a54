#include "game/menu/CharHud/SpecialActionPlayer.h"

#include "game/entities/Char/WalkChar.h"
#include "game/global/ForeignGVar.h"
#include "game/global/Log.h"
#include "game/world/World.h"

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
  static const ForeignGVar gvar("FunctionarySpecialActionLow");
  return gvar.Number(0.15f);
}

float GearStdFar() {
  static const ForeignGVar gvar("GearStdFar");
  return gvar.Number(1500);
}

bool BishopAttackOnAlarm() {
  static const ForeignGVar gvar("BishopAttackOnAlarm");
  return gvar.Number(0) != 0;
}
