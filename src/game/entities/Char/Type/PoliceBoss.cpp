/*
 * Makes the policemen around a boss laugh and throws debris from an entity. PoliceBossBrup runs a
 * sphere query around the boss, and LaughStep handles each name it reports, reading the boss from
 * the shared g_boss because the query passes names alone. The link is set just before the query
 * and released right after it.
 */
#include "game/entities/Char/Type/PoliceBoss.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/logic/BaseLogic.h"
#include "game/logic/Police/PoliceBossLogic.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/BossDebris.h"
#include "game/world/World.h"

#include <cstring>

using namespace char_kinds;

GVarFloat gvPoliceBossActionRadius("PoliceBossActionRadius", 0, 1000.0f, "Radius of PoliceBoss fun FX to the polices.");

namespace {

constexpr int kLaughMask = 16; // R

// The boss a query runs for, held weakly.
struct BossQuery {
  EntityLink me{this};
};
BossQuery g_boss;

void LaughStep(cAbstractFile* params) {
  char name[kNameSize];
  if (!ReadName(params, name, "PoliceBossBrup")) return;
  WalkChar* c = WalkerNamed(name);
  Entity* boss = g_boss.me.Get();
  // Just plain policemen with logic laugh, and those whose body action has a priority above 0 are
  // not interrupted.
  if (!c || !boss || std::strcmp(c->GetActiveClassName(), "Police") != 0 || BodyPriority(c) != 0 || !GetCharLogic(c))
    return;
  SetAction(c, "Laugh", false, 1.0f);
  // Selecting the boss ties the laughing policeman to him.
  c->SelectEntity(boss);
}

void PoliceBossAction(cAbstractFile* params) {
  if (WalkChar* boss = ReadActor(params, "PoliceBossAction")) PoliceBossStartAction(boss);
}

void PoliceBossBrup(cAbstractFile* params) {
  WalkChar* boss = ReadActor(params, "PoliceBossBrup");
  if (!boss) return;
  g_boss.me.Set(boss);
  SharedCallback.SetNative(LaughStep);
  g_World->SphereQuery(kLaughMask, boss->GetPosition(), gvPoliceBossActionRadius.value, SharedCallback, true);
  // With the link released, a step that ran outside the query would find no boss and do nothing.
  g_boss.me.Unlink();
}

void FXPoliceBossBrup(cAbstractFile* params) {
  char name[kNameSize], event[kNameSize];
  float scale = 0;
  // The event name is read to get past it to the scale; nothing below uses it.
  if (!ReadName(params, name, "FXPoliceBossBrup") || !ReadName(params, event, "FXPoliceBossBrup") ||
      !ReadFloat(params, scale, "FXPoliceBossBrup"))
    return;
  Entity* e = g_World ? g_World->FindEntity(name) : nullptr;
  // The type test has to come before the cast to WithLife below.
  if (!e || !e->IsType("WithLife")) {
    LogError("ERROR: FXPoliceBossBrup: '%s' is no entity with life; call ignored\n", name);
    return;
  }
  StartBossDebris(static_cast<WithLife*>(e), scale);
}

NativeCallback g_policeBossCallbacks[] = {{"PoliceBossAction", PoliceBossAction},
                                          {"PoliceBossBrup", PoliceBossBrup},
                                          {"FXPoliceBossBrup", FXPoliceBossBrup}};

} // namespace

