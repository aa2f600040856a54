/*
 * Flies short-lived sparks in a fixed set of slots handed out from a stack of free indices.
 * AddSparks pops a slot, draws the spark's values and lists it as active; Update walks that list,
 * counts down delays, lets Fly move the live sparks and returns finished slots to the stack.
 * Spark, trail and particle share one index, so slot i means the same spark in all three. Attach
 * has to come before the first burst, because the free stack is empty until ResetSlots fills it.
 */
#include "game/world/FX/Generic/Sparks.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>

namespace {

constexpr float kEmitPeriod = 0.016f;

float Between(float a, float b) { return a + RandomFraction() * (b - a); }

void CheckSlot(int i) { CheckText(i >= 0 && i < FXSPARKS_MAXSPARKS, "i>=0 && i<FXSPARKS_MAXSPARKS"); }

} // namespace

void cFXSparks::ResetSlots() {
  activeCount_ = 0;
  // The next spark takes the slot on top: 0 first.
  freeCount_ = FXSPARKS_MAXSPARKS;
  for (int i = 0; i < FXSPARKS_MAXSPARKS; ++i) {
    // Filled in descending order because AddSparks pops from the end.
    free_[i] = FXSPARKS_MAXSPARKS - 1 - i;
    sparks_[i].alive = false;
    sparks_[i].sprite = -1;
  }
}

void cFXSparks::Attach(PoolObject* object) {
  // Without a system the sparks draw their trails only.
  BindOptionalParticles(object, particles, "Dummy01");
  ResetSlots();
  for (CEngTrails& trail : trails_) {
    trail.SetSegments(kTrailPoints);
    trail.SetTexture(0);
    trail.SetFade(true);
    trail.SetWidth(1.0f, 0);
  }
}

void cFXSparks::Release(PoolObject*) {
  totalTime_ = frameTime_ = emitTimer_ = 0;
  ResetSlots();
  // The bound system may hold fewer particles than there are slots, so only indices below its
  // count are killed.
  const int n = particles.GetNParticles();
  for (int i = 0; i < FXSPARKS_MAXSPARKS; ++i) {
    trails_[i].Reset();
    if (i < n) particles.KillParticle(i);
  }
}

void cFXSparks::AddSparks(const SparkBurst& b) {
  Vector3 dir = b.direction;
  // A unit direction makes the drawn speed the real speed. A zero direction stays zero, and its
  // sparks start at rest.
  if (dir.LengthSq() > 0) dir.Normalize(dir);
  for (int k = 0; k < b.count; ++k) {
    if (freeCount_ == 0) continue;
    const int i = free_[--freeCount_];
    CheckSlot(i);
    active_[activeCount_++] = i;
    Spark& s = sparks_[i];
    s.alive = true;
    s.pos = b.position;
    const float ay = Between(-b.spread.y, b.spread.y);
    const float ax = Between(-b.spread.x, b.spread.x);
    const float az = Between(-b.spread.z, b.spread.z);
    Vector3 heading;
    rotate_euler(heading, dir, Vector3{ax, ay, az});
    s.vel.Scale(heading, Between(b.speedMin, b.speedMax));
    s.acc.Set(0, 0, 0);
    s.accRate = b.accelRate;
    s.width = Between(b.widthMin, b.widthMax);
    s.life = Between(b.lifeMin, b.lifeMax);
    s.fadeLife = Between(b.fadeLifeMin, b.fadeLifeMax);
    s.delay = Between(b.delayMin, b.delayMax);
    s.color = b.color;
    s.jitter = Between(b.jitterMin, b.jitterMax);
    const float points = Between(b.pointsMin, b.pointsMax);
    // The draw is cut to a whole number and kept in 0 to 12: 7.9 gives 7, 15 gives 12 and -1 gives
    // 0.
    s.points = points > 0 ? static_cast<int>(std::min(points, float(kTrailPoints))) : 0;
    trails_[i].SetVisibleSegments(s.points);
    trails_[i].SetWidth(b.tailWidth, b.headWidth);
    s.sprite = b.sprite;
  }
}

void cFXSparks::Fly(int i, float dt) {
  Spark& s = sparks_[i];
  s.life -= dt;
  CEngTrails& trail = trails_[i];
  if (s.life > 0) {
    Vector3 d;
    // Acceleration, velocity and position are advanced in that order, so each uses the value just
    // updated.
    s.acc.AddTo(d.Scale(s.accRate, dt));
    s.vel.AddTo(d.Scale(s.acc, dt));
    s.pos.AddTo(d.Scale(s.vel, dt));
    // The timer is shared, so all sparks flying in this frame add a point together. With 0.01 s
    // frames that is every second frame; in between only the head moves.
    if (emitTimer_ > kEmitPeriod) {
      if (s.jitter > 0) s.pos.AddTo(d.Scale(RandomDirection(d), s.jitter * emitTimer_));
      trail.AddPointFull(s.pos, s.width, s.color);
    } else {
      trail.SetHeadPos(s.pos);
    }
    // A zero fadeLife gives 2, which means no fade. With 0.1 s left of a 0.4 s fade, f is 0.25 and
    // the transparency 191.
    const float f = s.fadeLife != 0 ? s.life / s.fadeLife : 2.0f;
    const int transparency = f > 1 ? 0 : f >= 0 ? static_cast<int>(255 * (1 - f)) : 255;
    trail.SetTransparency(transparency);
    if (s.sprite >= 0)
      SetParticleChecked(particles, i, s.pos, s.width, WithTransparency(s.color, transparency), s.sprite, 0);
    return;
  }
  trail.Reset();
  if (s.sprite >= 0 && i < particles.GetNParticles()) particles.KillParticle(i);
}

void cFXSparks::Update(PoolObject*, float) {
  frameTime_ = FXFrameTime();
  totalTime_ += frameTime_;
  emitTimer_ += frameTime_;
  for (int k = 0; k < activeCount_; ++k) {
    const int i = active_[k];
    CheckSlot(i);
    Spark& s = sparks_[i];
    // A spark waits out its delay, flies, and gives up its slot on the update after its life ran
    // out; Fly has by then reset its trail.
    if (s.delay > 0) {
      s.delay -= frameTime_;
    } else if (s.life > 0) {
      Fly(i, frameTime_);
    } else if (s.alive) {
      // The last entry takes this place; it is flown next frame.
      s.alive = false;
      active_[k] = active_[--activeCount_];
      free_[freeCount_++] = i;
    }
  }
  // Reset only after the loop, since Fly reads the timer for every spark.
  if (emitTimer_ > kEmitPeriod) emitTimer_ = 0;
  frameTime_ = 0;
}

namespace {
const EffectRegistration g_cFXSparksEffect(4, MakeEffect<cFXSparks>);
} // namespace
