/*
 * Checks, kills and clock control for characters whose special action kills outright. The world's
 * clock is shared by everything, so slowing it also schedules a watch that renews itself every
 * 0.05 s until the clock is normal again. If the killer goes away first, the watch restores the
 * speed itself.
 */
#include "game/entities/Char/Type/Killer.h"

#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/world/World.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

using namespace char_kinds;

namespace killer_kinds {

namespace {

// The name is the key by which an older watch is found and replaced.
constexpr const char* kSlowMotionWatch = "KillerSlowMotionWatch";
constexpr float kWatchPeriod = 0.05f;

// A fade still running counts as slow whatever the speed reads at that moment.
bool ClockIsSlow(const cTimer& clock) { return clock.GetSpeed() != 1.0f || clock.GetRemainingFadeTime() > 0; }

// Looks after a slowed clock on behalf of the killer that slowed it.
class SlowMotionWatch : public ScheduledCall {
public:
  explicit SlowMotionWatch(Entity* killer) { this->killer.Set(killer); }
  void Run() override {
    cTimer& clock = g_World->Clock();
    // Returning without a new `Watch` ends the chain.
    if (!ClockIsSlow(clock)) return;
    Entity* k = killer.Get();
    if (!k || k->IsQueuedForDeletion()) {
      EndSlowMotion();
      return;
    }
    Watch(k);
  }
  // Deleting by name first keeps a single watch: a second killer that slows the clock takes over
  // from the first.
  static void Watch(Entity* killer) {
    ScheduledFunctions& list = g_World->Scheduled();
    list.DeleteByName(kSlowMotionWatch);
    list.Add(g_World->Clock().GetTime() + kWatchPeriod, new SlowMotionWatch(killer), kSlowMotionWatch);
  }

private:
  EntityLink killer{this};
};

} // namespace

WalkChar* KillerPress(cAbstractFile* params, const char* native) {
  char name[kNameSize];
  if (!ReadName(params, name, native)) return nullptr;
  WalkChar* k = WalkerNamed(name);
  if (!k || k->IsFalling() || BodyPriority(k) != 0 || GetEnergy(k) < 0.9f) return nullptr;
  return k;
}

void ReturnControl(WalkChar* k) { k->Control().SetIgnoreUsrControl(false); }

// The name is read before the killer is tested, so the stream advances even without a killer.
WalkChar* FoundVictim(cAbstractFile* params, WalkChar* killer, const char* native) {
  char name[kNameSize];
  if (!ReadName(params, name, native) || !killer) return nullptr;
  Entity* e = g_World->FindEntity(name);
  return e && e != killer && e->IsType("WalkChar") ? static_cast<WalkChar*>(e) : nullptr;
}

// An invulnerable victim keeps its life, yet still loses its collision and counts in the
// statistics.
void KillAndCount(WalkChar* victim, WalkChar* killer, const char* stat) {
  SaveVarInc(stat, 1);
  SaveVarInc("Stats.Killer", 1);
  victim->HitQueue().SetAttacker(killer->GetName());
  if (!victim->Invulnerable) victim->Life = 0;
  victim->DisableCMask();
  victim->Sphere().SetRadius(0);
  g_World->Alarm().SetLevel(1.0f);
}

void SlowMotion(WalkChar* killer, float speed, float fade) {
  cTimer& clock = g_World->Clock();
  clock.SetSpeed(speed < 0 ? 0 : speed);
  if (fade > 0) {
    clock.SetTargetSpeed(1.0f);
    clock.SetSpeedFadeTime(fade);
  }
  // A call with speed 1 and no fade leaves nothing to watch.
  if (ClockIsSlow(clock)) SlowMotionWatch::Watch(killer);
}

void EndSlowMotion() {
  cTimer& clock = g_World->Clock();
  // The target and the fade time are reset as well, so no earlier fade stays set up.
  clock.SetSpeed(1.0f);
  clock.SetTargetSpeed(1.0f);
  clock.SetSpeedFadeTime(0);
}

bool EventNumber(const char* text, float& value, const char* native) {
  char* end = nullptr;
  // `strtof` sets `errno` on a range error but does not clear it on success, so an old value would
  // reject a good number.
  errno = 0;
  const float v = std::strtof(text, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // "0.5x" stops at the x and is refused, as are "inf" and 1e50; `value` then keeps what it had.
  if (end == text || !end || *end || errno == ERANGE || !std::isfinite(v)) {
    LogError("ERROR: %s: the event name '%s' is no number; ignored\n", native, text);
    return false;
  }
  value = v;
  return true;
}

} // namespace killer_kinds
