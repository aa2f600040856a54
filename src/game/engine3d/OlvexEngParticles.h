#pragma once

// The particle handle through which game code drives a particle system that
// sits on a node of a model: its public parameter block, copied into the
// system by ApplyParams, emission in the system's frame or a given one, and
// single particles read, placed and killed by index.

#include "game/engine3d/fx/ParticleParams.h"

class CEngModel;
class CModelo;
class NodoR;
class SistPart;

// The parameter block is the handle's public base, named after the keys of
// "particles.ini".
class CEngParticles : public ParticleParams {
 public:
  CEngParticles() = default;
  ~CEngParticles() { Detach(); }
  CEngParticles(const CEngParticles&) = delete;
  CEngParticles& operator=(const CEngParticles&) = delete;

  // Binds to the particle system of the model's render node `node`; the
  // handle must be unbound. A node that is missing or carries no particle
  // system (model data) is reported and leaves the handle unbound: false.
  bool Attach(CEngModel* model, int node);
  // Gives the node back and forgets node and system.
  void Detach();
  bool IsAttached() const { return system_ != nullptr; }

  // The operations below do nothing on an unbound handle (reads answer
  // nothing and 0).
  void ApplyParams();
  // A nine-colour table used while the colour-ramp flag is on (null: the
  // system's own ramp).
  void SetColorRampTable(const unsigned* table);
  // Birth positions taken in turn from the table (count 1 to 255); null or
  // 0 returns to random positions.
  void SetEmitPositions(const Vector3* table, int count);
  void SetColorRamp(bool on);
  void SetSparks(bool on);
  // Whether the particle is active; velocity and age only for moving ones.
  bool GetParticle(int index, Vector3* position, Vector3* velocity, float* age, unsigned* color, float* size);
  // Activates the particle at a place of game code's choosing (it is then
  // held there: not moved or aged); a moving one starts a new life.
  void SetParticle(int index, float x, float y, float z, float size, unsigned color, int sprite, float rotation);
  // SetParticle when the index lies in the system and the sprite in its
  // atlas (any sprite without one); false, with nothing done, otherwise.
  bool SetParticleIfFits(int index, const Vector3& at, float size, unsigned color, int sprite, float rotation);
  // The same for `count` particles from `from`, every `stride`-th, that
  // differ only in place (unturned): a row of sprites written in one go.
  void SetParticles(int from, int count, const Vector3* positions, float size, unsigned color, int sprite,
                    int stride = 1);
  // The part of the row [first, first + count) that lies in the system,
  // every particle of it (any of them may lie outside); a sprite past the
  // atlas draws its first sprite.
  void SetParticlesInPool(int first, int count, const Vector3* positions, float size, unsigned color, int sprite);
  void KillParticle(int index);
  // KillParticle for an index in the system whose particle is on; nothing
  // else (a slot that mostly stays out costs a test, not a kill).
  void PutOutParticle(int index);
  // Every index in [from, to).
  void KillParticles(int from, int to);
  void KillAll();
  // Kept by the handle: a system's pool never changes size, and game code
  // asks for it before every row it writes.
  int GetNParticles() const { return count_; }
  // The sprites of the system's atlas; 0 without one (any sprite draws whole).
  int GetSpriteCount() const;
  int GetActiveCount() const;
  void Emit(int count, bool reuse);
  // The i-th new particle (from 1) waits i x step seconds before it starts.
  void EmitStaggered(int count, bool reuse, float step);
  void EmitAt(int count, bool reuse, const Matrix4& frame);
  void EmitStaggeredAt(int count, bool reuse, float step, const Matrix4& frame);
  void SetEmitEnabled(bool on);
  void SetVisible(bool on);
  bool IsVisible() const;
  void SetAlpha(float alpha);
  // The system's alpha; 1 without a system.
  float GetAlpha() const;

 private:
  // The system's own frame: its render node's matrix.
  const Matrix4& Frame() const;
  static void ReleaseNodesOf(const CModelo* model);

  NodoR* node_ = nullptr;
  SistPart* system_ = nullptr;
  int count_ = 0;
  // The bound handles, so that a model can free them before its nodes go.
  CEngParticles* prevBound_ = nullptr;
  CEngParticles* nextBound_ = nullptr;
};
