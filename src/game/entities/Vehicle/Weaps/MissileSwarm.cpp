// The missile's swarm: bees made from the debris template, flown inside the
// swarm sphere, spent by hits and released to their pool.
#include "game/entities/Vehicle/Weaps/Missile.h"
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

// An angle in (-pi, pi]; those in range already (nearly all) cost a test.
inline float Wrapped(float a) { return a > -kPi && a <= kPi ? a : WrapAngle(a); }

// Inline: a call in the swarm's walk over its bees sends the values the walk
// keeps in registers through memory.
[[gnu::always_inline]] inline Vector3 RandomWithin(const Vector3& a) {
  const float x = RandomInRange(-a.x, a.x);
  const float y = RandomInRange(-a.y, a.y);
  const float z = RandomInRange(-a.z, a.z);
  return {x, y, z};
}

} // namespace

ObjPool* Missile::BeePool() { return *modelFile_ && g_World ? g_World->GetObjPool(modelFile_) : nullptr; }

PoolObject* Missile::TakeFirstBee() {
  PoolObject* bee = bees_;
  if (bee) {
    bees_ = bee->next;
    bee->next = nullptr;
  }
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
  PoolObject* old = bees_;
  bees_ = nullptr;
  PoolObject** tail = &bees_;
  while (PoolObject* bee = old) {
    old = bee->next;
    bee->next = nullptr;
    if (to) {
      PoolObject* fresh = to->NewObject();
      fresh->pos = bee->pos;
      fresh->ang = bee->ang;
      fresh->vel = bee->vel;
      fresh->angVel = bee->angVel;
      fresh->life = bee->life;
      fresh->Update(0);
      if (fresh->model.HasModel()) fresh->model.Enable();
      *tail = fresh;
      tail = &fresh->next;
    }
    // Bees are only ever taken with a model file: the old pool is there.
    if (from) from->Recycle(bee);
  }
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
  for (int i = 0; pool && i < count; ++i) {
    PoolObject* bee = pool->NewObject();
    bee->next = bees_;
    bees_ = bee;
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
  // Locals, not members: the bee writes below cannot touch them.
  const float speed = SwarmSpeed + Speed;
  const float radius = Radius;
  const float r2 = radius * radius;
  float clock = swarmClock_;
  const float perSecond = 1 / dt;
  const bool turnWithMissile = Type != Cloud;
  Vector3 seenPos, seenAng, d;
  GetCenterPos(seenPos);
  GetCenterAng(seenAng);
  if (swarmCentre_.x == 0 && swarmCentre_.y == 0 && swarmCentre_.z == 0) swarmCentre_ = seenPos;
  // Copies that no call below can reach, kept in registers.
  const Vector3 centre = seenPos, centreAng = seenAng;
  Vector3 moved;
  moved.Sub(centre, swarmCentre_);
  // One walk over the bees: each is shown where the frame takes it, then
  // steered for the next.
  for (PoolObject* bee = bees_; bee; bee = bee->next) {
    if (bee->effect) bee->Update(dt);
    else ShowPoolObject(*bee, dt); // PoolObject::Update without its call

    bee->pos.AddTo(moved);
    bee->pos.AddTo(d.Scale(bee->vel, dt));
    bee->ang.AddTo(d.Scale(bee->angVel, dt));
    bee->ang.x = Wrapped(bee->ang.x);
    bee->ang.y = Wrapped(bee->ang.y);
    Vector3 r;
    r.Sub(centre, bee->pos);
    const float lengthSq = r.LengthSq();
    if (lengthSq < r2) {
      // One clock for the whole swarm spreads the kicks over the bees.
      clock += dt;
      while (clock > kKickPeriod) {
        const Vector3 kick = RandomWithin(Vector3{speed, speed, speed});
        bee->vel.AddTo(d.Scale(kick, kKickShare));
        clock -= kKickPeriod;
      }
    } else if (lengthSq > 0) {
      Vector3 n;
      n.Scale(r, 1 / std::sqrt(lengthSq));
      bee->pos.Sub(centre, d.Scale(n, radius));
      bee->vel.Scale(n, speed * dt);
    } else {
      // A sphere of no size: the bee waits at the centre.
      bee->pos = centre;
      bee->vel.Set(0, 0, 0);
    }
    if (turnWithMissile) {
      bee->angVel.Set(Wrapped(centreAng.x - bee->ang.x) * perSecond, Wrapped(centreAng.y - bee->ang.y) * perSecond,
                      Wrapped(centreAng.z - bee->ang.z) * perSecond);
    }
  }
  swarmClock_ = clock;
  swarmCentre_ = centre;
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
