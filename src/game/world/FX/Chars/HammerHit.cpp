/*
 * Builds the whole burst in one call: StartHammerHit takes one particle holder, puts it in
 * ramp-coloured, non-spark mode and hands it in turn to Flash, Ring and Sparks. The three share
 * that particle system, and settings written for one emission stay until overwritten, so each
 * helper sets what it needs before emitting. Sparks turns spark mode on and leaves it on, so it
 * has to come last. Nothing here updates the particles after they are emitted.
 */
#include "game/world/FX/Chars/HammerHit.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/global/Random.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Ships/ShipFXShared.h"
#include "game/world/World.h"

GVarString gvFXHammerHitFile("FXHammerHitFile", 0, "Models/GFX/Nurse/HammerHit.M3D",
                             "Default Model for Nurse Hammer Hit Effect");

namespace {

constexpr float kHammerLife = 1.5f;
// A sixtieth of a full turn, or 6 degrees, so Ring lays about 60 puffs and half as many sparks.
constexpr float kRingStep = 0.10471976f;

constexpr unsigned kFlash[9] = {ColorWord(255, 86, 86, 86),  ColorWord(180, 255, 240, 110), ColorWord(140, 239, 160, 30),
                                ColorWord(150, 154, 80, 14), ColorWord(195, 96, 75, 30),    ColorWord(210, 64, 64, 64),
                                ColorWord(235, 32, 32, 32),  ColorWord(255, 0, 0, 0),       ColorWord(255, 0, 0, 0)};
constexpr unsigned kDust[2][9] = {
    {ColorWord(255, 0, 0, 0), ColorWord(90, 32, 32, 32), ColorWord(32, 48, 48, 48), ColorWord(32, 48, 48, 48),
     ColorWord(32, 48, 48, 48), ColorWord(128, 48, 48, 48), ColorWord(190, 32, 32, 32), ColorWord(255, 0, 0, 0),
     ColorWord(255, 0, 0, 0)},
    {ColorWord(255, 0, 0, 0), ColorWord(90, 64, 64, 64), ColorWord(32, 96, 96, 96), ColorWord(32, 96, 96, 96),
     ColorWord(32, 96, 96, 96), ColorWord(128, 96, 96, 96), ColorWord(190, 64, 64, 64), ColorWord(255, 0, 0, 0),
     ColorWord(255, 0, 0, 0)}};
// Two tints of the same fade; Sparks picks one per particle by the low bit of a random draw, as
// Ring does with the two dust ramps.
constexpr unsigned kSparks[2][9] = {
    {ColorWord(255, 185, 185, 237), ColorWord(128, 181, 181, 240), ColorWord(0, 178, 178, 242),
     ColorWord(0, 175, 175, 245), ColorWord(32, 170, 170, 249), ColorWord(64, 167, 167, 252),
     ColorWord(128, 163, 163, 255), ColorWord(192, 163, 163, 255), ColorWord(255, 163, 163, 255)},
    {ColorWord(255, 145, 145, 237), ColorWord(128, 141, 141, 240), ColorWord(0, 138, 138, 242),
     ColorWord(0, 135, 135, 245), ColorWord(32, 130, 130, 249), ColorWord(64, 127, 127, 252),
     ColorWord(128, 123, 123, 255), ColorWord(192, 123, 123, 255), ColorWord(255, 123, 123, 255)}};

// The sizes and lifetime of a turning sprite, drawn by the caller in this
// order (a braced list keeps the random draws in it).
struct ShotGrowth {
  float sizeIni, sizeEnd, sizeLife, life;
};

// The growth given, then a random turn, the turn's spread and the sprite.
void TurningShot(CEngParticles& p, const ShotGrowth& g, float rotVar, int sprite) {
  p.SizeIni = g.sizeIni;
  p.SizeEnd = g.sizeEnd;
  p.SizeLife = g.sizeLife;
  p.LifeTime = g.life;
  ShotRot(p, RandomTurn());
  p.RotVar = rotVar;
  ShotSprite(p, sprite);
}

// The vector being turned is (1, 1, 1), about 1.73 long, so a turn that keeps its length puts the
// sprites some 17 to 35 units from the hit, not 10 to 20.
int Flash(CEngParticles& p, const Vector3& hit) {
  for (int i = 0; i < 6; ++i) {
    const Vector3 d = missile_fx::TurnedByRandomAngles(Vector3{1, 1, 1});
    ShotStill(p, Vector3{}.Scale(d, 10 + 10 * RandomFraction()).AddTo(hit));
    TurningShot(p, {100 + 50 * RandomFraction(), 350 + 50 * RandomFraction(), 0.2f, 0.4f + 0.05f * RandomFraction()},
                0, 2);
    EmitWorld(p, kFlash, true);
  }
  return 6;
}

// Walks a circle in the horizontal plane and tilts each direction by ringAngles. The two turns
// stay separate because the step angle must apply in the flat ring before the ring as a whole is
// tilted.
void Ring(CEngParticles& p, const Vector3& hit, const Vector3& ringAngles, HammerHitBurst& burst) {
  int step = 0;
  for (float a = 0; a < kFXTwoPi; a += kRingStep, ++step) {
    Vector3 flat, s;
    rotate_euler(flat, Vector3{1, 0, 0}, Vector3{0, a, 0});
    rotate_euler(s, flat, ringAngles);
    // Every second direction also gets a fast spark, on top of the puff that each direction gets
    // below.
    if (step % 2 == 0) {
      ShotPos(p, Vector3{}.Scale(s, 4).AddTo(hit));
      const Vector3 v = Vector3{}.Scale(s, 1250 + 250 * RandomFraction());
      ShotVel(p, v);
      // Braking is a share of the start velocity, so it acts straight against the motion: after
      // 0.4 s at 0.7 a spark still has 1 - 0.28 = 0.72 of its speed.
      ShotAcc(p, Vector3{}.Scale(v, -0.7f));
      TurningShot(p, {150 + 25 * RandomFraction(), 400 + 50 * RandomFraction(), 1, 0.3f + 0.1f * RandomFraction()}, 0,
                  2);
      EmitWorldStaggered(p, kFlash, 0.01f + 0.04f * RandomFraction(), true);
      ++burst.ringSparks;
    }
    ShotPos(p, Vector3{}.Scale(s, 30 + 90 * RandomFraction()).AddTo(hit));
    const Vector3 v = Vector3{}.Scale(s, 300 + 75 * RandomFraction());
    ShotVel(p, v);
    // At the strongest braking, 0.6, and the longest life, 1.2 s, a puff keeps 1 - 0.72 = 0.28 of
    // its speed, so it slows but never turns back.
    ShotAcc(p, Vector3{}.Scale(v, -(0.5f + 0.1f * RandomFraction())));
    TurningShot(p, {125 + 25 * RandomFraction(), 275 + 50 * RandomFraction(), 1, 0.8f + 0.4f * RandomFraction()},
                0.2617994f, 18);
    const unsigned* dust = kDust[Random15() & 1];
    EmitWorldStaggered(p, dust, 0.2f * RandomFraction(), true);
    ++burst.puffs;
  }
}

// Position, gravity and the zero rotation are set once and serve all 32 sparks; the loop rewrites
// only what differs from spark to spark.
int Sparks(CEngParticles& p, const Vector3& hit) {
  ShotPos(p, hit);
  ShotAcc(p, Vector3{0, -750, 0});
  p.SetSparks(true);
  p.SparkVelScale = 1;
  p.SparkMaxSize = 1;
  p.RotIni = p.RotEnd = p.RotVar = 0;
  for (int i = 0; i < 32; ++i) {
    const Vector3 d = missile_fx::TurnedByRandomAngles(Vector3{1, 1, 1});
    ShotVel(p, Vector3{}.Scale(d, 250 + 300 * RandomFraction()));
    const float step = (RandomFraction() + 1) * 0.01f;
    p.LifeTime = 0.5f + 0.2f * RandomFraction();
    const unsigned* ramp = kSparks[Random15() & 1];
    p.SizeLife = 1;
    p.SizeIni = p.SizeEnd = 35 + 25 * RandomFraction();
    p.SpriteIni = static_cast<unsigned char>(65 + (Random15() & 1));
    p.SpriteEnd = 68;
    EmitWorldStaggered(p, ramp, step, false);
  }
  return 32;
}

} // namespace

// Without a holder the counts go back as zeros. The longest puff lives 1.2 s, and even with its
// full 0.2 stagger added stays within the holder's 1.5 s; keep that margin when changing either.
HammerHitBurst StartHammerHit(const Vector3& hit, const Vector3& ringAngles) {
  HammerHitBurst burst;
  CEngParticles* p = HolderAtCamera(gvFXHammerHitFile.Str(), kHammerLife, false);
  if (!p) return burst;
  p->SetSparks(false);
  p->BirthRate = 0;
  p->SetColorRamp(true);
  burst.flashes = Flash(*p, hit);
  Ring(*p, hit, ringAngles, burst);
  burst.sparks = Sparks(*p, hit);
  return burst;
}
