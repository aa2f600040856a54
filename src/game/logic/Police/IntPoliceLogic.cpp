/*
 * Coordinates the indoor police: sentinels that watch and accuse, Gears that attack, and small
 * officers that can be turned into Gears. Update gathers time into fixed steps, and each Step
 * plays the alarm voices, ticks the sentinels and then the Gears, and refreshes the shared facts:
 * who is watching, whether a sentinel sees the player, how many Gears are attacking. The order
 * methods rely on those facts to limit how many units respond, so between steps they work with the
 * last step's values. At program start the code also hooks itself into the alarm, which can then
 * send these units after the player.
 */
#include "game/logic/Police/IntPoliceLogic.h"

#include "game/ai/Char/AIChar.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Char/WalkChar.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/AbstractFile.h"
#include "game/filesys/CallParams.h"
#include "game/global/Log.h"
#include "game/logic/Chars/BishopLogic.h"
#include "game/logic/Chars/GenCharLogic.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Police/GearLogic.h"
#include "game/logic/Police/PoliceReadings.h"
#include "game/logic/Police/SentinelLogic.h"
#include "game/sound/Ambient/VoiceLines.h"
#include "game/world/AlarmStatus.h"
#include "game/world/NamedEntityList.h"

#include <cmath>


GVarCallback gvCreateGear("CreateGear", 0, "", "Creates a Gear: called with its name and position x, y, z.");
GVarCallback gvCreatePolice("CreatePolice", 0, "",
                            "Creates a small police officer: called with its name and position x, y, z.");
// The roll must stay under the value: with 50, a roll of 0.3 gives 30.7 and starts a fight, while
// 0.6 gives 60.4 and does not. Values of 0 and 1 never start one.
GVarInt gvPoliceLogicBelligerant("PoliceLogicBelligerant", 0, 0,
                                 "Chance of staged police fights per half second: (value - 1) / 99.");
GVarInt gvGear2PoliceAlways("Gear2PoliceAlways", 0, 1,
                            "0: a Gear turns back into a police officer only while the alarm is off.");

namespace {

constexpr float kBishopReach = 3000.0f;
// Stands for no member found, so that a distance comparison is lost to any real candidate.
constexpr float kNoGear = 1e30f;

// Null when the member runs another kind of logic, so callers test the result before use.
cSentinelLogic* SentinelLogicOf(Entity* member) { return dynamic_cast<cSentinelLogic*>(GetCharLogic(member)); }
cGearLogic* GearLogicOf(Entity* member) { return dynamic_cast<cGearLogic*>(GetCharLogic(member)); }

// Accepts null as not attacking; the callers pass lookup results straight in.
bool GearAttacking(cGearLogic* gear) {
  return gear && (gear->GetState() == GEAR_CHASE || gear->GetState() == GEAR_ATTACK);
}

Entity* NearestOf(const char* group, const Vector3& point, const Entity* excluded, float* distance) {
  NamedEntityList* list = PoliceGroup(group);
  Entity* nearest = list ? list->GetNearest(point, excluded, distance) : nullptr;
  // Overwrites the distance on failure, so callers may compare it without checking the entity.
  if (!nearest && distance) *distance = kNoGear;
  return nearest;
}

// The first and the last member of the group that pass the test; false
// unless there are two different ones.
template <class Test> bool FirstAndLast(const char* group, Test test, Entity*& first, Entity*& last) {
  // If A, B and C are listed and only A and C pass, the result is A and C. A single match fills
  // both outputs but returns false.
  first = last = nullptr;
  NamedEntityList* list = PoliceGroup(group);
  for (Entity* m = list ? list->GetFirst() : nullptr; m; m = m->GetNextInList()) {
    if (!test(m)) continue;
    if (!first) first = m;
    last = m;
  }
  return first && last && first != last;
}

// The sentinel or Police2GearEnd parameters: the entity's name first.
void ReadEventName(cAbstractFile* params, char* name, int size) {
  CallParams in(params, "OnSentinelDeath");
  in.Name(name, size);
  in.Complete();
}

NativeCallback g_police2GearEnd{"Police2GearEnd", cIntPoliceLogic::Police2GearEnd};

} // namespace

