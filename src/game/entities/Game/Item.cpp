/*
 * Runs a pick-up through its cycle of lying in the world, being taken, hiding and showing again.
 * Step drives it in one of three ways: it copies the position from the network state, waits on an
 * owner, or moves the item, counts its timers down and tests for takers. A touching taker comes
 * back through OnCollide, which only runs the OnTake script; hiding is left to that script,
 * through rTime. SetRespawnTime decides between Hide and Show, and rTime above 0 means hidden.
 */
#include "game/entities/Game/Item.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/EntityEffects.h"
#include "game/entities/ObjNetState.h"
#include "game/entities/TypeName.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/sound/SoundSystem.h"
#include "game/world/EntityFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"

#include <cctype>
#include <cmath>
#include <cstring>

GVarFloat gvFXItemFadeMaxDist("FXItemFadeMaxDist", 0, 60000.0f, "Maximun Distance to show the Item Fade Effect");

namespace {

// Ships and walking characters take items.
constexpr int kTakerMask = CMASK_VEHICLE | CMASK_WALKER;
// A thrown item stops once it moves less than this (squared, per step).
constexpr float kThrownRestSq = 200;
// A hidden item with AppearsIfFree waits this long again while occupied.
constexpr float kOccupiedWait = 1.0f;
constexpr float kOutdoorFadeScale = 8.0f;

enum ItemEffect { kNoEffect = 0, kFade = 1, kBlink = 2 };

float FadeScale() { return gvIsMapOutDoor.value ? kOutdoorFadeScale : 1.0f; }

} // namespace

item::item(const char* name, float x, float y, float z) : Obj(name, x, y, z), Origin{x, y, z} { cMask |= CMASK_ITEM; }

bool item::IsType(const char* type) const {
  return IsTypeName(type, "item") || IsTypeName(type, "Obj") || Entity::IsType(type);
}

void item::MarkChanged() { netUpdates = kNetUpdatesPerClient * NetNumConnected(); }

void item::SetPos(const Vector3& p) {
  MarkChanged();
  Obj::SetPos(p);
}

bool item::TestSphere(Entity* asker, const Vector3& centre, float radius, const Vector3*) {
  Vector3 d;
  d.Sub(centre, position);
  const float reach = radius + Radius;
  const float distSq = d.LengthSq();
  if (distSq > reach * reach) return false;
  if (asker && g_World && !g_World->IsQuickQuery()) {
    // The normal points from the item toward the other sphere; when the centres nearly coincide it
    // stays straight up, which avoids dividing by zero.
    Vector3 n{0, 1, 0};
    if (distSq > 1) n.Scale(d, 1.0f / std::sqrt(distSq));
    Vector3 contact;
    contact.Add(position, contact.Scale(n, Radius));
    asker->OnCollide(this, contact, n);
  }
  return true;
}

void item::OnCollide(Entity* other, const Vector3&, const Vector3&) {
  if (!other || !g_World) return;
  if (OnlyUser && other != g_World->GetPlayer(0)) return;
  if (TgTypeMarker != kEveryTeam) {
    if (!other->IsType("WithLife")) return;
    const int team = static_cast<WithLife*>(other)->Arrow().TgType;
    // Bit n admits team n: a marker of 5 (binary 101) lets in teams 0 and 2 and turns away team 1.
    if (team < 0 || team > 15 || !((TgTypeMarker >> team) & 1)) return;
  }
  if (IsQueuedForDeletion() || !(other->GetCMask() & kTakerMask) || !OnTake.IsSet()) return;
  // Set before the callback runs, because Hide reads the taker when the script hides the item.
  taker_.Set(other);
  OnTake.AddParamString(GetName());
  OnTake.AddParamString(other->GetName());
  OnTake.Execute(false);
}

bool item::EffectSeen() {
  return FXIsVisible(position, 2 * GetRadius(), gvFXItemFadeMaxDist.value, nullptr, false);
}

void item::Hide(float t) {
  MarkChanged();
  if (model.HasModel()) {
    // A blinking item may be in its dark phase right now, so Blink counts as visible. Before the
    // first step has ended no effect plays.
    if (FadeOutEffect != kNoEffect && !firstStep && (model.IsVisible() || Blink) && EffectSeen()) {
      if (FadeOutEffect == kFade) {
        Entity* taker = taker_.Get();
        if (gvSplitScreen.value == 0 && taker != g_World->GetPlayer(0)) taker = nullptr;
        Obj* takerObj = taker && taker->IsType("Obj") ? static_cast<Obj*>(taker) : nullptr;
        StartItemFade(this, 1, FadeScale(), takerObj);
      } else if (FadeOutEffect == kBlink) {
        StartItemBlink(this);
        model.Disable();
      }
    } else {
      model.Disable();
    }
  }
  // The sound belongs to hiding; Show plays none.
  if (TakeSoundVol > 0 && TakeSound[0] && SoundSys) SoundSys->PlayAt(TakeSound, position, GainToMillibel(TakeSoundVol));
  rTime = t;
}

