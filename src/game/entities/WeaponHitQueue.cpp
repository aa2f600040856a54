/*
 * Counts the hits an entity scores and hands them on twice: newHits_ feeds the state byte that
 * PackState builds for clients, while pending_ feeds the local OnHit replay in FireOnHit. AddHitOn
 * and AddHitAt raise both counts; on a client UnpackState sets pending_ from the received byte
 * instead. prevPos_ and replayedTarget_ remember the last replay, so that a burst can be spread
 * between two points.
 */
#include "game/entities/WeaponHitQueue.h"

#include "game/entities/WithLife.h"
#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstring>

GVarFloat gvWeapHitClientResetTime("WeapHitClientResetTime", GVF_SAVE, 1.0f,
                                   "Tolerance to reset the values of the queue of hits to the client\n");

WeaponHitQueue::WeaponHitQueue(WithLife* owner) : owner_(owner), resetTime_(-2 * gvWeapHitClientResetTime.value) {}

void WeaponHitQueue::Anchor() {
  // The first hit after a reset has no earlier point to spread from, so it serves as its own;
  // callers set hitPos_ and target_ first.
  if (anchored_) return;
  prevPos_ = hitPos_;
  replayedTarget_.Assign(target_);
  anchored_ = true;
}

void WeaponHitQueue::AddHitOn(const char* name, int n) {
  Entity* e = g_World ? g_World->FindEntity(name) : nullptr;
  if (!e) return;
  if (!e->IsType("WithLife")) {
    AddHitAt(e->GetPosition(), n);
    return;
  }
  target_.Set(e);
  static_cast<WithLife*>(e)->HitQueue().SetAttacker(owner_->GetName());
  newHits_ += n;
  pending_ += n;
  hitPos_ = e->GetPosition();
  Anchor();
}

void WeaponHitQueue::AddHitAt(const Vector3& point, int n) {
  hitPos_ = point;
  target_.Unlink();
  pending_ += n;
  newHits_ += n;
  Anchor();
}

void WeaponHitQueue::SetAttacker(const char* name) {
  if (name && std::strcmp(name, owner_->GetName()) == 0) attacker_.Unlink();
  else attacker_.SetByName(name);
  attackTime_ = owner_->Clock().GetTime();
  // The mark may wrap from 255 to 0, since TakeAttacker just tests whether it differs; a client
  // leaves it to the server's value.
  if (!(AppNetFlags() & kNetClient)) ++attackerMark_;
}

void WeaponHitQueue::TakeAttacker(unsigned char mark, const char* name) {
  if (mark == attackerMark_) return;
  SetAttacker(name);
  attackerMark_ = mark;
}

bool WeaponHitQueue::PackState(unsigned char* out) {
  const unsigned char entityBit = target_.Get() ? 0x80 : 0;
  if (newHits_ <= 0 && target_.Get() == sentTarget_.Get()) {
    state_ = static_cast<unsigned char>((state_ & 0x7F) | entityBit);
    if (out) *out = state_;
    return false;
  }
  newHits_ = std::min(newHits_, kMaxSentHits);
  ++sequence_;
  // An entity as target, sequence 3 and 5 hits give 0x80 | 0x30 | 5 = 0xB5. The sequence makes two
  // successive bursts of equal size differ.
  state_ = static_cast<unsigned char>(entityBit | ((sequence_ & 7) << 4) | std::max(newHits_, 0));
  newHits_ = 0;
  if (out) *out = state_;
  sentTarget_.Assign(target_);
  return true;
}

bool WeaponHitQueue::UnpackState(unsigned char state, bool* changed) {
  *changed = state != state_;
  state_ = state;
  if (*changed) pending_ = state & 0x0F;
  return (state & 0x80) != 0;
}

void WeaponHitQueue::Update() {
  const float now = g_World ? g_World->GetTime() : 0;
  if (!(resetTime_ < now)) return;
  target_.Unlink();
  pending_ = 0;
  anchored_ = false;
  resetTime_ = now + gvWeapHitClientResetTime.value;
}

void WeaponHitQueue::FireOnHit(cPy_Function* onHit) {
  if (pending_ < 1 || !onHit) return;
  const int c = pending_;
  const char* owner = owner_->GetName();
  // With 3 pending hits, prevPos_ x at 0 and hitPos_ x at 9, the loop replays x 6 and 3, and the
  // final call below replays 9.
  for (int i = 1; i < c; ++i) {
    Vector3 a, b;
    a.Scale(hitPos_, static_cast<float>(c - i));
    b.Scale(prevPos_, static_cast<float>(i));
    a.AddTo(b).Scale(a, 1.0f / static_cast<float>(c));
    onHit->AddParamString(owner);
    onHit->AddParamFloat(a.x);
    onHit->AddParamFloat(a.y);
    onHit->AddParamFloat(a.z);
    onHit->AddParamString(replayedTarget_.GetName());
    onHit->AddParamInt(i);
    onHit->Execute(false);
  }
  onHit->AddParamString(owner);
  onHit->AddParamFloat(hitPos_.x);
  onHit->AddParamFloat(hitPos_.y);
  onHit->AddParamFloat(hitPos_.z);
  onHit->AddParamString(target_.GetName());
  onHit->AddParamInt(0);
  onHit->Execute(false);
  pending_ = 0;
  prevPos_ = hitPos_;
  replayedTarget_.Assign(target_);
  // With no client connected, packing here empties newHits_, so that the count doesn't pile up on
  // an idle server.
  if ((AppNetFlags() & kNetServer) && NetNumConnected() == 0) PackState(nullptr);
}

bool WeaponHitQueue::GetSetString(const char* name, const char** value, bool set) {
  if (!IsAttribute(name, "Target")) return false;
  // Setting the target adds 0 hits: target and position change, but no hit is queued for replay.
  if (!set) *value = GetTargetName();
  else if (*value && **value) AddHitOn(*value, 0);
  else LogWarning("WARNING: Vehicle.HiT_Target invalid value (empty string)\n");
  return true;
}

bool WeaponHitQueue::GetSetVector(const char* name, double* x, double* y, double* z, bool set) {
  if (!IsAttribute(name, "Pos")) return false;
  if (set) {
    AddHitAt(Vector3{static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)}, 0);
  } else {
    *x = hitPos_.x;
    *y = hitPos_.y;
    *z = hitPos_.z;
  }
  return true;
}
