// The missile's frame update and fixed step: life time, the four move
// kinds, homing, and the hit tests against the map and the entities.
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/ObjNetState.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileShared.h"
#include "game/global/Random.h"
#include "game/world/NetSession.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kDumbTurn = 0.39269909f; // pi / 8 per second

// Puts ActiveExtrapolation back however the update ends.
class ExtrapolationOn {
public:
  ExtrapolationOn() : saved_(gvActiveExtrapolation.value) { gvActiveExtrapolation.value = 1; }
  ~ExtrapolationOn() { gvActiveExtrapolation.value = saved_; }
  // A copy would restore the saved value a second time, at the end of its own life.
  ExtrapolationOn(const ExtrapolationOn&) = delete;
  ExtrapolationOn& operator=(const ExtrapolationOn&) = delete;

private:
  int saved_;
};

} // namespace

void Missile::Update() {
  ExtrapolationOn extrapolation;
  WithLife::Update();
  const float dt = clock.GetDeltaTime();
  // UpdateSwarm divides by dt, so a frame without time must not reach it.
  if (dt <= 0.000001f) return;
  UpdateSwarm(dt);
  UpdateLifeTime();
}

// Life time runs on while the missile is inactive, so one that has already ended is still deleted
// when its time is over.
void Missile::UpdateInactive() {
  UpdateTime();
  UpdateLifeTime();
  WithLife::UpdateInactive();
}

// With 0.01 left, a frame of 0.016 gives -0.006 and ends the missile; exactly 0 does not. Leave
// reports go out first, then Target is cleared, so that the closing Hit names no entity and steers
// the bees to the missile's own position.
void Missile::UpdateLifeTime() {
  if (IsQueuedForDeletion()) return;
  LifeTime -= clock.GetDeltaTime();
  if (!(LifeTime < 0)) return;
  if (HitType == HitInOut) SetHitType(HitNone);
  *Target = 0;
  if (active) Hit(nSwarm + 1, 0);
  Delete();
}

// Turns pitch and yaw towards the target by at most TurnSpeed * step each: at 1.5707964 and a step
// of 0.02 that is about 0.031 radians.
void Missile::Home(float step) {
  if (!*Target) return;
  Entity* target = g_World->FindEntity(Target);
  if (!target) {
    *Target = 0;
    return;
  }
  // A dead target stays named but is not followed.
  if (target->IsType("WithLife") && static_cast<WithLife*>(target)->Life <= 0) return;
  Vector3 at, d;
  target->GetPos(at);
  const Vector3 wanted = DirToAngles(d.Sub(position, at));
  const float limit = TurnSpeed * step;
  // Wrapping the difference picks the short way round: from 3.0 to -3.0 the plain difference is
  // -6.0, which wraps to about 0.28.
  angles.x += std::clamp(WrapAngle(wanted.x - angles.x), -limit, limit);
  angles.y += std::clamp(WrapAngle(wanted.y - angles.y), -limit, limit);
  UpdateVelocity();
}

void Missile::Step(float step) {
  if (IsNetEntity(GetName())) {
    FollowServer(step);
  } else {
    // Spreads the loss of bees over the last of the life time: 10 bees at 0.2 start when less than
    // 2 seconds remain, and the ninth waits for 1.8. The second test mirrors the limit in Hit, so
    // this never ends the missile.
    if (nSwarm * SwDthTime > LifeTime && nSwarm - 1 >= (HideMain ? 1 : 0)) Hit(1, step);
    if (FallOutAtmosphere && position.y > gvAtmosphereLimit.value) {
      FallOutAtmosphere = false;
      Type = Fall;
    }
    switch (Type) {
    case Dumb: MoveDumb(step); break;
    case Cloud: MoveCloud(step); break;
    case Fall: MoveFall(step); break;
    default: break;
    }
    const Vector3 from = position;
    Vector3 d;
    position.AddTo(d.Scale(velocity, step));
    // Homing comes after the move, so the turn it makes shows in the next step's path.
    Home(step);
    Vector3 mapPoint;
    const bool mapHit = WorldLineTest(&from, &position, &mapPoint, nullptr);
    // Cutting the path at the map keeps the entity test below from reaching behind a wall.
    if (mapHit) position = mapPoint;
    // Only the sphere test is switched off here; a path that crosses the map still ends the
    // missile below.
    if (!NoWorldHit) {
      Vector3 touch;
      if (WorldSphereCollisionTest(&from, &position, Radius, &touch, nullptr)) {
        if (nSwarm <= 0) {
          if (HitType == HitInOut) SetHitType(HitNone);
          *Target = 0;
        }
        // When the line hit the map too, the ending below spends the whole swarm, so no bee is
        // spent here first.
        if (!mapHit && Hit(swarmHit_ ? nSwarm + 1 : 1, step)) return;
      }
    }
    // Entities come before the map's ending, so one touched in front of the wall is the one
    // reported.
    if (HitEntities(from, step)) return;
    if (mapHit) {
      if (HitType == HitInOut) SetHitType(HitNone);
      *Target = 0;
      if (Hit(nSwarm + 1, step)) return;
    }
  }
  // With the defaults, 100 grows by 1000 a second and reaches 1000 after 0.9 seconds. Hits on bees
  // lower TopRadius, and the test below then pulls Radius down with it.
  Radius += step * RadiusGrow;
  if (Radius > TopRadius) {
    Radius = TopRadius;
    RadiusGrow = 0;
  }
  UpdateSwarmSound(step);
  WithLife::Step(step);
}

