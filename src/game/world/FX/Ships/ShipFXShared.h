#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/global/Maths3D.h"
#include "game/world/FX/Frame/FXShared.h"

class CEngModel;
class Car;

// What the ship effects share: random values drawn in the order of the
// callers, the emission shorthands of the particle parameter block, the
// colour ramps of smoke and fire, the list of a ship's placed motor models
// and the change of a world point into a ship's own axes.

// A random value between p and q (both ends possible); inline, as a blast
// or a trail draws hundreds of them.
inline float FXRand(float p, float q) { return p + RandomFraction() * (q - p); }
// k x (1 + a random value between -f and f).
float FXJitter(float k, float f);
// The random generator's next draw (0..32767).
inline int FXDraw() { return Random15(); }

// Before a series of single emissions: no automatic births, the colour ramp on.
void PrepareEmission(CEngParticles& p);
// The Min and Max fields of the block set to one value.
inline void ShotPos(CEngParticles& p, const Vector3& v) { p.InitPosMin = p.InitPosMax = v; }
inline void ShotVel(CEngParticles& p, const Vector3& v) { p.InitVelMin = p.InitVelMax = v; }
inline void ShotAcc(CEngParticles& p, const Vector3& v) { p.InitAccMin = p.InitAccMax = v; }
// A shot standing at `at`: no velocity, no acceleration.
inline void ShotStill(CEngParticles& p, const Vector3& at) {
  ShotPos(p, at);
  ShotVel(p, Vector3{0, 0, 0});
  ShotAcc(p, Vector3{0, 0, 0});
}
inline void ShotRot(CEngParticles& p, float r) { p.RotIni = p.RotEnd = r; }
inline void ShotSprite(CEngParticles& p, int s) { p.SpriteIni = p.SpriteEnd = static_cast<unsigned char>(s); }
// The ramp given, the block applied, one particle emitted (reusing the oldest).
void EmitOne(CEngParticles& p, const unsigned* ramp, bool reuse = true);
void EmitOneStaggered(CEngParticles& p, const unsigned* ramp, float step, bool reuse = true);

// The colour ramps of smoke and fire (nine colour words each).
using ColorRamp = unsigned[9];
extern const ColorRamp kRampFlash;
extern const ColorRamp kRampFire[3];
extern const ColorRamp kRampSmoke[5];
extern const ColorRamp kRampDarkSmoke[2];
extern const ColorRamp kRampTrail[2];

// One pair for every motor model placed on the ship, slots 0..3 in order,
// model 0 before model 1.
struct MotorModelList {
  static constexpr int kMax = 16;
  void Build(Car* ship);
  // The model of pair i, or null.
  CEngModel* Model(Car* ship, int i) const;
  int count = 0;
  int motor[kMax] = {};
  int model[kMax] = {};
};

// A world point in the axes of a model placed at `pos` with `angles`.
struct ModelAxes {
  void From(const Vector3& position, const Vector3& angles);
  Vector3 Local(const Vector3& world) const;
  Vector3 pos{0, 0, 0}, cosines{1, 1, 1}, sines{0, 0, 0};
};

// Random points of the ship's hull (hullPoints of them) and, one time in two,
// of one of its motor models drawn at random (motorPoints more); answers how
// many were sampled.
int SampleShipPoints(Car* ship, const MotorModelList& motors, Vector3* points, int hullPoints, int motorPoints);

// Fire over sampled points of a burning hull, one particle a point: drawn at
// random a fire puff pushed 5 or 3 units off the hull or a small flame on it.
struct HullFireSpec {
  Vector3 vel;                // of every particle; the acceleration pulls against it
  float sizeIni, sizeEnd;     // base sizes
  float flameEnd0, flameEnd1; // end size factor of the small flames
  float puffEnd0, puffEnd1;   // end size factor of the fire puffs
  float lifeFactor;           // on the drawn lifetimes
  float lifeCap;              // the longest lifetime
  float clock;                // time since the last emission, spreading the births
};
// Emits at the first `count` of `points` (world positions, taken into `axes`);
// answers the particles emitted.
int EmitHullFire(CEngParticles& p, const ModelAxes& axes, const Vector3* points, int count, const HullFireSpec& spec);

// v made unit, or left as it is when zero.
Vector3 UnitOrSelf(const Vector3& v);
// The colour word with the top byte min(255, t) over the low bytes.
unsigned TopByte(int t, unsigned rgb);

// The same emissions at world positions (the system's own frame ignored).
void EmitWorld(CEngParticles& p, const unsigned* ramp, bool reuse = true);
void EmitWorldStaggered(CEngParticles& p, const unsigned* ramp, float step, bool reuse = true);

// The smoke trail a moving body lays: one group of puffs each `step` units
// of travel, or a timed row along the forward axis while it barely moves.
struct SmokeTrailSpec {
  float step;          // spacing of the main puffs
  float radius;        // offsets of the puffs
  float smallFactor;   // sizes of the small puffs
  bool smallPuffs;     // the four small puffs of the first pass
  float smallSizeIni0, smallSizeIni1, smallLife0, smallLife1;
  float mainFactor;    // sizes of the main puffs
};
struct SmokeTrailState {
  Vector3 last{0, 0, 0};
  float clock = 0;
  bool first = true;
};
// One update of the trail of a body at `pos` turned by `angles`; answers
// the main puffs laid.
int LaySmokeTrail(CEngParticles& p, SmokeTrailState& s, const SmokeTrailSpec& spec, const Vector3& pos,
                   const Vector3& angles, float dt);
