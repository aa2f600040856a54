/*
 * Emits the blast's glows, flash and jets once from p1 in Start and animates eight distortion
 * rings in p2 from Update. Start fills the ring table that Update then integrates frame by frame,
 * so it has to run first. The p1 fields act as one shared set of parameters: a value stays until
 * overwritten, and ApplyParams comes before each emission.
 */
#include "game/world/FX/Weapons/SonicXplde.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"

using namespace missile_fx;

GVarFloat gvFXSonicRadius("FXSonicRadius", 0, 15000.0f, "Radius of Sonic Mine Explosion Effect");

namespace {
constexpr float kPi3 = 1.0471976f;
constexpr float kUserPi = 3.1415927f;
} // namespace

void cFXSonicXplde::Attach(PoolObject* object) {
  if (BindParticles(object, p1, "Dummy01")) BindParticles(object, p2, "Dummy02(+dudv_pass)");
}

void cFXSonicXplde::Start(float x, float y, float z) {
  centre.Set(x, y, z);
  scale = 1;
  const float rs = gvFXSonicRadius.value;
  for (int i = 0; i < kRings; ++i) {
    const float k = static_cast<float>(i);
    // At a radius of 15000 ring 7 starts at size 7875, grows by 42000 per second and loses 15000
    // of that rate each second. A ring grows for 0.4 * i seconds, so ring 1 turns back after 0.4
    // s.
    rings[i] = Ring{0.4f * k * rs, -rs, 0.075f * k * rs, static_cast<float>(8 - i) * 0.1f};
  }
  CEngParticles& p = p1;
  p.SetSparks(false);
  p.SetColorRamp(false);
  p.BirthRate = 0;
  p.InitPosMin = centre - Vector3{650, 650, 650};
  p.InitPosMax = centre + Vector3{650, 650, 650};
  p.InitVelMin = p.InitVelMax = Vector3{0, 0, 0};
  p.ColorIni = 0x10dedeff;
  p.ColorEnd = 0xff8080ff;
  p.LifeTime = 0.5f;
  p.SizeLife = 0.4f;
  Sprite(p, 5);
  for (int k = 1; k <= 7; ++k) {
    p.RotVar = 0;
    Rotation(p, R(0, kFXTwoPi));
    // The glows are nested: at the default radius they start at 1500 to 10500 and end at 3750 to
    // 26250.
    p.SizeIni = static_cast<float>(k) * rs * 0.1f;
    p.SizeEnd = static_cast<float>(k) * rs * 0.25f;
    p.ApplyParams();
    p.EmitStaggered(1, true, static_cast<float>(k) * 0.02f);
  }
  p.SetColorRamp(true);
  p.SetColorRampTable(nullptr);
  p.BirthRate = 0;
  Place(p, centre, Vector3{0, 0, 0}, Vector3{0, 0, 0});
  p.SizeIni = 0;
  p.SizeEnd = rs;
  p.ColorIni = 0x08b4b4ff;
  p.ColorEnd = 0xff5050ff;
  p.LifeTime = 0.5f;
  p.SizeLife = 1;
  p.RotIni = p.RotEnd = p.RotVar = 0;
  Sprite(p, 56);
  p.ApplyParams();
  p.Emit(1, true);
  // Single-precision steps of pi / 3 stay below 2 pi after six: 7 x 7 jets.
  for (float a = 0; a < kFXTwoPi; a += kPi3) {
    for (float b = 0; b < kFXTwoPi; b += kPi3) {
      const Vector3 h = Turned(Vector3{1, 1, 1}, Vector3{a, b, 0});
      const float j1 = R(-15, 15), j2 = R(-15, 15), j3 = R(-15, 15);
      const Vector3 at = centre + h * 30 + Vector3{j2, j1, j3};
      p.InitPosMin = p.InitPosMax = at;
      // The speed comes from the jittered offset, so the jitter moves a jet's start and also bends
      // its course. At the default radius the factor is 250: 30 units of offset give 7500 per
      // second.
      p.InitVelMin = p.InitVelMax = (at - centre) * (rs / 60);
      p.InitAccMin = h * 100;
      p.InitAccMax = h * 1250;
      p.SetSparks(true);
      p.RotIni = p.RotEnd = p.RotVar = 0;
      p.SizeIni = p.SizeEnd = 500;
      p.SizeLife = 1;
      Sprite(p, 71);
      p.LifeTime = R(0.5f, 0.6f);
      p.ApplyParams();
      p.Emit(1, true);
      // The second particle keeps the position, velocity and acceleration of the spark and changes
      // only its look and lifetime. Sparks must go off here and on again for the next jet.
      p.SetSparks(false);
      p.SizeIni = 1750;
      p.SizeEnd = 2250;
      Sprite(p, 2);
      p.LifeTime = R(0.35f, 0.45f);
      p.ApplyParams();
      p.Emit(1, true);
    }
  }
}

void cFXSonicXplde::Update(PoolObject*, float) {
  // With the pass off the rings are neither drawn nor advanced.
  if (gvR_SceneDuDvRTarget.value == 0) return;
  const float dt = FXFrameTime();
  for (Ring& ring : rings) {
    ring.size += dt * ring.rate;
    ring.rate += dt * ring.acc;
    // The level is 1 - fade: ring 7 starts at 0.9 and is dark after 1.8 s, ring 1 starts at 0.3
    // and is dark after 0.6 s, so the outer rings last longest.
    ring.fade += 0.5f * dt;
  }
  for (int i = 0; i < kRings; ++i) {
    const unsigned c = static_cast<unsigned>(ByteOf(1 - rings[i].fade));
    const int sprite = i == 0 ? 1 : (i == 1 ? 4 : 3);
    // Ring 0 starts with no size and shrinks below it: a negative size
    // draws nothing.
    SetParticleChecked(p2, i, centre, rings[i].size, ColorWord(255 - c, c, c, c), sprite, i == 0 ? kUserPi : 0);
  }
}

namespace {
const EffectRegistration g_cFXSonicXpldeEffect(50, MakeEffect<cFXSonicXplde>);
} // namespace
