// The missile's swarm: bees made from the debris template, flown inside the
// swarm sphere, spent by hits and released to their pool.
#include "game/engine3d/model/Modelo.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/global/AngleWrap.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr float kKickPeriod = 0.05f;
constexpr float kKickShare = 0.025f;

// Random parts within plus or minus those of a.
Vector3 RandomWithin(const Vector3& a) {
  const float x = RandomInRange(-a.x, a.x);
  const float y = RandomInRange(-a.y, a.y);
  const float z = RandomInRange(-a.z, a.z);
  return {x, y, z};
}

// A vector's three parts in the first of four lanes, worked on at once: the
// same operations on each part as Vector3's, in a fraction of the
// instructions. The fourth lane holds whatever came with the load (a bee's
// vector is read with the field after it); no result is taken from it.
typedef float Lanes __attribute__((vector_size(16)));
typedef int LaneBits __attribute__((vector_size(16)));
typedef long long LanePairs __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Lanes ToLanes(const Vector3& v) { return Lanes{v.x, v.y, v.z, 0}; }

[[gnu::always_inline]] inline Lanes Splat(float s) { return Lanes{s, s, s, s}; }

// The three parts written as two and one: written part by part, a model's
// position and rotation are gathered by the compiler into whole lanes, at
// the cost of a shuffle per part.
[[gnu::always_inline]] inline void SetFromLanes(Vector3& v, const Lanes lanes) {
  std::memcpy(&v, &lanes, 2 * sizeof(float));
  v.z = lanes[2];
}

// DrawInRange(draw, low, low + span) on each lane, of draws of 15 bits as a
// random run gives them.
[[gnu::always_inline]] inline Lanes DrawsInRange(const LaneBits draws, const Lanes low, const Lanes span) {
  const Lanes u = __builtin_convertvector(draws, Lanes) / Splat(32767.0f);
  return low + u * span;
}

// A bee's four vectors lie one after another and its life follows them:
// each is read with the 4 bytes after it, in one load, and all but the last
// are written with 4 bytes more, which the next write puts right.
static_assert(offsetof(PoolObject, ang) == offsetof(PoolObject, pos) + sizeof(Vector3) &&
              offsetof(PoolObject, vel) == offsetof(PoolObject, ang) + sizeof(Vector3) &&
              offsetof(PoolObject, angVel) == offsetof(PoolObject, vel) + sizeof(Vector3) &&
              offsetof(PoolObject, life) == offsetof(PoolObject, angVel) + sizeof(Vector3));

template <size_t kOffset>
[[gnu::always_inline]] inline Lanes LoadBeeLanes(const PoolObject& bee) {
  Lanes lanes;
  std::memcpy(&lanes, reinterpret_cast<const char*>(&bee) + kOffset, sizeof lanes);
  return lanes;
}

template <size_t kOffset>
[[gnu::always_inline]] inline void StoreBeeLanes(PoolObject& bee, const Lanes lanes) {
  std::memcpy(reinterpret_cast<char*>(&bee) + kOffset, &lanes, sizeof lanes);
}

// The first `parts` lanes wrapped into (-pi, pi] as WrapAngle does; nearly
// all are in range already and cost one test: the range's flags of the
// first two lanes are read as one number, with the third's folded into them
// when it counts.
template <int kParts>
[[gnu::always_inline]] inline Lanes Wrapped(Lanes a) {
  LaneBits in = (a > -kPi) & (a <= kPi);
  if constexpr (kParts == 3) in &= __builtin_shufflevector(in, in, 2, 2, 2, 2);
  if (std::bit_cast<LanePairs>(in)[0] == -1) [[likely]]
    return a;
  for (int i = 0; i < kParts; ++i) a[i] = WrapNearAngle(a[i]);
  return a;
}

// What a frame's walk over a swarm's bees needs of its missile.
struct SwarmFrame {
  Lanes centre, centreAng, moved;
  // A kick's range: from kickLow over kickSpan on each part.
  Lanes kickLow, kickSpan;
  // 1 / dt: the rate that turns a bee to the missile's angles in a frame.
  Lanes perSecond;
  float dt, speed, radius;
  bool turnWithMissile;
};