// Null before a world exists or when it gives no such list, which is why each user tests the
// result.
NamedEntityList* PoliceGroup(const char* name) { return g_World ? g_World->GetEntityList(name) : nullptr; }

bool police_readings::MapLineClear(const Vector3& from, const Vector3& to) {
  Vector3 hit;
  // Clear means that the world test reports no hit; the hit point itself is not used.
  return !WorldLineTest(&from, &to, &hit, nullptr);
}

cIntPoliceLogic::cIntPoliceLogic() {
  gvCreateGear.value.SetFunc("");
  gvCreatePolice.value.SetFunc("");
  // Staged fights start switched off until something raises the value.
  gvPoliceLogicBelligerant.value = 0;
}

void cIntPoliceLogic::Bind(World& world) {
  if (NamedEntityList* sentinels = world.CreateEntityList("Sentinel")) {
    sentinels->SetLocalLogicCreator(CreateSentinelLogic);
    sentinels->OnDeath.SetNative(OnSentinelDeath);
  }
  if (NamedEntityList* gears = world.CreateEntityList("Gear")) gears->SetLocalLogicCreator(CreateGearLogic);
}

void cIntPoliceLogic::Update(float dt) {
  stepTimer_ += dt;
  if (stepTimer_ <= kStep) return;
  // The excess is dropped and at most one step runs per call, so a long frame does not cause a
  // burst of steps.
  stepTimer_ = 0;
  Step();
  if (!police_readings::AlarmOn() && float(gvPoliceLogicBelligerant.value) > 1.0f + 99.0f * RandomUnit()) StagedFight();
}

void cIntPoliceLogic::Step() {
  // Must be cleared before the units are stepped, since attacking Gears raise it again during
  // their update.
  alarmDemand = -1;
  alarmOn_ = police_readings::AlarmOn();
  Entity* player = police_readings::Player0();
  player_.Set(player);
  // Without a player the previous alarm state is left as it was, so an alarm that ends meanwhile
  // is still noticed when a player is back.
  if (!player) return;
  PlayAlarmVoices(player);
  StepSentinels();
  StepGears();
  // Saved last, because PlayAlarmVoices compares it with the current value to detect the end of
  // the alarm.
  prevAlarmOn_ = alarmOn_;
  prevPlayer_.Set(player);
}

void cIntPoliceLogic::PlayAlarmVoices(Entity* player) {
  const Vector3& at = player->GetPosition();
  if (alarmOn_) {
    // Passes only for rolls above 7/9: 0.8 gives 0.1 and speaks, 0.7 gives -0.35 and stays silent.
    if (4.5f * RandomUnit() - 3.5f > 0)
      if (Entity* gear = NearestOf("Gear", at, nullptr, nullptr))
        PlayVoiceStream(gear->GetName(), "Chase", nullptr, true);
    abortVoicePending_ = false;
  } else if (prevAlarmOn_) {
    // The line stays pending until a voice really starts, so it is tried again each step; a new
    // alarm cancels it.
    abortVoicePending_ = true;
  }
  if (!abortVoicePending_) return;
  Entity* speaker = NearestOf("Gear", at, nullptr, nullptr);
  if (!speaker) speaker = NearestOf("PoliceSmall", at, nullptr, nullptr);
  if (speaker && PlayVoiceStream(speaker->GetName(), "Abort", nullptr, true)) abortVoicePending_ = false;
}

