/*
 * Chooses and holds the ship's target as an entity name, and for a ship flown by a user also a
 * list of hostile names sorted by distance. Cycle steps through that list and has Regenerate
 * rebuild it when IsStale says so; SelectAimed takes the ship in the line of aim instead. Update
 * drops a target that is no longer valid and, once the selection timer has run out, picks a new
 * one through Cycle.
 */
#include "game/entities/Vehicle/VehicleTargetList.h"

#include "game/entities/Vehicle/AimedVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/StrUtil.h"
#include "game/world/World.h"

#include <cstring>

namespace {

constexpr float kSelectionTime = 3;
constexpr float kAimedRange = 50000;
constexpr float kAimedAlignment = 0.95f;

float ListClock() { return g_World ? g_World->GetTime() : 0; }

// Targets are resolved by name on every use and no entity pointer is kept, so one that has left
// the world is simply not found.
Entity* Named(const char* name) { return g_World && *name ? g_World->FindEntity(name) : nullptr; }

} // namespace

void VehicleTargetList::SetTarget(const char* name) { StrCopy(target_, name ? name : "", kNameSize); }

// An index of -1 drops the list; any other creates it once, and repeated calls keep the existing
// one.
void VehicleTargetList::SetUser(int index) {
  if (index == -1) {
    list_.reset();
    return;
  }
  if (list_) return;
  list_ = std::make_unique<CycleList>();
  // Makes the new list count as outdated as soon as the clock is above 0.
  list_->buildTime = -gvTgtRegenerationTime.value;
}

bool VehicleTargetList::IsBlocked() const {
  // EMI blocks targeting, except for a user's ship while the centre pad lock is on.
  return (gvVehicleCenterPadLock.value == 0 || owner_->GetUserIndex() == -1) && owner_->IsUnderEMI();
}

// Insertion sort with distances running parallel to the names. Putting 250 into 100, 400, 900
// shifts 900 and 400 down and fills slot 1. A full list loses its farthest entry, or refuses a
// newcomer that is not nearer; equal distances keep their order.
void VehicleTargetList::Insert(const char* name, float distanceSq, float* distances) {
  CycleList& l = *list_;
  int at = l.count < kMaxTargets ? l.count : kMaxTargets - 1;
  if (l.count == kMaxTargets && !(distanceSq < distances[at])) return;
  if (l.count < kMaxTargets) ++l.count;
  for (; at > 0 && distanceSq < distances[at - 1]; --at) {
    distances[at] = distances[at - 1];
    std::memcpy(l.names[at], l.names[at - 1], kNameSize);
  }
  distances[at] = distanceSq;
  StrCopy(l.names[at], name, kNameSize);
}

void VehicleTargetList::Regenerate() {
  if (!list_ || !g_World) return;
  CycleList& l = *list_;
  l.count = 0;
  target_[0] = 0;
  float distances[kMaxTargets] = {};
  const int ownTeam = owner_->GetTeam();
  const Vector3& own = owner_->GetPosition();
  // Who hurt the ship a moment ago comes first.
  Entity* attacker = nullptr;
  if (ListClock() < owner_->LastAttackTime() + gvTgtRegenerationTime.value) {
    Entity* a = owner_->HitQueue().GetAttacker();
    if (a && a != owner_ && a->IsType("WithLife") &&
        AreTeamsHostile(static_cast<WithLife*>(a)->Arrow().TgType, ownTeam)) {
      attacker = a;
      // Distance 0 puts the attacker at the head; the loop below skips it so that it is not listed
      // twice.
      Insert(a->GetName(), 0, distances);
    }
  }
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
    if (e == attacker || !e->IsActive() || !e->IsType("WithLife") ||
        std::strcmp(e->GetName(), owner_->GetName()) == 0)
      continue;
    if (!AreTeamsHostile(static_cast<WithLife*>(e)->Arrow().TgType, ownTeam)) continue;
    Vector3 d;
    Insert(e->GetName(), d.Sub(e->GetPosition(), own).LengthSq(), distances);
  }
  l.current = 0;
  if (l.count > 0) StrCopy(target_, l.names[0], kNameSize);
}

bool VehicleTargetList::IsStale() const {
  if (!list_) return true;
  const CycleList& l = *list_;
  if (ListClock() > l.buildTime + gvTgtRegenerationTime.value) return true;
  // A single entry would cycle onto itself, so the world is searched again for others.
  if (l.count == 1) return true;
  for (int i = 0; i < l.count; ++i) {
    if (std::strcmp(l.names[i], target_) != 0) continue;
    Entity* e = Named(target_);
    return !e || !e->IsActive();
  }
  return true;
}

void VehicleTargetList::Cycle(bool forward) {
  if (!list_) return;
  if (IsBlocked()) {
    target_[0] = 0;
    return;
  }
  CycleList& l = *list_;
  l.selectionTimer = kSelectionTime;
  if (IsStale()) {
    Regenerate();
  } else if (l.count > 0) {
    // Steps only if the target is still the current entry; otherwise that entry is selected again.
    // Backwards from 0 with three entries gives (0 + 3 - 1) % 3 = 2.
    if (std::strcmp(l.names[l.current], target_) == 0) {
      l.current = forward ? (l.current + 1) % l.count : (l.current + l.count - 1) % l.count;
    }
    StrCopy(target_, l.names[l.current], kNameSize);
    if (!Named(target_)) Regenerate();
  }
  // Plain steps renew the time too, so the order stays fixed while the user keeps cycling.
  l.buildTime = ListClock();
}

void VehicleTargetList::SelectAimed() {
  if (!list_ || IsBlocked()) return;
  list_->selectionTimer = kSelectionTime;
  float align = -2;
  Car* aimed = FindAimedVehicle(owner_, kAimedRange, &align, nullptr, 0, -2);
  if (aimed && align > kAimedAlignment) StrCopy(target_, aimed->GetName(), kNameSize);
  else target_[0] = 0;
}

void VehicleTargetList::Update(float dt) {
  if (!list_) return;
  if (IsBlocked()) {
    target_[0] = 0;
  } else {
    Entity* e = Named(target_);
    const bool keep = e && e != owner_ && e->IsActive() && e->IsType("WithLife") &&
                      static_cast<WithLife*>(e)->Arrow().TgType != 3;
    if (!keep) target_[0] = 0;
  }
  CycleList& l = *list_;
  // A lost target is replaced only after the 3 s of the last selection have passed. Build time 0
  // makes the list look old to Cycle, which restarts the timer unless it is blocked.
  if (!target_[0] && l.selectionTimer <= 0) {
    l.selectionTimer = 0;
    l.buildTime = 0;
    Cycle(true);
  }
  l.selectionTimer -= dt;
}
