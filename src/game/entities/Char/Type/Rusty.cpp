/*
 * Builds the burst shown when a Rusty hits a character: three flashes, a chain of sparks and a
 * trail of smoke puffs. One pooled particle system serves them all: FXRustyHit rewrites its
 * parameters before every particle, and RustyEmit applies them and emits one. Settings therefore
 * carry over from one stage to the next unless they are set again. Positions and directions are
 * worked out from the victim's place and angles when the effect starts.
 */
#include "game/entities/Char/Type/Rusty.h"

#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/WalkChar.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"
#include "game/world/FX/Generic/ParticleHolder.h"

using namespace char_kinds;
using missile_fx::operator+;
using missile_fx::operator*;

GVarString gvFXRustyHitFile("FXRustyHitFile", 0, "Models/GFX/Rusty/Hit.M3D", "Default Model for Rusty Hit Effect");
GVarFloat gvRustyHitPosX("RustyHitPosX", 0, -50.0f, "Rusty Hit Displacement from center");
GVarFloat gvRustyHitPosY("RustyHitPosY", 0, -65.0f, "Rusty Hit Displacement from center");
GVarFloat gvRustyHitPosZ("RustyHitPosZ", 0, -135.0f, "Rusty Hit Displacement from center");

namespace {

constexpr float kRustySeen = 1000, kRustyLife = 1.0f;
constexpr unsigned kRustyFireA[9] = {0x80FFEBD2, 0x20FFD75A, 0x40E6C811, 0x80AB8C0D, 0x964C3A08,
                                     0xA4380F03, 0xC0280700, 0xFF190200, 0xFF000000};
constexpr unsigned kRustyFireB[9] = {0x80FFF696, 0x20FFB45A, 0x40E68211, 0x80AB5E0D, 0x964C4408,
                                     0xA4380F03, 0xC0280700, 0xFF190200, 0xFF000000};
constexpr unsigned kRustySmoke[9] = {0xFF808080, 0xA4808080, 0xA4808080, 0xA4808080, 0xA4808080,
                                     0xC0808080, 0xDE808080, 0xFF000000, 0xFF000000};

float RustyDraw() { return RandomFraction(); }
// Spreads a draw evenly around zero: with size 25, a draw of 0.75 gives 12.5 and one of 0.25 gives
// -12.5.
float RustySigned(float size) { return RustyDraw() * 2 * size - size; }

// One of the three flashes at the hit point.
void RustyFlash(CEngParticles& p, const unsigned* ramp, float size0, float size1, float end0, float end1, float grow,
                int frame, float life0, float life1) {
  missile_fx::Ramp(p, ramp);
  // Each pair is a base and a random share on top: 50 and 15 start the flash between 50 and 65.
  p.SizeIni = size0 + size1 * RustyDraw();
  p.SizeEnd = end0 + end1 * RustyDraw();
  p.SizeLife = grow;
  missile_fx::Sprite(p, frame);
  p.LifeTime = life0 + life1 * RustyDraw();
}

void RustyEmit(CEngParticles& p, float step) {
  p.ApplyParams();
  // Callers place particles in world coordinates, so the emitter adds no transform of its own.
  const Matrix4 world = Matrix4{}.SetIdentity();
  // A step of zero emits at once, a positive one goes through the staggered call.
  step > 0 ? p.EmitStaggeredAt(1, true, step, world) : p.EmitAt(1, true, world);
}

} // namespace

