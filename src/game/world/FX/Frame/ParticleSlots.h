#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/world/FX/Frame/FXBase.h"

// Writes particles by slot for an effect that places many a frame: the
// system's size and atlas are read once; a slot inside the system with a
// sprite of the atlas is written directly, any other goes through the
// checked write, which skips it and warns once.
class ParticleSlots {
public:
  explicit ParticleSlots(CEngParticles& p) : p_(p), n_(p.GetNParticles()), sprites_(p.GetSpriteCount()) {}
  int Count() const { return n_; }
  void Put(int slot, const Vector3& at, float size, unsigned color, int sprite) {
    if (slot >= 0 && slot < n_ && sprite >= 0 && (sprites_ <= 0 || sprite < sprites_))
      p_.SetParticle(slot, at.x, at.y, at.z, size, color, sprite, 0);
    else
      SetParticleChecked(p_, slot, at, size, color, sprite, 0);
  }
  // Kills the particle of a slot inside the system; others are let be.
  void Kill(int slot) {
    if (slot >= 0 && slot < n_) p_.KillParticle(slot);
  }

private:
  CEngParticles& p_;
  int n_, sprites_;
};