void cIntPoliceLogic::StepSentinels() {
  sentinelBusy = false;
  npcAttackRunning_ = false;
  watchSentinel_.Set(nullptr);
  Entity* busy = nullptr;
  NamedEntityList* group = PoliceGroup("Sentinel");
  for (Entity* m = group ? group->GetFirst() : nullptr; m;) {
    // Taken before the tick, which may remove the member from the list.
    Entity* next = m->GetNextInList();
    if (cSentinelLogic* logic = SentinelLogicOf(m)) {
      // The flag tells the later sentinels that one before them in the list already sees the
      // player.
      logic->Tick(kStep, busy != nullptr);
      if (logic->GetState() == SENTINEL_GOTO_WATCH) watchSentinel_.Set(m);
      if (logic->GetState() == SENTINEL_ATTACK_NPC) npcAttackRunning_ = true;
      // The first sentinel in list order that sees the player takes him; the others are called off
      // below.
      if (!busy && logic->SeesPlayer()) busy = m;
    }
    m = next;
  }
  sentinelBusy = busy != nullptr;
  // Counts down to zero and no further; watch orders wait until it gets there.
  orderTimer_ = orderTimer_ - kStep > 0 ? orderTimer_ - kStep : 0;
  if (!busy) return;
  // While a sentinel sees the player the delay is refilled each step, which holds back new watch
  // orders.
  orderTimer_ = gvSentinelNextGotoTime.value;
  if (Entity* watcher = watchSentinel_.Get(); watcher && watcher != busy) {
    if (cSentinelLogic* logic = SentinelLogicOf(watcher)) logic->CallOff();
    watchSentinel_.Set(nullptr);
  }
  group = PoliceGroup("Sentinel");
  for (Entity* m = group ? group->GetFirst() : nullptr; m; m = m->GetNextInList()) {
    // The sentinel that has the player is skipped, so that it is not called off with the rest.
    cSentinelLogic* logic = m != busy ? SentinelLogicOf(m) : nullptr;
    if (logic && logic->DealsWithPlayer()) logic->CallOff();
  }
}

// Gears are updated with the fixed step, not the frame time, so their timers move in steps of
// kStep.
void cIntPoliceLogic::StepGears() {
  int attacking = 0;
  NamedEntityList* group = PoliceGroup("Gear");
  for (Entity* m = group ? group->GetFirst() : nullptr; m;) {
    Entity* next = m->GetNextInList();
    if (cGearLogic* logic = GearLogicOf(m)) {
      logic->Update(kStep);
      if (GearAttacking(logic)) ++attacking;
    }
    m = next;
  }
  // Stored only after the loop, so that all Gears in a step judge by the same earlier count.
  attackingGears_ = attacking;
}

void cIntPoliceLogic::SendSentinelToWatch(const Vector3& position) {
  // A NaN or infinite coordinate would spoil the nearest search and the walk order, so the point
  // is refused and logged.
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    LogError("ERROR: no sentinel is sent to watch the point (%f, %f, %f)\n", double(position.x), double(position.y),
             double(position.z));
    return;
  }
  if (orderTimer_ > 0) return;
  // A sentinel already on watch is redirected first, which keeps a second one from being sent out.
  Entity* sentinel = watchSentinel_.Get();
  if (!sentinel) sentinel = NearestOf("Sentinel", position, nullptr, nullptr);
  cSentinelLogic* logic = SentinelLogicOf(sentinel);
  // A sentinel occupied with the player is not pulled away, and the delay is not restarted.
  if (!logic || logic->DealsWithPlayer()) return;
  LogPrint("Sending %s to search the area.\n", sentinel->GetName());
  orderTimer_ = gvSentinelNextGotoTime.value;
  logic->GoToWatch(position);
}

// Skips only the delay; the order can still be refused for the other reasons.
void cIntPoliceLogic::SendSentinelToWatchNow(const Vector3& position) {
  orderTimer_ = 0;
  SendSentinelToWatch(position);
}

// Returns true only when the nearest sentinel was really sent. It does not try the next one if
// that sentinel is blocked or already accusing.
bool cIntPoliceLogic::SendSentinelToAccuse(bool lineOfSight) {
  Entity* player = police_readings::Player0();
  if (!police_readings::AlarmOn() || !player || !player->IsType("WalkChar")) return false;
  Entity* sentinel = NearestOf("Sentinel", player->GetPosition(), nullptr, nullptr);
  cSentinelLogic* logic = SentinelLogicOf(sentinel);
  if (!logic) return false;
  if (lineOfSight && !police_readings::MapLineClear(sentinel->GetPosition(), player->GetPosition())) return false;
  if (logic->GetState() == SENTINEL_ACUSE || sentinelBusy) return false;
  LogPrint("Sending %s to acuse the main character.\n", sentinel->GetName());
  logic->SetState(SENTINEL_ACUSE, player);
  return true;
}

