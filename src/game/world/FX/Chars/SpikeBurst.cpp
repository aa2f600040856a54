/*
 * Keeps a set of spikes rooted at sampled points of a model and redraws them as the body moves.
 * Sample stores the feet relative to the body, and Draw turns them back into place, so sampling
 * has to precede drawing and the feet turn has to match the body's current angles. The spike count
 * fixed at construction sizes the ribbon setup, the particle slots and the loops alike.
 */
#include "game/world/FX/Chars/SpikeBurst.h"

#include "game/entities/Obj.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/ParticleSlots.h"

void cFXSpikeBurst::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01") || !NeedSlots(object, particles, spikes_)) return;
  // The count should be a multiple of kSpikesPerRibbon and at most kMaxSpikes: with 40 spikes this
  // division would prepare two ribbons, while Draw would put spikes 30 to 39 in a third.
  for (int r = 0; r < spikes_ / kSpikesPerRibbon; ++r) {
    ribbons[r].SetSegments(31);
    ribbons[r].SetTexture(10);
    ribbons[r].SetDrawMode(3);
  }
}

void cFXSpikeBurst::Release(PoolObject*) {
  clock = 0;
  for (int r = 0; r < spikes_ / kSpikesPerRibbon; ++r) ribbons[r].Reset();
  particles.KillAll();
}

int cFXSpikeBurst::Transparency(float t, float fadeIn, float fadeOut) {
  if (t >= 0 && t <= fadeIn) return 255 - static_cast<int>(t / fadeIn * 255);
  // The fade out is measured from 0, not from fadeIn, and smoothed twice so that it starts almost
  // flat: u = 0.1 gives s = 0.028 and a result of 0, u = 0.5 gives 127.
  float u = 0;
  FXInRange(t, 0, fadeOut, &u);
  const float s = u * u * (3 - 2 * u);
  return static_cast<int>(s * s * (3 - 2 * s) * 255);
}

void cFXSpikeBurst::Sample(CEngModel* model, const Vector3& origin, const Vector3& angles, const Sampling& s,
                           float scale) {
  Vector3 q[kMaxSpikes];
  model->GetRandomVerticesEx(q, nullptr, nullptr, spikes_, -1, nullptr, -1, nullptr);
  for (int j = 0; j < spikes_; ++j) {
    offset[j] = Vector3{}.Sub(q[j], origin);
    InverseRotateEuler(offset[j], angles);
    width[j] = (s.width + Frac() * s.widthRange) * scale;
    target[j] = s.target + Frac() * s.targetRange;
    length[j] = s.length + Frac() * s.lengthRange;
  }
}

Obj* cFXSpikeBurst::BodyOrEnd(PoolObject* object, EntityLink& body) {
  Obj* o = HeldObj(body);
  if (o && o->GetModel()->HasModel()) return o;
  object->life = 0;
  return nullptr;
}

void cFXSpikeBurst::Draw(PoolObject* object, Obj* body, const Vector3& origin, const EulerTurn& feet,
                         const EulerTurn& tips, const Look& look) {
  FollowModel(object, body);
  object->model.SetSortBias(look.sortBias, 0);
  const float dt = FXFrameTime();
  clock += dt;
  const int tr = Transparency(clock, look.fadeIn, look.fadeOut);
  for (int r = 0; r < spikes_ / kSpikesPerRibbon; ++r) {
    ribbons[r].Clear();
    ribbons[r].SetTransparency(tr);
  }
  particles.BirthRate = 0;
  particles.ApplyParams();
  const unsigned glow = WithTransparency(look.glow, tr);
  ParticleSlots glows(particles);
  for (int j = 0; j < spikes_; ++j) {
    // The goal is redrawn within 75 units of the target on each frame, and the growth limit turns
    // those jumps into a quiver.
    MoveTowards(length[j], target[j] - 75 + Frac() * 150, look.growth * dt);
    Vector3 foot, tip;
    feet.Apply(foot, offset[j]);
    foot.AddTo(origin);
    tips.Apply(tip, Vector3{0, 0, length[j]});
    tip.AddTo(foot);
    CEngTrails& ribbon = ribbons[j / kSpikesPerRibbon];
    ribbon.AddPointFull(foot, width[j], look.foot);
    ribbon.AddPointFull(tip, width[j], look.tip);
    glows.Put(j, foot, 1.5f * width[j], glow, 2);
  }
}
