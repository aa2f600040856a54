/*
 * Runs a cycle of burst, fall and pause, emitting all its particles through one handle. Update
 * counts down the fall and then the pause; when both are spent it draws new lengths, calls Burst
 * and, while the fall lasts, has Family emit the three kinds of drip. Burst and Family fill a
 * FireDropShot and pass it to EmitFireDrop, which overwrites the handle's shared parameters before
 * emitting. Init reads the dimensions from the model's root node, and nothing is emitted until it
 * has set ready_.
 */
#include "game/world/FX/Elements/FXFireDropElement.h"

#include "game/global/Random.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/MapElement.h"

GVarFloat gvFXElementsFireDropMaxDist("FXElementsFireDropMaxDist", 0, 200000.0f,
                                      "Maximun Distance to show the Elements Fire Drop Effect");
GVarFloat gvFXElementsFireDropRateAtt("FXElementsFireDropRateAtt", 0, 1.25f,
                                      "Rate Attenuation Factor by Distance at Elements Fire Drop Effect");
GVarString gvFXElementsFireDropSound("FXElementsFireDropSound", 0, "FXElementsFireDropSound",
                                     "Element FireDrop Sound name");
GVarFloat gvFXElementsFireDropSoundVol("FXElementsFireDropSoundVol", 0, 1.0f, "Element FireDrop Sound volume");
GVarFloat gvFXElementsFireDropSoundAttIni("FXElementsFireDropSoundAttIni", 0, 0.0f,
                                          "Element FireDrop sound attenuation ini");
GVarFloat gvFXElementsFireDropSoundAttEnd("FXElementsFireDropSoundAttEnd", 0, 0.0f,
                                          "Element FireDrop sound attenuation end");

using namespace element_fx;

namespace {

// A row is eight colours and a closing 0. The first argument of ColorWord is the top byte; it
// reaches 255 at the end of all four rows, so particles fade out. The third row also starts at 255
// and so fades in as well.
constexpr unsigned kFireDropRamps[4][9] = {
    {ColorWord(0, 255, 59, 0), ColorWord(0, 255, 67, 2), ColorWord(0, 255, 82, 3), ColorWord(0, 255, 92, 5),
     ColorWord(32, 255, 90, 9), ColorWord(128, 192, 75, 4), ColorWord(196, 96, 25, 1), ColorWord(255, 32, 8, 0), 0},
    {ColorWord(64, 255, 250, 240), ColorWord(0, 255, 235, 128), ColorWord(0, 243, 205, 80), ColorWord(0, 205, 145, 54),
     ColorWord(32, 164, 74, 24), ColorWord(128, 135, 16, 5), ColorWord(196, 128, 0, 0), ColorWord(255, 0, 0, 0), 0},
    {ColorWord(255, 0, 0, 0), ColorWord(128, 130, 76, 14), ColorWord(64, 239, 100, 30), ColorWord(32, 255, 115, 46),
     ColorWord(64, 180, 120, 72), ColorWord(128, 135, 109, 46), ColorWord(196, 94, 64, 26), ColorWord(255, 0, 0, 0), 0},
    {ColorWord(0, 255, 75, 32), ColorWord(0, 255, 62, 16), ColorWord(0, 255, 45, 8), ColorWord(0, 255, 32, 0),
     ColorWord(32, 192, 20, 0), ColorWord(128, 128, 10, 0), ColorWord(196, 64, 5, 0), ColorWord(255, 0, 0, 0), 0},
};
enum { kF1, kF2, kF3, kF4 };
constexpr float kFireDropIntervals[3] = {0.05f, 0.02f, 0.09f};
// Seconds of fall that must remain for a family to drip. Family 2 stops 1.1 s before the end, so a
// fall drawn at 1.0 s has none of it.
constexpr float kFireDropWhileAbove[3] = {0.08f, 0.1f, 1.1f};

const unsigned* FireOrBright() { return kFireDropRamps[Random15() % 2 == 0 ? kF1 : kF2]; }
// One third kF4; the rest is split evenly between kF1 and kF2, so the three ramps are about
// equally likely.
const unsigned* MostlyFlame() { return Random15() % 3 == 0 ? kFireDropRamps[kF4] : FireOrBright(); }

// One particle of the given look, emitted after `delay`.
struct FireDropShot {
  Vector3 pos, vel, acc;
  float life, sizeIni, sizeEnd, sizeLife, rot, rotVar;
  int sprite;
  const unsigned* ramp;
};

void EmitFireDrop(CEngParticles& p, const FireDropShot& d, float delay) {
  // No continuous births: particles come from the explicit emit calls below.
  p.BirthRate = 0;
  p.InitPosMin = p.InitPosMax = d.pos;
  p.InitVelMin = p.InitVelMax = d.vel;
  p.InitAccMin = p.InitAccMax = d.acc;
  p.LifeTime = d.life;
  p.SizeIni = d.sizeIni;
  p.SizeEnd = d.sizeEnd;
  p.SizeLife = d.sizeLife;
  p.RotIni = p.RotEnd = d.rot;
  p.RotVar = d.rotVar;
  p.SpriteIni = p.SpriteEnd = static_cast<unsigned char>(d.sprite);
  p.SetColorRamp(true);
  p.SetColorRampTable(d.ramp);
  // The fields have to be applied before the emission, or the particle would be born with the
  // previous shot's look.
  p.ApplyParams();
  if (delay > 0) p.EmitStaggered(1, false, delay);
  else p.Emit(1, false);
}

} // namespace

