#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Maths3D.h"
#include "game/global/Random.h"

// What the flame styles share: the frame's inputs and derived values, and
// the guarded sprite writes on a motor's particle systems.

// A fresh rand() / 32767.
inline float FlameU() { return static_cast<float>(Random15()) / static_cast<float>(kRandMax); }
inline float FlameR(float a, float b) { return a + FlameU() * (b - a); }
// The transparency byte 255 - trunc(x), as its low 8 bits.
inline unsigned FlameT(float x) { return static_cast<unsigned>(255 - static_cast<int>(x)) & 0xFF; }
inline unsigned FlameColour(unsigned t, unsigned rgb) { return t << 24 | (rgb & 0xFFFFFF); }

struct FlameFrame {
  float E, B, atm, S;
  bool hacked;
  float L, Lp, P, mB;
  int base;
  // The flames are out (or flicker off this frame with hacked engines).
  bool off;
  // The colour-table index.
  int k;
  // The motor model's angles, as their sines and cosines.
  EulerTurn turn;
  float scale, offset;
  unsigned colour;

  // (x, y, z) turned by the motor model's angles.
  Vector3 Axis(float x, float y, float z) const {
    Vector3 out;
    turn.Apply(out, Vector3{x, y, z});
    return out;
  }
  // The BirthRate f x rate when hacked (one draw), else rate.
  int Hacked(int rate, float f) const;
};

// What follows from the frame's inputs alone, the same for every motor set
// of a ship: the set's scale, offset and colour and each motor's turn are
// filled in by the set.
FlameFrame FlameFrameOf(float E, float B, float atm, float S, bool hacked);

// One motor's systems for one frame: system 1 may be null.
struct FlameSystems {
  CEngParticles* s0;
  CEngParticles* s1;
};

// Places sprite `slot` unless it lies outside the system: engine models
// with fewer slots than a style writes just show fewer sprites (a row of
// them goes to SetParticlesInPool, which clips alike).
inline void FlameSprite(CEngParticles& ps, int slot, const Vector3& at, float size, unsigned colour, int frame) {
  ps.SetParticlesInPool(slot, 1, &at, size, colour, frame);
}
// Kills slots [from, to) that exist.
void FlameKill(CEngParticles& ps, int from, int to);
// The boost sprite placed while boosting, at `at` or at `d` along the
// motor's axis.
void ShowFlameBoost(CEngParticles& ps, const FlameFrame& f, int slot, const Vector3& at, float size, unsigned rgb,
                    int frame);
void ShowFlameBoostAlong(CEngParticles& ps, const FlameFrame& f, int slot, float d, float size, unsigned rgb,
                         int frame);
// Without boost the slot is put out, else the boost sprite is placed. The
// test is built into the styles: engines mostly run without boost.
inline void FlameBoost(CEngParticles& ps, const FlameFrame& f, int slot, const Vector3& at, float size, unsigned rgb,
                       int frame) {
  if (f.P <= 0) return ps.PutOutParticle(slot);
  ShowFlameBoost(ps, f, slot, at, size, rgb, frame);
}
// The same at `d` along the motor's axis, worked out only when the sprite
// shows.
inline void FlameBoostAlong(CEngParticles& ps, const FlameFrame& f, int slot, float d, float size, unsigned rgb,
                            int frame) {
  if (f.P <= 0) return ps.PutOutParticle(slot);
  ShowFlameBoostAlong(ps, f, slot, d, size, rgb, frame);
}
// ColorIni and ColorEnd from a ten-entry class table at k and k + 1.
inline void FlameTableColours(CEngParticles& ps, const unsigned* table, int k) {
  ps.ColorIni = table[k];
  ps.ColorEnd = table[k + 1];
}

// A class's flame style, run on one motor a frame.
using FlameStyle = void (*)(const FlameFrame& f, const FlameSystems& systems);
// The style of the class, looked up when the class is set; null for a
// class without one.
FlameStyle FlameStyleOf(int fxClass);
// The two style families, each answering for its own classes (null for
// another): the cool classes lie below the first warm one, the warm ones
// from it on.
constexpr int kFirstWarmFlameClass = 25;
FlameStyle CoolFlameStyle(int fxClass);
FlameStyle WarmFlameStyle(int fxClass);
// A style of the first system alone.
template <void (*Style)(const FlameFrame&, CEngParticles&)>
void OnFirstSystem(const FlameFrame& f, const FlameSystems& systems) {
  Style(f, *systems.s0);
}
