// The missile's swarm: bees made from the debris template, flown inside the
// swarm sphere, spent by hits and released to their pool.
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/global/AngleWrap.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/ObjPool.h"
#include "game/world/PoolObjectShow.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kKickPeriod = 0.05f;
constexpr float kKickShare = 0.025f;

// Inline: a call in the swarm's walk over its bees sends the values the walk
// keeps in registers through memory.
[[gnu::always_inline]] inline Vector3 RandomWithin(const Vector3& a) {
  const float x = RandomInRange(-a.x, a.x);
  const float y = RandomInRange(-a.y, a.y);
  const float z = RandomInRange(-a.z, a.z);
  return {x, y, z};
}

// What a frame's walk over a swarm's bees needs of its missile.
struct SwarmFrame {
  Vector3 centre, centreAng, moved;
  float dt, perSecond, speed, radius;
  bool turnWithMissile;
};

// One walk over the bees, newest first: each is shown where the frame takes
// it, then steered for the next. A bee's state is read once and written
// once: writing a vector by its parts and reading it back whole stalls the
// load on the stores, and the model's writes could alias the bee for the
// compiler, making it read the bee again. Without effects the walk makes no
// call on its common paths, so what it keeps stays in registers. The clock
// is shared by the whole swarm and comes back.
template <bool kEffects>
float StepBees(PoolObject* const* first, PoolObject* const* at, const SwarmFrame f, float clock) {
  const float r2 = f.radius * f.radius;
  const float dt = f.dt;
  Vector3 d;
  while (at != first) {
    PoolObject* const bee = *--at;
    if (kEffects && bee->effect) bee->Update(dt);
    Vector3 pos = bee->pos, ang = bee->ang, vel = bee->vel, angVel = bee->angVel;
    // PoolObject::Update without its call.
    if (!(kEffects && bee->effect)) ShowPoolModel(bee->model.Model, pos, vel, ang, angVel, dt);
    pos.AddTo(f.moved);
    pos.AddTo(d.Scale(vel, dt));
    ang.AddTo(d.Scale(angVel, dt));
    ang.x = WrapNearAngle(ang.x);
    ang.y = WrapNearAngle(ang.y);
    Vector3 r;
    r.Sub(f.centre, pos);
    const float lengthSq = r.LengthSq();
    if (lengthSq < r2) {
      // One clock for the whole swarm spreads the kicks over the bees.
      clock += dt;
      while (clock > kKickPeriod) {
        const Vector3 kick = RandomWithin(Vector3{f.speed, f.speed, f.speed});
        vel.AddTo(d.Scale(kick, kKickShare));
        clock -= kKickPeriod;
      }
    } else if (lengthSq > 0) {
      Vector3 n;
      n.Scale(r, 1 / std::sqrt(lengthSq));
      pos.Sub(f.centre, d.Scale(n, f.radius));
      vel.Scale(n, f.speed * dt);
    } else {
      // A sphere of no size: the bee waits at the centre.
      pos = f.centre;
      vel.Set(0, 0, 0);
    }
    if (f.turnWithMissile) {
      angVel.Set(WrapNearAngle(f.centreAng.x - ang.x) * f.perSecond, WrapNearAngle(f.centreAng.y - ang.y) * f.perSecond,
                 WrapNearAngle(f.centreAng.z - ang.z) * f.perSecond);
    }
    bee->pos = pos;
    bee->ang = ang;
    bee->vel = vel;
    bee->angVel = angVel;
  }
  return clock;
}

} // namespace

ObjPool* Missile::BeePool() { return *modelFile_ && g_World ? g_World->GetObjPool(modelFile_) : nullptr; }

PoolObject* Missile::TakeFirstBee() {
  if (bees_.empty()) return nullptr;
  PoolObject* bee = bees_.back();
  bees_.pop_back();
  return bee;
}

void Missile::RecycleBees() {
  ObjPool* pool = BeePool();
  while (PoolObject* bee = TakeFirstBee()) {
    if (pool) pool->Recycle(bee);
  }
}

void Missile::ReplaceBees(const char* oldModelFile) {
  ObjPool* from = *oldModelFile && g_World ? g_World->GetObjPool(oldModelFile) : nullptr;
  ObjPool* to = BeePool();
  for (PoolObject*& bee : bees_) {
    PoolObject* old = bee;
    if (to) {
      PoolObject* fresh = to->NewObject();
      fresh->pos = old->pos;
      fresh->ang = old->ang;
      fresh->vel = old->vel;
      fresh->angVel = old->angVel;
      fresh->life = old->life;
      fresh->Update(0);
      if (fresh->model.HasModel()) fresh->model.Enable();
      bee = fresh;
    }
    // Bees are only ever taken with a model file: the old pool is there.
    if (from) from->Recycle(old);
  }
  if (!to) bees_.clear();
}

void Missile::BeeDied(PoolObject* bee) {
  if (!bee) return;
  OnBeeDeath.AddParamString(GetName());
  OnBeeDeath.AddParamFloat(bee->pos.x);
  OnBeeDeath.AddParamFloat(bee->pos.y);
  OnBeeDeath.AddParamFloat(bee->pos.z);
  bee->life = 0;
  if (ObjPool* pool = BeePool()) pool->Activate(bee);
  OnBeeDeath.Execute();
}