void FXRustyHit(cAbstractFile* params) {
  WalkChar* v = ReadActor(params, "FXRustyHit");
  if (!v) return;
  Vector3 a;
  v->GetAng(a);
  // The offset is turned with the victim, so the hit stays on the same side of his body whichever
  // way he faces.
  const Vector3 hit = Vector3{}.Add(
      v->GetPosition(), missile_fx::Turned(Vector3{gvRustyHitPosX.value, gvRustyHitPosY.value, gvRustyHitPosZ.value}, a));
  if (!FXIsVisible(hit, kRustySeen, 0, nullptr, false)) return;
  auto* fx = StartPooled<cFXParticles>(gvFXRustyHitFile.Str(), kRustyLife, [&](PoolObject& o) {
    o.pos = hit;
    if (o.model.HasModel()) o.model.SetPos(hit);
  });
  if (!fx) return;
  // The burst stays where the blow landed, even if the victim moves on.
  fx->follow = false;
  CEngParticles& p = fx->particles;
  // Up and somewhat along the way the victim faces. Sparks and smoke have their main speed on Z,
  // and these angles turn it into this direction.
  const Vector3 spray = DirToAngles(missile_fx::Turned(Vector3{0, 1, -0.8f}, a));
  const Vector3 zero{0, 0, 0};
  // No particles are born by themselves; they come from the RustyEmit calls below.
  p.BirthRate = 0;
  missile_fx::Place(p, hit, zero, zero);
  p.RotIni = p.RotEnd = p.RotVar = 0;
  RustyFlash(p, kRustyFireA, 50, 15, 140, 10, 0.2f, 1, 0.42f, 0.02f);
  RustyEmit(p, 0);
  RustyFlash(p, kRustyFireB, 65, 20, 350, 50, 0.2f, 2, 0.22f, 0.02f);
  RustyEmit(p, 0);
  RustyFlash(p, kRustyFireB, 110, 25, 700, 50, 0.15f, 5, 0.2f, 0.04f);
  // The first two flashes are not rotated; this one gets a random turn.
  p.RotIni = p.RotEnd = RandomTurn();
  p.RotVar = 0.3926991f;
  RustyEmit(p, 0);
  // Sparks, each starting a little along the previous one's flight.
  const int sparks = static_cast<int>(35 + 7 * RustyDraw());
  Vector3 previous = zero;
  p.SetSparks(true);
  for (int i = 0; i < sparks; ++i) {
    missile_fx::Ramp(p, (Random15() & 1) ? kRustyFireB : kRustyFireA);
    // The first spark starts exactly at the hit, as the previous flight is still zero; later ones
    // start 2 to 10 units along the flight before.
    const Vector3 at = hit + missile_fx::UnitOrSame(previous) * (2 + 8 * RustyDraw());
    // Two separate bits of one draw choose the signs of x and y, so the sparks spread over all
    // four quarters around the spray.
    const int signs = Random15();
    const float x = 200 * RustyDraw() * ((signs & 1) ? -1.0f : 1.0f);
    const float y = 200 * RustyDraw() * ((signs & 2) ? -1.0f : 1.0f);
    const Vector3 vel = missile_fx::Turned(Vector3{x, y, 350 + 2150 * RustyDraw()}, spray);
    missile_fx::Place(p, at, vel, vel * 0.2f + Vector3{0, -950, 0});
    const float step = 0.03f * RustyDraw() + 0.03f;
    p.LifeTime = 0.25f + 0.35f * RustyDraw();
    p.SizeLife = 1;
    // Clears the turn left over from the third flash.
    p.RotIni = p.RotEnd = p.RotVar = 0;
    p.SizeIni = p.SizeEnd = 10 + 35 * RustyDraw();
    p.SpriteEnd = 68;
    p.SpriteIni = static_cast<unsigned char>(65 + (Random15() & 1));
    p.SparkVelScale = 1;
    p.SparkMaxSize = 0.4f + 1.1f * RustyDraw();
    RustyEmit(p, step);
    previous = vel;
  }
  // Spark mode belongs to the shared system and would otherwise apply to the smoke as well.
  p.SetSparks(false);
  for (int i = 0; i < 12; ++i) {
    missile_fx::Ramp(p, kRustySmoke);
    const float ox = RustySigned(25), oy = RustySigned(25), oz = RustySigned(25);
    const float vx = RustySigned(60), vy = RustySigned(60);
    const Vector3 vel = missile_fx::Turned(Vector3{vx, vy, 150 + 100 * RustyDraw()}, spray);
    missile_fx::Place(p, hit + Vector3{ox, oy, oz}, vel, vel * -0.6f);
    p.SizeIni = 55 + 20 * RustyDraw();
    p.SizeEnd = 135 + 15 * RustyDraw();
    p.SizeLife = 1;
    p.LifeTime = 0.75f + 0.05f * RustyDraw();
    // Half of the puffs use sprite 17 or 18, the others one of 33 to 36.
    missile_fx::Sprite(p, (Random15() & 1) ? 17 + (Random15() & 1) : 33 + Random15() % 4);
    p.RotIni = p.RotEnd = RandomTurn();
    p.RotVar = RustySigned(0.31415927f);
    // The puffs follow one another: the first has step 0 and comes at once, the last has 11 * 0.03
    // = 0.33.
    RustyEmit(p, i * 0.03f);
  }
}

namespace {
NativeCallback g_rustyCallbacks[] = {{"FXRustyHit", FXRustyHit}};
} // namespace