// One walk over the bees, newest first: each is shown where the frame takes
// it, then steered for the next. A bee's state is read once, in four loads,
// and written once: the model's writes could alias the bee for the compiler,
// which would read the bee again, and a vector written by its parts and read
// back whole stalls the read. Without effects the walk makes no call on its
// common paths, so what it keeps stays in registers. The clock is shared by
// the whole swarm and comes back.
template <bool kEffects>
float StepBees(PoolObject* const* first, PoolObject* const* at, const SwarmFrame f, float clock) {
  const float r2 = f.radius * f.radius;
  const float dt = f.dt;
  while (at != first) {
    PoolObject* const bee = *--at;
    if (kEffects && bee->effect) bee->Update(dt);
    Lanes pos = LoadBeeLanes<offsetof(PoolObject, pos)>(*bee), ang = LoadBeeLanes<offsetof(PoolObject, ang)>(*bee),
          vel = LoadBeeLanes<offsetof(PoolObject, vel)>(*bee),
          angVel = LoadBeeLanes<offsetof(PoolObject, angVel)>(*bee);
    const Lanes move = vel * dt, turn = angVel * dt;
    // PoolObject::Update without its call.
    if (CModelo* shown = bee->model.Model; shown && !(kEffects && bee->effect)) {
      SetFromLanes(shown->position, pos + move);
      SetFromLanes(shown->rotation, ang + turn);
    }
    pos = pos + f.moved + move;
    ang = Wrapped<2>(ang + turn);
    const Lanes r = f.centre - pos, r2Parts = r * r;
    const float lengthSq = r2Parts[0] + r2Parts[1] + r2Parts[2];
    if (lengthSq < r2) {
      // One clock for the whole swarm spreads the kicks over the bees.
      clock += dt;
      while (clock > kKickPeriod) {
        // RandomWithin's three draws, found at once.
        const RandomRun<3> run = PeekRandomRun<3>();
        TakeRandomRun(run, 3);
        vel += DrawsInRange(LaneBits{run.draw[0], run.draw[1], run.draw[2], 0}, f.kickLow, f.kickSpan) * kKickShare;
        clock -= kKickPeriod;
      }
    } else if (lengthSq > 0) {
      const Lanes n = r * (1 / std::sqrt(lengthSq));
      pos = f.centre - n * f.radius;
      vel = n * (f.speed * dt);
    } else {
      // A sphere of no size: the bee waits at the centre.
      pos = f.centre;
      vel = Lanes{0, 0, 0, 0};
    }
    if (f.turnWithMissile) angVel = Wrapped<3>(f.centreAng - ang) * f.perSecond;
    StoreBeeLanes<offsetof(PoolObject, pos)>(*bee, pos);
    StoreBeeLanes<offsetof(PoolObject, ang)>(*bee, ang);
    StoreBeeLanes<offsetof(PoolObject, vel)>(*bee, vel);
    SetFromLanes(bee->angVel, angVel);
  }
  return clock;
}

} // namespace

ObjPool* Missile::BeePool() { return *modelFile_ && g_World ? g_World->GetObjPool(modelFile_) : nullptr; }

PoolObject* Missile::TakeFirstBee() {
  if (bees_.empty()) return nullptr;
  PoolObject* bee = bees_.back();
  bees_.pop_back();
  if (bee->effect) --effectBees_;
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
  effectBees_ = static_cast<int>(
      std::count_if(bees_.begin(), bees_.end(), [](const PoolObject* bee) { return bee->effect != nullptr; }));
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
    bees_.push_back(bee);
    if (bee->effect) ++effectBees_;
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
  Vector3 centre, centreAng;
  GetCenterPos(centre);
  GetCenterAng(centreAng);
  if (swarmCentre_.x == 0 && swarmCentre_.y == 0 && swarmCentre_.z == 0) swarmCentre_ = centre;
  Vector3 moved;
  moved.Sub(centre, swarmCentre_);
  SwarmFrame frame;
  frame.centre = ToLanes(centre);
  frame.centreAng = ToLanes(centreAng);
  frame.moved = ToLanes(moved);
  frame.dt = dt;
  frame.perSecond = Splat(1 / dt);
  frame.speed = SwarmSpeed + Speed;
  frame.kickLow = Splat(-frame.speed);
  frame.kickSpan = Splat(frame.speed - -frame.speed);
  frame.radius = Radius;
  frame.turnWithMissile = Type != Cloud;
  PoolObject* const* const first = bees_.data();
  PoolObject* const* const last = first + bees_.size();
  swarmClock_ = effectBees_ > 0 ? StepBees<true>(first, last, frame, swarmClock_)
                                : StepBees<false>(first, last, frame, swarmClock_);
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