bool Missile::Hit(int count, float) {
  if (count < 0) count = 0;
  if (HiddenSwarm) {
    if (nSwarm - count < 0) {
      if (HitType == HitOnce) ReportHit(Target, nullptr);
      nSwarm = 0;
      SetActive(false);
      return false;
    }
    TopRadius = TopRadius * static_cast<float>(nSwarm - count + 1) / static_cast<float>(nSwarm + 1);
    nSwarm -= count;
    return false;
  }
  if (nSwarm - count >= (HideMain ? 1 : 0)) {
    for (int i = 0; i < count; ++i) {
      TopRadius -= TopRadius / static_cast<float>(nSwarm + 1);
      --nSwarm;
      BeeDied(TakeFirstBee());
    }
    return false;
  }
  if (HitType == HitOnce) ReportHit(Target, nullptr);
  if (!persistent_ && !swarmHit_) Life = 0;
  Vector3 point = position;
  if (Entity* target = *Target ? g_World->FindEntity(Target) : nullptr) target->GetPos(point);
  SteerBees(point);
  SetActive(false);
  return true;
}

void Missile::AddBees(int count) {
  if (count < 0) {
    // Taking bees away stops at none.
    SetSwarmCount(std::max(0, nSwarm + count));
    return;
  }
  if (count > kMaxBees - nSwarm) {
    LogError("ERROR: '%s': %d more bees refused; a swarm holds at most %d\n", GetName(), count, kMaxBees);
    count = kMaxBees - nSwarm > 0 ? kMaxBees - nSwarm : 0;
  }
  const DebrisTemplate& staged = Debris();
  ObjPool* pool = HiddenSwarm ? nullptr : BeePool();
  if (pool) bees_.reserve(bees_.size() + static_cast<size_t>(count));
  for (int i = 0; pool && i < count; ++i) {
    PoolObject* bee = pool->NewObject();
    bees_.push_back(bee);
    bee->pos = staged.pos;
    bee->ang.Set(WrapAngle(angles.x), WrapAngle(angles.y), 0);
    bee->vel.Set(0, 0, 0);
    bee->angVel = Type == Cloud ? RandomWithin(staged.angVel) : Vector3{0, 0, 0};
    bee->life = 0;
    bee->Update(0);
    if (bee->model.HasModel()) bee->model.Enable();
  }
  nSwarm += count;
  if (Type == Cloud) angVel = RandomWithin(staged.angVel);
}

void Missile::SetSwarmCount(int count) {
  if (count < 0) count = 0;
  if (count > nSwarm) {
    AddBees(count - nSwarm);
    return;
  }
  ObjPool* pool = HiddenSwarm ? nullptr : BeePool();
  while (nSwarm > count) {
    PoolObject* bee = TakeFirstBee();
    if (bee && pool) pool->Recycle(bee);
    --nSwarm;
  }
}

void Missile::UpdateSwarm(float dt) {
  SwarmFrame frame;
  frame.dt = dt;
  frame.perSecond = 1 / dt;
  frame.speed = SwarmSpeed + Speed;
  frame.radius = Radius;
  frame.turnWithMissile = Type != Cloud;
  GetCenterPos(frame.centre);
  GetCenterAng(frame.centreAng);
  if (swarmCentre_.x == 0 && swarmCentre_.y == 0 && swarmCentre_.z == 0) swarmCentre_ = frame.centre;
  frame.moved.Sub(frame.centre, swarmCentre_);
  PoolObject* const* const first = bees_.data();
  PoolObject* const* const last = first + bees_.size();
  swarmClock_ = std::any_of(first, last, [](const PoolObject* bee) { return bee->effect != nullptr; })
                    ? StepBees<true>(first, last, frame, swarmClock_)
                    : StepBees<false>(first, last, frame, swarmClock_);
  swarmCentre_ = frame.centre;
}

void Missile::SteerBees(const Vector3& point) {
  ObjPool* pool = BeePool();
  while (PoolObject* bee = TakeFirstBee()) {
    Vector3 v, d;
    v.Add(bee->vel, velocity);
    const float speed = v.Length();
    if (!pool) continue;
    if (speed <= 1) {
      pool->Recycle(bee);
      continue;
    }
    d.Sub(point, bee->pos);
    const float time = std::max(0.01f, 2 * d.Length() / speed);
    if (persistent_) {
      // The bee flies to the point, turning to its flight, and dies there.
      bee->vel.Scale(d, 1 / time);
      Vector3 back, turn;
      back.Scale(bee->vel, -1);
      turn.Sub(DirToAngles(back), bee->ang);
      turn.x = WrapAngle(turn.x);
      turn.y = WrapAngle(turn.y);
      bee->angVel.Scale(turn, 1 / time);
      bee->life = time;
      pool->Activate(bee);
    } else if (swarmHit_) {
      bee->life = 0;
      pool->Activate(bee);
    } else {
      BeeDied(bee);
    }
  }
  nSwarm = 0;
}

void Missile::UpdateSwarmSound(float) {
  EntitySound* s = sounds.GetSound(0);
  if (!s) return;
  s->ints[0] = std::max(s->ints[0], nSwarm);
  const float level = s->vols[0] * static_cast<float>(nSwarm + 1) / static_cast<float>(s->ints[0] + 1);
  s->SetVolume(this, s->times[0] > s->time ? level * s->time / s->times[0] : level);
}