cFXFireDrop::cFXFireDrop(const char* kind, const Vector3& position, const Vector3& angles)
    : FXElement(kind, position, angles) {}

cFXFireDrop::~cFXFireDrop() { particles.Detach(); }

bool cFXFireDrop::Init() {
  // Answers true even after a refusal; the element then stays a plain model because ready_ is
  // still false.
  if (!NeedRoot() || !NeedSystem(particles, "DC_Root")) return true;
  const ElementSection s(model_, rootNode_, "FXFireDrop");
  scale = s.Float("Scale", scale);
  size = s.Float("Size", size);
  speed = s.Float("Speed", speed);
  area = s.Float("Area", area);
  life = s.Float("Life", life);
  // With both timers at 0, the first update that sees the element in range starts with a burst.
  fall = pause = 0;
  for (float& a : accumulators) a = 0;
  ready_ = true;
  return true;
}

float cFXFireDrop::Interval(int family, float r) { return kFireDropIntervals[family] * r; }

void cFXFireDrop::Update(float dt) {
  MapElement::Update(dt);
  if (!ready_) return;
  Vector3 pos;
  float d2;
  near = SeenWithin(gvFXElementsFireDropMaxDist.value, pos, d2);
  // Returning before the timers change is what freezes the cycle while the element is unseen or
  // too far away.
  if (!near) return;
  const float l2 = gvFXElementsFireDropMaxDist.value * gvFXElementsFireDropMaxDist.value;
  // Grows with the squared distance: with the default factor of 1.25 it is 1 at the element,
  // 1.3125 at half the maximum distance and 2.25 at the maximum.
  rate = d2 / l2 * gvFXElementsFireDropRateAtt.value + 1;
  fall -= dt;
  if (fall <= 0) {
    pause -= dt;
    if (pause <= 0) {
      fall = 0.9f + F() * 2.0000001f;
      // Drawn together with the fall but counted down only after it, so this is the length of the
      // pause that follows.
      pause = 0.2f + F() * 3.3f;
      Burst();
      const float attEnd = gvFXElementsFireDropSoundAttEnd.value;
      // Skips the sound when the eye is beyond the attenuation end. The default end of 0 keeps
      // bursts silent until the variable is raised, unless the eye is exactly at the element.
      if (attEnd * attEnd >= d2)
        PlayElementSound(gvFXElementsFireDropSound.Str(), pos, gvFXElementsFireDropSoundVol.value,
                         gvFXElementsFireDropSoundAttIni.value, attEnd);
    }
  }
  if (fall <= 0) return;
  for (int family = 0; family < 3; ++family) {
    if (!(fall > kFireDropWhileAbove[family])) continue;
    const float interval = Interval(family, rate);
    float& acc = accumulators[family];
    acc += dt;
    if (!(acc > interval)) continue;
    // Spreads the time gathered over staggered emissions, so a slow frame does not lump its drips
    // together: 0.12 s at an interval of 0.05 s emits at delays 0, 0.05 and 0.10. The interval
    // must stay above zero for the loop to end; a rate of 1 or more ensures that.
    for (float delay = 0; delay < acc; delay += interval) Family(family, delay);
    acc = 0;
  }
}

void cFXFireDrop::Burst() {
  const float s = scale, z = size, v = speed, a = area, l = life;
  // Eight particles in four pairs. The first of a pair is delayed by up to 0.075 s and the second
  // by up to 0.15 s, so the ignition unrolls over a short time.
  for (int k = 0; k < 4; ++k) {
    for (int second = 0; second < 2; ++second) {
      const float f1 = F(), f2 = F(), f3 = F();
      Vector3 d;
      RandomDirection(d);
      FireDropShot drop;
      drop.pos = Vector3{s * a * f3 * d.x, s * -0.5f * a * f2 * d.y, s * a * f1 * d.z};
      drop.vel = Vector3{0, v * s, 0};
      // Slows the particle by a quarter of its starting speed per second. At the default life, at
      // most about 1.3 s here, it never comes to a halt.
      drop.acc = Vector3{0, -0.25f * v * s, 0};
      if (second == 0) {
        drop.life = (0.51f + 0.07f * F()) * l;
        // At the default scale 6 and size 9.5 the factor is 57, so this size starts between 570
        // and 855.
        drop.sizeIni = (10 + 5 * F()) * s * z;
        drop.sizeEnd = (55 + 5 * F()) * s * z;
      } else {
        drop.life = (0.62f + 0.06f * F()) * l;
        drop.sizeIni = (15 + 5 * F()) * s * z;
        drop.sizeEnd = (55 + 10 * F()) * s * z;
      }
      drop.sizeLife = 0.32f + 0.02f * F();
      drop.rot = F() * 1.5707964f - 0.7853982f;
      drop.rotVar = F() * 2.0943952f - 1.0471976f;
      drop.sprite = second == 0 ? 28 + Random15() % 2 : 55;
      drop.ramp = FireOrBright();
      EmitFireDrop(particles, drop, k * (second == 0 ? 0.025f : 0.05f));
    }
  }
}