void cIntPoliceLogic::SentinelAttackNPC(Entity* entity) {
  NamedEntityList* group = PoliceGroup("Sentinel");
  // One such attack runs at a time, and only while the alarm is off; the running flag is refreshed
  // by StepSentinels.
  if (!entity || !group || group->Count() == 0 || npcAttackRunning_ || police_readings::AlarmOn()) return;
  if (police_readings::IsWalkerOf(entity, "Gear") || police_readings::IsWalkerOf(entity, "Sentinel") ||
      !GetCharLogic(entity))
    return;
  const float far = gvSentinelAbortyNPCAttDist.value;
  // Both sides are squared distances. Written as a negated less-than, the test also turns away a
  // NaN.
  if (!(g_World->MinCamDistSq(entity->GetPosition()) < far * far)) return;
  Entity* sentinel = group->GetNearest(entity->GetPosition(), entity, nullptr);
  cSentinelLogic* logic = SentinelLogicOf(sentinel);
  if (!logic || logic->GetState() == SENTINEL_ATTACK_NPC) return;
  if (police_readings::MapLineClear(sentinel->GetPosition(), entity->GetPosition()))
    logic->SetState(SENTINEL_ATTACK_NPC, entity);
}

void cIntPoliceLogic::GearAttacks(Entity* gear, Entity* entity) {
  cGearLogic* logic = GearLogicOf(gear);
  if (logic && logic->StartAttack(entity))
    LogPrint("cIntPoliceLogic : Gear:'%s' Attack '%s'\n", gear->GetName(), entity->GetName());
}

// Tries the nearest Gear with a clear line first, then turns a closer officer into a Gear, and
// last sends the Gear without a clear line if the caller allows it.
void cIntPoliceLogic::GearAttack(Entity* entity, bool clearLineRequired) {
  if (!entity) return;
  // The count changes only in StepGears, so orders given between two steps all see the same
  // number.
  if (attackingGears_ < 2 && police_readings::ModelWasVisible(entity)) {
    const Vector3& at = entity->GetPosition();
    float g = kNoGear;
    Entity* gear = NearestOf("Gear", at, nullptr, &g);
    if (gear && police_readings::MapLineClear(gear->GetPosition(), at)) {
      GearAttacks(gear, entity);
    } else {
      float p = kNoGear;
      Entity* officer = NearestOf("PoliceSmall", at, nullptr, &p);
      // With a Gear at 900 behind a wall and an officer at 400, the officer is changed. With no
      // Gear at all, g is still kNoGear and any officer counts as closer.
      if (officer && p < g) Fusion(officer);
      else if (gear && !clearLineRequired) GearAttacks(gear, entity);
    }
  }
  // The bishop is considered even when enough Gears are attacking or the entity was not visible.
  SendBishop(entity);
}

void cIntPoliceLogic::SendBishop(Entity* entity) {
  if (gvBishopAttackOnAlarm.value == 0 || entity != police_readings::Player0()) return;
  float distance = kNoGear;
  Entity* bishop = NearestOf("Bishop", entity->GetPosition(), entity, &distance);
  cBaseLogic* logic = GetCharLogic(bishop);
  // A bishop already attacking is left alone, and one at 3000 or farther is not called.
  if (!logic || logic->GetState() == GENCHAR_ATTACK || distance >= kBishopReach) return;
  logic->SetState(GENCHAR_ATTACK, entity);
}

// Turns the Gears that are after the player against the accused instead, each keeping its chase or
// attack state. A fresh attack is ordered only if no Gear could be turned.
void cIntPoliceLogic::RedirectAccusation(Entity* entity) {
  bool redirected = false;
  Entity* player = police_readings::Player0();
  NamedEntityList* group = PoliceGroup("Gear");
  for (Entity* m = group ? group->GetFirst() : nullptr; m && player; m = m->GetNextInList()) {
    // The accused may be a Gear itself and must not be set on itself; the null made here fails the
    // next test.
    cGearLogic* logic = m != entity ? GearLogicOf(m) : nullptr;
    if (!GearAttacking(logic) || logic->GetTarget() != player) continue;
    logic->SetState(logic->GetState(), entity);
    redirected = true;
  }
  if (!redirected) GearAttack(entity, false);
}

