#pragma once
#include "game/global/Maths3D.h"

class CMultiSprite;
class SistPart;
struct ParticleType;

// The particles of a particle system: motionless ones (kind 1) for static
// systems, moving ones (kind 2) for every other. A system's pool holds one
// kind only; `kind` tells which a pointer is.

enum ParticleKind : unsigned char { PARTICLE_STILL = 1, PARTICLE_DYNAMIC = 2 };

class CParticle {
public:
  CParticle() { Reset(); }
  void Reset();

  unsigned char kind = PARTICLE_STILL;
  bool bActive;
  Vector3 position;
  float sizeScale;
  float size;
  unsigned color; // ARGB; the top byte is a transparency (0 opaque)
  float rotation;
  float rect[4];  // texture left, top, right, bottom
};

// Each moving particle begins a cache line of its own, and that line holds
// all that drawing and holding it in place read and write (the base record,
// held, age, life and delay); the motion follows on the next lines. Game
// code places dozens of held sprites a frame: one line each instead of two.
class alignas(64) CParticleDynamic : public CParticle {
public:
  CParticleDynamic() {
    kind = PARTICLE_DYNAMIC;
    ResetMotion();
  }
  void Reset() {
    CParticle::Reset();
    ResetMotion();
  }
  // Advances the particle by `dt` seconds: delay, age (switched off through
  // the system past its life), motion, bounce, size, colour, rotation and the
  // atlas sprite.
  void Update(SistPart* system, float dt, const CMultiSprite* atlas);

  int held;         // placed by game code: not updated
  float age;        // 0 at birth, 1 at death
  float life;       // seconds
  float delay;      // seconds before it starts
  int sparks;
  Vector3 velocity;
  Vector3 acceleration;
  float sizeIni, sizeEnd, sizeLifeInv;
  unsigned colorIni, colorEnd;
  float rotIni, rotEnd;
  unsigned char spriteIni, spriteEnd, spriteCur;
  float sparkVelScale, sparkMaxSize;
  const unsigned* colorRamp; // nine colours, or null
  unsigned char bounce;

private:
  void ResetMotion();
};

// Colour of `u` (age in 1/2^24 steps, at most 0xFFFFFF) between two colours
// or along a nine-entry ramp, each byte mixed separately.
unsigned particle_color_lerp(unsigned from, unsigned to, unsigned u);
unsigned particle_color_ramp(const unsigned* ramp, unsigned u);