// Emits one particle of the family. Random fractions go into locals before use because x takes the
// last of the first three and z an earlier one; moving a draw changes the values that all later
// draws receive.
void cFXFireDrop::Family(int family, float delay) {
  const float s = scale, z = size, v = speed, a = area, l = life;
  FireDropShot drop;
  if (family == 2) {
    const float f1 = F(), f2 = F(), f3 = F();
    Vector3 d;
    RandomDirection(d);
    // Family 2 spreads 1.9 times as wide as family 0 and, unlike the others, also drifts sideways
    // by up to 30 times the scale.
    drop.pos = Vector3{s * 1.9f * a * f3 * d.x, s * 0.2f * a * f1, s * 1.9f * a * f2 * d.z};
    const float f4 = F(), f5 = F(), f6 = F();
    const float y = 0.8f * v + f5 * 0.4f * v;
    drop.vel = Vector3{s * (60 * f6 - 30), s * y, s * (60 * f4 - 30)};
    // The braking is taken from this particle's own speed, 14 to 16 percent of it per second, so
    // fast and slow ones lose speed in proportion.
    drop.acc = Vector3{0, -(0.14f + 0.02f * F()) * drop.vel.y, 0};
    drop.life = (1.15f + 0.1f * F()) * l;
    drop.sizeIni = (55 + 10 * F()) * s * z;
    drop.sizeEnd = (55 + 10 * F()) * s * z;
    drop.sizeLife = 0.52f + 0.22f * F();
    drop.rot = F() * kFXTwoPi;
    drop.rotVar = F() * 1.0471976f - 0.5235988f;
    drop.sprite = 51;
    drop.ramp = kFireDropRamps[kF3];
    EmitFireDrop(particles, drop, delay);
    return;
  }
  const float f1 = F(), f2 = F(), f3 = F();
  Vector3 d;
  RandomDirection(d);
  if (family == 0) {
    drop.pos = Vector3{s * a * f3 * d.x, s * a * (0.3f * f2 - 0.2f) * d.y, s * a * f1 * d.z};
    drop.vel = Vector3{0, v * s, 0};
    drop.acc = Vector3{0, -0.25f * v * s, 0};
    drop.life = (0.74f + 0.12f * F()) * l;
    drop.sizeIni = (14 + 4 * F()) * s * z;
    drop.sizeEnd = (42 + 4 * F()) * s * z;
    drop.sizeLife = 0.16f + 0.02f * F();
    drop.rot = F() * 0.7853982f - 0.3926991f;
    drop.sprite = 55;
  } else {
    drop.pos = Vector3{s * 0.7f * a * f3 * d.x, s * a * (0.2f * f2 - 0.1f) * d.y, s * 0.7f * a * f1 * d.z};
    // One draw serves both velocity and braking, which keeps the braking at a quarter of the
    // actual speed.
    const float w = (0.9f + 0.2f * F()) * v * s;
    drop.vel = Vector3{0, w, 0};
    drop.acc = Vector3{0, -0.25f * w, 0};
    drop.life = (0.64f + 0.1f * F()) * l;
    drop.sizeIni = (14 + 4 * F()) * s * z;
    drop.sizeEnd = (40 + 6 * F()) * s * z;
    drop.sizeLife = 0.2f + 0.02f * F();
    drop.rot = F() * 3.1415927f - 1.5707964f;
    drop.sprite = 0;
  }
  drop.rotVar = F() * 2.0943952f - 1.0471976f;
  // Replaces the 0 set in the branch above. The draw sits after the one for rotVar, and moving it
  // would reorder the random sequence.
  if (family == 1) drop.sprite = 28 + Random15() % 2;
  drop.ramp = MostlyFlame();
  EmitFireDrop(particles, drop, delay);
}

static MapElement* NewFireDropElement(const char* kind, const Vector3& position, const Vector3& angles) {
  return new cFXFireDrop(kind, position, angles);
}

namespace {
// Constructed during static initialisation, which pairs the kind name with its factory.
const MapElementKind g_fireDropKind("FXFireDrop", NewFireDropElement);
} // namespace