void Missile::FollowServer(float step) {
  Vector3 d;
  ObjNetState* state = netState;
  if (state && state->applyTimer == ObjNetState::kFreshPacket) {
    // A packet has just been read: take its heading and close the gap to
    // the received position in half a second.
    angles = state->angles;
    velocity.Add(state->velocity, d.Scale(d.Sub(state->position, position), 2));
    Speed = velocity.Length();
    // Moves the timer off its fresh mark, so this branch runs once for a packet.
    state->applyTimer -= step;
    if (NetnSwarm < nSwarm && active) {
      // The server spent bees (all of them, and one more, once its missile
      // is inactive): spend as many here, where the server's copy is.
      position = state->position;
      Hit(nSwarm - NetnSwarm, step);
    } else {
      position.AddTo(d.Scale(velocity, step));
    }
    return;
  }
  position.AddTo(d.Scale(velocity, step));
  if (state && state->applyTimer > 0) {
    state->applyTimer -= step;
  } else {
    // Without news for the whole of the timer the missile stops, rather than flying on with an old
    // velocity.
    velocity = Vector3{0, 0, 0};
    Speed = 0;
  }
}

bool Missile::HitEntities(const Vector3& from, float step) {
  Entity* hit = nullptr;
  switch (HitType) {
  case HitOnce:
    // Keeps the shot from hitting the one that fired it.
    if (Entity* parent = g_World->FindEntity(Parent)) g_World->AddQueryIgnore(parent);
    if (!g_World->TestSphere(this, CMASK_LIFE, from, Radius, &hit, true, &position) || !hit) return false;
    // Hit reports Target and sends the bees to it, so the name must be set before the call.
    SetTarget(hit->GetName());
    return Hit(nSwarm + 1, step);
  case HitInOut: UpdateInOut(from); return false;
  case HitInside:
    if (g_World->TestSphere(this, CMASK_LIFE, from, Radius, &hit, true, &position) && hit)
      ReportHit(hit->GetName(), nullptr);
    return false;
  default: return false;
  }
}

// Compares this step's touches with inside_. If inside_ holds A and B and the query touches B and
// C, A is reported with 0, C with 1, and B not at all.
void Missile::UpdateInOut(const Vector3& from) {
  missile_detail::ClearTouches();
  g_World->TestSphere(this, CMASK_LIFE, from, Radius, nullptr, false, &position);
  // The callbacks below may run other missiles' queries: work on a copy.
  char touched[missile_detail::kTouchSlots][kTextSize];
  for (int i = 0; i < missile_detail::kTouchSlots; ++i)
    std::memcpy(touched[i], missile_detail::TouchAt(i), kTextSize);
  auto inTouched = [&touched](const char* name) {
    for (const char* t : touched)
      if (*t && std::strcmp(t, name) == 0) return true;
    return false;
  };
  const int left = 0, entered = 1;
  // Leaves go before entries to free their slots: what stays in inside_ was touched, so a new name
  // finds room.
  for (char* entry : inside_) {
    if (!*entry || inTouched(entry)) continue;
    // The slot is emptied before the callback runs, so the report needs its own copy of the name.
    char name[kTextSize];
    std::memcpy(name, entry, kTextSize);
    *entry = 0;
    ReportHit(name, &left);
  }
  for (const char* t : touched) {
    if (!*t) continue;
    bool known = false;
    for (const char* entry : inside_) known = known || std::strcmp(entry, t) == 0;
    if (known) continue;
    for (int i = kInsideSlots - 1; i >= 0; --i) {
      if (*inside_[i]) continue;
      std::memcpy(inside_[i], t, kTextSize);
      ReportHit(t, &entered);
      break;
    }
  }
}

void Missile::MoveDumb(float step) {
  const float k = step * kDumbTurn;
  angVel.x += RandomInRange(-k, k);
  angVel.y += RandomInRange(-k, k);
  const float h = RandomInRange(-8 * k, 8 * k);
  // The roll rate only grows away from 0.
  if (angVel.z >= 0 && h > 0) angVel.z += h;
  if (angVel.z <= 0 && h < 0) angVel.z += h;
  angles.AddTo(angVel);
  UpdateVelocity();
}

void Missile::MoveCloud(float step) {
  Vector3 d;
  angles.AddTo(d.Scale(angVel, step));
  UpdateVelocity();
}

// The nose drops one radian a second until it points about straight down, and a roll winds on in
// its own direction. UpdateVelocity is not called, as it would wipe out the fall speed gathered so
// far.
void Missile::MoveFall(float step) {
  if (angles.x > -kHalfPi) angles.x -= step;
  if (angles.z > 0) angles.z += step;
  else if (angles.z < 0) angles.z -= step;
  velocity.y -= gvGravity.value * step;
}