void cIntPoliceLogic::OnSentinelDeath(cAbstractFile* params) {
  char name[kCounterpartNameSize];
  ReadEventName(params, name, sizeof name);
  Entity* sentinel = g_World && *name ? g_World->FindEntity(name) : nullptr;
  if (!sentinel || !sentinel->IsType("WalkChar")) {
    LogError("ERROR: the dead sentinel '%s' is %s\n", name, sentinel ? "not a walking character" : "not found");
    return;
  }
  sentinel->SetEntityList("");
  cIntPoliceLogic& police = g_World->Logic().IntPolice();
  // SendSentinelToWatch prefers the current watcher, so the dead one must be forgotten before a
  // replacement is sent to the place of death.
  if (police.watchSentinel_.Get() == sentinel) police.watchSentinel_.Set(nullptr);
  police.SendSentinelToWatchNow(sentinel->GetPosition());
}

void cIntPoliceLogic::StagedFight() {
  Entity *first, *last;
  // Both officers are checked before either is changed, so that a failed check does not leave one
  // lone Gear.
  if (FirstAndLast("PoliceSmall", police_readings::ModelWasVisible, first, last) && CanFuse(first) && CanFuse(last)) {
    WalkChar* a = Fusion(first);
    WalkChar* b = Fusion(last);
    cGearLogic* la = GearLogicOf(a);
    cGearLogic* lb = GearLogicOf(b);
    if (!la || !lb) return;
    // Each is made the other's target, so both sides fight.
    la->SetState(GEAR_ATTACK, b);
    lb->SetState(GEAR_ATTACK, a);
    return;
  }
  // Accepts only Gears with nothing else to do: visible, not idle, not locked by an effect, not
  // shown on the radar and not already pursuing someone.
  auto freeGear = [](Entity* m) {
    cGearLogic* logic = GearLogicOf(m);
    return logic && police_readings::ModelWasVisible(m) && !logic->IsIdle() && !logic->IsEffectLocked() &&
           static_cast<WalkChar*>(m)->RadarShow == 0 && !GearAttacking(logic);
  };
  if (!FirstAndLast("Gear", freeGear, first, last)) return;
  // The logic lookups cannot be null here, as the test above accepted both members.
  GearLogicOf(first)->SetState(GEAR_ATTACK, last);
  GearLogicOf(last)->SetState(GEAR_ATTACK, first);
}

namespace {

// The character type the alarm reads off the player: a walking character's
// active class, or the type a ship's pilot name carries after its two-letter
// prefix ("P_Police" is a Police); null for anything else, which keeps the
// last type. A one-letter pilot name names no type.
const char* PlayerCharacterType(Entity* player) {
  if (!player) return nullptr;
  if (player->IsType("WalkChar")) return static_cast<WalkChar*>(player)->GetActiveClassName();
  if (!player->IsType("Car")) return nullptr;
  const char* pilot = static_cast<Car*>(player)->GetPilotName(0);
  if (!*pilot) return nullptr;
  // With a one-letter name, pilot + 2 would point past the terminating zero, so the second
  // character is tested first.
  return pilot[1] ? pilot + 2 : "";
}

// While the alarm is on indoors: a Gear with a clear line goes after the
// player, else a sentinel to accuse him, else one to watch where he is.
void SendIndoorPoliceAfter(Entity* player) {
  cIntPoliceLogic& police = g_World->Logic().IntPolice();
  police.GearAttack(player, true);
  // The watch order is the fallback and is still subject to its own delay.
  if (!police.SendSentinelToAccuse(true)) police.SendSentinelToWatch(player->GetPosition());
}

// The comma expression installs both hooks while the program's globals are initialised; the
// constant exists to make that happen.
const bool g_alarmHooked =
    (AlarmPlayerCharacter.Set(PlayerCharacterType), SendPoliceAfterPlayer.Set(SendIndoorPoliceAfter), true);

} // namespace