void item::Show() {
  MarkChanged();
  if (model.HasModel()) {
    if (FadeInEffect != kNoEffect && !firstStep && EffectSeen()) {
      if (FadeInEffect == kFade) {
        StartItemFade(this, 2, FadeScale(), nullptr);
      } else if (FadeInEffect == kBlink) {
        StartItemBlink(this);
        model.Enable();
      }
    } else {
      model.Enable();
    }
  }
  rTime = 0;
}

// Hides or shows only on a change of state, so Step can pass the time left on each step: 0.01 left
// less a step of 0.02 gives -0.01, which shows the item and resets rTime to 0. The taker is
// unlinked last because Hide needs it for the fade.
void item::SetRespawnTime(float t) {
  if (t > 0) {
    if (rTime <= 0) Hide(t);
    else rTime = t;
  } else if (rTime > 0) {
    Show();
  } else {
    rTime = 0;
  }
  taker_.Unlink();
}

// Step passes the time left; the return to Origin happens once, on the step that reaches 0, since
// BackTime is 0 from then on.
void item::SetBackTime(float t) {
  if (t > 0) {
    BackTime = t;
    return;
  }
  if (BackTime > 0) {
    SetPos(Origin);
    if (OnReset.IsSet()) {
      OnReset.AddParamString(GetName());
      OnReset.Execute(false);
    }
  }
  BackTime = 0;
}

void item::SetOwner(const char* name) {
  StrCopy(Owner, name ? name : "", sizeof Owner);
  if (rTime <= 0) SetRespawnTime(1.0f);
}

void item::SetTgTypeMarker(const char* text) {
  if (!text || !*text) {
    TgTypeMarker = kEveryTeam;
    return;
  }
  // A letter's place is its bit, so the order must match the TgType numbers: "rg" gives 1 | 4 = 5.
  static const char kLetters[] = "RBGNK";
  TgTypeMarker = 0;
  bool warned = false;
  for (const char* c = text; *c; ++c) {
    const char* letter = std::strchr(kLetters, std::toupper(static_cast<unsigned char>(*c)));
    if (letter && *letter) {
      TgTypeMarker |= 1 << (letter - kLetters);
    } else if (!warned) {
      LogWarning("Warning : SetTgTypeMarker, some types are erroneus at '%s'.\n", text);
      warned = true;
    }
  }
}

void item::MoveThrown(float step) {
  if (BackTime <= 0) {
    velocity = Vector3{0, 0, 0};
    return;
  }
  if (velocity.x == 0 && velocity.y == 0 && velocity.z == 0) return;
  Vector3 d;
  // Drag: a step of 0.02 removes 1% of the velocity, which is added whole below and so counts
  // distance per step.
  velocity.Sub(velocity, d.Scale(velocity, step * 0.5f));
  Vector3 target, contact;
  target.Add(position, velocity);
  MarkChanged();
  WorldSphereCollisionTest(&position, &target, Radius, &contact, nullptr);
  // The contact equals the target when nothing was in the way; otherwise the item stays where it
  // was and stops.
  if (Vector3::Equal(contact, target)) {
    position = target;
    if (velocity.LengthSq() < kThrownRestSq) velocity = Vector3{0, 0, 0};
  } else {
    velocity = Vector3{0, 0, 0};
  }
}

void item::Step(float step) {
  if (IsNetEntity(GetName()) && netState) {
    if (!Vector3::Equal(position, netState->position)) {
      position = netState->position;
      MarkChanged();
    }
  } else if (Owner[0]) {
    const Entity* owner = g_World ? g_World->FindEntity(Owner) : nullptr;
    if (owner && !owner->IsActive()) Owner[0] = 0;
  } else {
    MoveThrown(step);
    SetBackTime(BackTime - step);
    if (rTime <= 0) {
      if (g_World) g_World->TestSphere(this, kTakerMask, position, Radius, nullptr, false, nullptr);
    } else {
      float t = rTime - step;
      // The item is tested for occupants only once its time is up; while one stands there the wait
      // restarts at kOccupiedWait.
      if (AppearsIfFree && t <= 0 && g_World &&
          g_World->TestSphere(this, kTakerMask, position, Radius, nullptr, true, nullptr))
        t = kOccupiedWait;
      SetRespawnTime(t);
    }
  }
  if (g_World) g_World->Grid().Refile(this, Radius);
  Obj::Step(step);
  firstStep = false;
}

void item::UpdateBlink() {
  if (!Blink || rTime != 0 || !model.HasModel() || !g_World) return;
  const float speed = g_World->GetTimeSpeed();
  if (speed <= 0) return;
  // Five phases per unit of time, odd ones lit: 0.3 gives 1 (shown), 0.5 gives 2 (hidden). The
  // phase comes from the world's clock, so blinking items change together.
  const long n = static_cast<long>(g_World->GetTime() / speed * 5);
  if (n & 1) {
    if (!model.IsEnabled()) model.Enable();
  } else if (model.IsEnabled()) {
    if (model.IsVisible()) StartItemBlink(this);
    model.Disable();
  }
}

void item::Update() {
  Obj::Update();
  if (AutoFace && model.HasModel() && g_World) {
    const Vector3& cam = g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer());
    model.SetAngles(Vector3{0, std::atan2(position.x - cam.x, position.z - cam.z), 0});
  }
  UpdateBlink();
}

namespace {
const EntityType g_itemType("item", MakeEntity<item>);
} // namespace
