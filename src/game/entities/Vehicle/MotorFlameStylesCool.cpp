// The flame styles of the blue and green engines (classes 1 to 21).
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/MotorFlameStyles.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831855f;

// Ten entries because f.k runs from 0 to 8 and the entry after it is read too. L at 0.5 without
// boost gives k = 2, so ColorIni takes entry 2 and ColorEnd entry 3.
const unsigned kTable10[10] = {0x320A280F, 0x30191919, 0x2D0F2332, 0x2C0A3264, 0x2A143796,
                               0x282850FA, 0x283264FA, 0x23466EFB, 0x1E5A82FD, 0x146496FF};
const unsigned kTable11[10] = {0x320F0F28, 0x30191919, 0x2D32230F, 0x2C64320A, 0x2AC85500,
                               0x28FA6419, 0x28FA6432, 0x23FB6E46, 0x1EFD825A, 0x14FF9664};
const unsigned kTable12[10] = {0x321E1E0F, 0x30191919, 0x2D0F2332, 0x2C0A3264, 0x32143796,
                               0x640A50FA, 0x643264FA, 0x37466EFB, 0x1E5A82FD, 0x646496FF};
const unsigned kTable13[10] = {0x32280F0F, 0x30191919, 0x2D0F2332, 0x2C0A2D80, 0x2A0F41E1,
                               0x28194BEB, 0x282855F8, 0x23325FFA, 0x1E3C69FD, 0x144678FF};
// Class 15 uses this table as well, so a change here recolours both classes.
const unsigned kTable14[10] = {0x320F0F19, 0x30191923, 0x2D23233C, 0x2C2D2D80, 0x2A4141E1,
                               0x284B4BEB, 0x285555F8, 0x235F5FFA, 0x1E6969FD, 0x147878FF};
const unsigned kTable20[10] = {0x320F0F28, 0x30191919, 0x2D23320F, 0x2C2D800A, 0x2A50E100,
                               0x285FEB19, 0x2864F832, 0x236EFA46, 0x1E82FD5A, 0x1496FF64};
const unsigned kTable21[10] = {0x32030F0A, 0x30071914, 0x2D0A321E, 0x2C0F8028, 0x2A14E137,
                               0x2819D741, 0x2828F855, 0x2332FA5F, 0x1E41FD6E, 0x1450FF7D};

// Emit-position lists filled the first time any motor uses the class.
struct FixedPositions {
  // Room for eight points; the longest list, class 12's, fills six. The count handed to
  // SetEmitPositions must not exceed what the class has filled.
  Vector3 p[8];
  // Set after the first fill and not cleared in these styles, so the random offsets and any boost
  // value that went into the points stay as the first call found them, for every motor of the
  // class.
  bool filled = false;
};
FixedPositions g_fixed10, g_fixed12, g_fixed13, g_fixed14;
// Class 15 turns its ring every frame.
Vector3 g_ring15[8];

// Picks one of two velocity boxes. Callers pass L <= 0 as idle, so reverse thrust gets the gentle
// idle box too, and the thrust formulas never see a negative L.
void Velocity(CEngParticles& ps, bool idle, const Vector3& idleMin, const Vector3& idleMax, const Vector3& min,
              const Vector3& max) {
  ps.InitVelMin = idle ? idleMin : min;
  ps.InitVelMax = idle ? idleMax : max;
}

// A row of four sprites along the motor's z axis, with no particle emission. It is the one style
// here that applies the motor set's scale and offset, so its sizes and distances fit engines of
// different size.
void Class1(const FlameFrame& f, CEngParticles& ps) {
  if (f.off) return FlameKill(ps, 0, 4);
  for (int j = 0; j < 4; ++j) {
    const Vector3 a = f.Axis(0, 0, 1);
    // With scale 1, offset 0, L = 1 and a draw of 0.5 the sprites sit at 25, 65, 105 and 145. At L
    // = 0 they bunch up at the base, apart only by the random 10.
    const float along = f.offset + f.scale * (20 + 10 * FlameU() + 40 * j * f.L);
    // Transparency rises along the row: at S = 1 it is 37 for the first sprite and 223 for the
    // last. Lower S raises all four, the first one most.
    const unsigned t = static_cast<unsigned>(165 + 30 * j - static_cast<int>(32 * f.S * (4 - j))) & 0xFF;
    FlameSprite(ps, j, Vector3().Scale(a, along), (245 - 65 * j + 60 * (2 * f.P + f.L)) * f.scale,
                FlameColour(t, f.colour), 1);
  }
}

// Counts its slots from the front, 0 to 4 for the row and 5 for the boost sprite, where the later
// styles count back from the last slot. The row runs along the motor's y axis and spreads mainly
// with boost: neighbours are 11 apart at L = 1, P = 0 and 111 at P = 1, leaving out the random
// part.
void Class5(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  if (f.off) {
    FlameKill(ps, 0, 5);
  } else {
    for (int j = 0; j < 5; ++j)
      FlameSprite(ps, j, Vector3().Scale(f.Axis(0, 1, 0), 100 * P * j + 5 * FlameU() + 11 * L * j), 100 * P * j + 90,
                  FlameColour(FlameT(48 * f.S * (4 - j)), f.colour), 1);
  }
  if (P <= 0) {
    // KillParticle takes a bare index, without the clipping FlameKill does, so a system of five
    // slots or fewer must be ruled out first.
    if (ps.GetNParticles() > 5) ps.KillParticle(5);
  } else {
    // Boost makes the sprite more opaque and warmer: P = 0.5 gives t 105, r 239, g 116, and P = 1
    // gives 55, 255, 180. The cubed size holds it back until late, 112.5 at half boost against 900
    // at full.
    const unsigned t = 55 + static_cast<int>(100 * (1 - P));
    const unsigned r = 255 - static_cast<int>(32 * (1 - P)), g = 180 - static_cast<int>(128 * (1 - P));
    FlameSprite(ps, 5, Vector3{0, 80, 0}, 900 * P * P * P, t << 24 | r << 16 | g << 8 | 0x3C, 1);
  }
  // The rate follows boost rather than f.base, so nothing is born without it. S = 1 and P = 1 give
  // 60, or at most 21 with hacked engines.
  ps.BirthRate = f.Hacked(static_cast<int>(f.S * P * 60), 0.35f);
  ps.InitPosMin.Set(-10, 40 * P + 15, -10);
  ps.InitPosMax.Set(10, 40 * P + 20, 10);
  ps.SizeIni = 110 * P + 130;
  ps.SizeEnd = 45 * P + 80;
  // Each call is a new draw, so the start and end colours get different greens: 32 to 64 without
  // boost, 64 to 128 at full boost.
  const auto green = [&] { return static_cast<unsigned>((1 + FlameU()) * 64 * (P + 1) / 2) & 0xFF; };
  const unsigned ti = static_cast<unsigned>(64 + 32 * FlameU()), ri = static_cast<unsigned>(200 + 55 * FlameU());
  ps.ColorIni = ti << 24 | ri << 16 | green() << 8;
  const unsigned te = static_cast<unsigned>(16 * (1 + FlameU())), re = static_cast<unsigned>(200 + 55 * FlameU());
  ps.ColorEnd = te << 24 | re << 16 | green() << 8;
  ps.InitVelMin.Set(-150 * P - 200, 300 * P + 850, 250 * P + 500);
  ps.InitVelMax.Set(150 * P + 200, 2100 * P + 1250, 500 * P + 750);
  ps.InitAccMin.Set(-150 * P - 200, -150 * P - 200, 9500 * P + 15000);
  ps.InitAccMax.Set(-150 * P - 200, -150 * P - 200, 28500 * P + 15000);
  ps.SpriteIni = 9;
  ps.SpriteEnd = 11;
  // Equal start and end angles keep a particle from turning during its life; the variety comes
  // from the random start and RotVar.
  ps.RotIni = ps.RotEnd = kTwoPi * FlameU();
  ps.RotVar = kPi / 2 * FlameU() - kPi / 4;
  ps.LifeTime = 0.14f - (0.03f * FlameU() + 0.02f) * L;
  ps.ApplyParams();
}

// Four pairs of sprites at the ends of a flat X, with no emission. Slots count back from N, so
// they are the system's last eight whatever its size; in a smaller system the negative slots are
// clipped by FlameKill and FlameSprite.
void Class6(const FlameFrame& f, CEngParticles& ps) {
  const int N = ps.GetNParticles();
  if (f.off) return FlameKill(ps, N - 8, N);
  const Vector3 d1 = f.Axis(-1, 0.45f, 0), d2 = f.Axis(1, 0.45f, 0), a = f.Axis(0, 0, 1);
  const unsigned colour = FlameColour(FlameT(130 * f.S), 0xFF0F0F);
  for (int j = 0; j < 2; ++j) {
    Vector3 c, v;
    c.Scale(a, 40 * j * f.L + 12);
    // mB is 1 going forward and L + 1 in reverse, so the sprites shrink away as reverse thrust
    // grows. Without boost, L = 1 gives 115 and 95, while L = -0.5 gives 27.5 for the nearer one
    // and L = -1 gives zero.
    const float size = f.mB * ((2 - j) * (4 * f.P + f.L) * 20 + 75);
    FlameSprite(ps, N - 8 + j, Vector3().Add(c, v.Scale(d1, 45)), size, colour, 1);
    FlameSprite(ps, N - 6 + j, Vector3().Add(c, v.Scale(d1, -45)), size, colour, 1);
    FlameSprite(ps, N - 4 + j, Vector3().Add(c, v.Scale(d2, 45)), size, colour, 1);
    FlameSprite(ps, N - 2 + j, Vector3().Add(c, v.Scale(d2, -45)), size, colour, 1);
  }
}

// The pattern most later styles follow: set the emitter fields, call ApplyParams once they are
// complete, then place the glow sprites in the last slots and the boost sprite just before them.
void Class10(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  // Hacked engines scale the rate by a fresh draw each frame, which makes the exhaust sputter: a
  // base of 100 with a draw near 0.5 gives 7.
  ps.BirthRate = f.Hacked(f.base, 0.15f);
  if (!g_fixed10.filled) {
    const float r = 25 + 10 * FlameU();
    const float xs[4] = {-30, 30, -10, 10};
    for (int n = 0; n < 4; ++n) g_fixed10.p[n].Set(xs[n], r, 0);
    g_fixed10.filled = true;
  }
  ps.SetEmitPositions(g_fixed10.p, 4);
  ps.SizeIni = 80 * (2 * P + L) + 120;
  ps.SizeEnd = 40 * (P + L) + 70;
  FlameTableColours(ps, kTable10, f.k);
  Velocity(ps, L <= 0, {0, 50, 0}, {0, 100, 0}, {-30, 300 * (2 * P + L) + 900, -30},
           {30, 600 * (2 * P + L) + 1200, 30});
  ps.SpriteIni = 9;
  ps.SpriteEnd = 12;
  ps.RotIni = kTwoPi * FlameU();
  ps.RotEnd = ps.RotIni + kTwoPi * FlameU() - kPi;
  ps.RotVar = kPi / 4;
  ps.LifeTime = 0.14f - (FlameU() + 1) * 0.01f * L;
  ps.ApplyParams();
  // Only the sprites are killed here. The emitter was already updated above, and when S is 0 its
  // rate is 0 as well, because f.base is multiplied by S.
  if (f.off) {
    FlameKill(ps, N - 4, N);
  } else {
    const Vector3 a = f.Axis(0, 0, 1), b = f.Axis(1, 0, 0);
    const unsigned colour = FlameColour(FlameT(130 * f.S), 0x1E32D2);
    for (int n = 0; n < 2; ++n) {
      Vector3 c, v;
      c.Scale(a, 85 * n * L + 60);
      // The nearer sprite of each pair is larger and gains more from thrust: 320 and 260 at L = 1
      // without boost, 800 and 500 at full boost.
      const float size = (2 - n) * (4 * P + L) * 60 + 200;
      FlameSprite(ps, N - 4 + n, Vector3().Add(c, v.Scale(b, 35)), size, colour, 1);
      FlameSprite(ps, N - 2 + n, Vector3().Add(c, v.Scale(b, -35)), size, colour, 1);
    }
  }
  // Stands outside the test of f.off, so the boost sprite depends on P alone and can show while
  // the glow flickers off. Size and opacity both grow with P.
  FlameBoost(ps, f, N - 5, Vector3{0, 0, 0}, 750 * P, 0x1E32D2, 7);
}

void Class11(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  ps.BirthRate = f.Hacked(f.base, 0.35f);
  ps.InitPosMin.Set(-8, 50 * P + 20, -8);
  ps.InitPosMax.Set(8, 50 * P + 25, 8);
  ps.SizeIni = (3.5f * P + L) * 80 + 145;
  ps.SizeEnd = (2 * P + L) * 30 + 60;
  FlameTableColours(ps, kTable11, f.k);
  Velocity(ps, L <= 0, {0, 100, 0}, {0, 150, 0}, {-150 * P - 200, 250 * (P + L) + 1125, -150 * P - 200},
           {150 * P + 200, 850 * (3 * P + L) + 1400, 150 * P + 200});
  ps.SpriteIni = 9;
  ps.SpriteEnd = 12;
  ps.RotIni = kTwoPi * FlameU();
  ps.RotEnd = ps.RotIni + kPi * FlameU() - kPi / 2;
  ps.RotVar = kTwoPi;
  ps.LifeTime = 0.15f - (0.03f * FlameU() + 0.02f) * L;
  ps.ApplyParams();
  if (f.off) {
    FlameKill(ps, N - 4, N);
  } else {
    // At L = 1 the row sits at 50, 100, 150 and 200. Without boost its sizes are 385, 310, 235 and
    // 160; the last sprite's factor is zero, so it stays at 160 whatever the thrust.
    for (int j = 0; j < 4; ++j)
      FlameSprite(ps, N - 4 + j, Vector3().Scale(f.Axis(0, 0, 1), (j * L + 1) * 50), (3 - j) * (3.5f * P + L) * 75 + 160,
                  FlameColour(FlameT(f.S * (128 - 25 * j)), 0x053C96), 1);
  }
  FlameBoost(ps, f, N - 5, Vector3{0, 0, 0}, 850 * P, 0xE66414, 6);
}

void Class12(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  ps.BirthRate = 2 * f.base;
  // BirthRate already holds the doubled base and the result is doubled once more: a base of 100
  // gives 200 normally and at most 140 when hacked.
  if (f.hacked) ps.BirthRate = 2 * static_cast<int>(0.35f * FlameU() * static_cast<float>(ps.BirthRate));
  if (!g_fixed12.filled) {
    const float r = 35 * P + 10 * FlameU() + 15;
    // The four corners come first, then two side midpoints. The order matters, since emission
    // takes the first four and the glow sprites use all six.
    const float xz[6][2] = {{-26, -26}, {26, 26}, {26, -26}, {-26, 26}, {0, -26}, {0, 26}};
    for (int n = 0; n < 6; ++n) g_fixed12.p[n].Set(xz[n][0], r, xz[n][1]);
    g_fixed12.filled = true;
  }
  ps.SetEmitPositions(g_fixed12.p, 4);
  ps.SizeIni = (4 * P + L) * 65 + 75;
  ps.SizeEnd = (2.5f * P + L) * 45 + 40;
  FlameTableColours(ps, kTable12, f.k);
  // No idle box in this class: the velocity follows P and L directly, so reverse thrust slows the
  // particles below the idle speed.
  ps.InitVelMin.Set(-5 * P - 6, 250 * (3 * P + L) + 800, -5 * P - 6);
  ps.InitVelMax.Set(5 * P + 6, 600 * (6 * P + L) + 1250, 5 * P + 6);
  ps.SpriteIni = 13;
  ps.SpriteEnd = 15;
  ps.RotIni = ps.RotEnd = kTwoPi * FlameU();
  ps.RotVar = 2 * kPi / 3 * FlameU() - kPi / 3;
  ps.LifeTime = 0.11f - L * (0.01f * FlameU() + 0.015f);
  ps.ApplyParams();
  if (f.off) {
    FlameKill(ps, N - 6, N);
  } else {
    const unsigned colour = FlameColour(FlameT(130 * f.S), 0x2828B4);
    for (int n = 0; n < 6; ++n) {
      const Vector3& e = g_fixed12.p[n];
      // Emit points lie in the x-z plane, while the sprites are spread across the motor's x and y
      // axes, so e.z becomes y and e.y is left out. The corner (26, 26) lands at (33.8, 26).
      FlameSprite(ps, N - 6 + n, f.Axis(1.3f * e.x, e.z, 10 * f.Lp), (f.Lp + 5 * P) * 90 + 110, colour, 1);
    }
  }
  FlameBoostAlong(ps, f, N - 7, 40, 900 * P, 0xB4B4F0, 6);
}

// Classes 13 and 14 share their BirthRate rule.
int TripleRate(const FlameFrame& f) {
  // Tripled once, and again after the hacked draw is truncated: a base of 100 gives 300, and
  // hacked with a draw near 0.5 it gives 52 x 3 = 156.
  const int rate = 3 * f.base;
  return f.hacked ? 3 * static_cast<int>(0.35f * FlameU() * static_cast<float>(rate)) : rate;
}

void Class13(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  ps.BirthRate = TripleRate(f);
  if (!g_fixed13.filled) {
    // Both points share the one random offset, so the two streams stay exactly 80 apart.
    const float x = 6 * FlameU() - 3, y = 50 * P + 30 + 5 * FlameU(), z = 6 * FlameU() - 3;
    g_fixed13.p[0].Set(x, y, z - 40);
    g_fixed13.p[1].Set(x, y, z + 40);
    g_fixed13.filled = true;
  }
  ps.SetEmitPositions(g_fixed13.p, 2);
  ps.SizeIni = (4 * P + L) * 50 + 65;
  ps.SizeEnd = (1.5f * P + L) * 20 + 40;
  FlameTableColours(ps, kTable13, f.k);
  ps.InitVelMin.Set(-150 * P - 200, 330 * (P + L) + 1100, -150 * P - 200);
  ps.InitVelMax.Set(150 * P + 200, 600 * (2 * P + L) + 1600, 150 * P + 200);
  ps.SpriteIni = 9;
  ps.SpriteEnd = 11;
  ps.RotIni = kTwoPi * FlameU();
  ps.RotEnd = ps.RotIni + kPi * FlameU() - kPi / 2;
  ps.RotVar = kTwoPi;
  ps.LifeTime = 0.14f - L * (0.01f * FlameU() + 0.03f);
  ps.ApplyParams();
  // Worked out before the test of f.off because the boost sprites further down need both axes even
  // when the glow is out.
  const Vector3 a = f.Axis(0, 0, 1), b = f.Axis(1, 0, 0);
  if (f.off) {
    FlameKill(ps, N - 4, N);
  } else {
    const unsigned colour = FlameColour(FlameT(140 * f.S), 0x3C46D7);
    for (int j = 0; j < 2; ++j) {
      Vector3 c, v;
      // Lp is never negative, so in reverse both sprites rest at 15 instead of moving back into
      // the engine. At full thrust they sit at 40 and 80.
      c.Scale(a, (40 * j + 25) * f.Lp + 15);
      const float size = ((2 - j) * (f.Lp + 4 * P) + 1) * 95;
      FlameSprite(ps, N - 4 + j, Vector3().Add(c, v.Scale(b, 40)), size, colour, 1);
      FlameSprite(ps, N - 2 + j, Vector3().Add(c, v.Scale(b, -40)), size, colour, 1);
    }
  }
  // This class has two boost sprites, N - 6 and N - 5, one per stream. Clearing them together ends
  // the style early and spares the vector work; the calls below then run only with boost.
  if (P <= 0) return FlameKill(ps, N - 6, N - 4);
  Vector3 up, side;
  up.Scale(a, 30);
  side.Scale(b, 40);
  FlameBoost(ps, f, N - 6, Vector3().Add(side, up), 800 * P, 0x1464E6, 6);
  FlameBoost(ps, f, N - 5, Vector3().Sub(up, side), 800 * P, 0x1464E6, 6);
}

// Four streams at the ends of a cross, 65 from the centre, with a pair of glow sprites at each
// matching arm.
void Class14(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  ps.BirthRate = TripleRate(f);
  if (!g_fixed14.filled) {
    const float r = 50 * P + 5 * FlameU() + 15;
    g_fixed14.p[0].Set(0, r, -65);
    g_fixed14.p[1].Set(0, r, 65);
    g_fixed14.p[2].Set(-65, r, 0);
    g_fixed14.p[3].Set(65, r, 0);
    g_fixed14.filled = true;
  }
  ps.SetEmitPositions(g_fixed14.p, 4);
  ps.SizeIni = (4 * P + L) * 50 + 60;
  ps.SizeEnd = (1.5f * P + L) * 40 + 35;
  FlameTableColours(ps, kTable14, f.k);
  ps.InitVelMin.Set(-30 * P - 20, 120 * (P + L) + 800, -30 * P - 20);
  ps.InitVelMax.Set(30 * P + 20, 650 * (3 * P + L) + 1700, 30 * P + 20);
  ps.SpriteIni = 13;
  ps.SpriteEnd = 16;
  ps.RotIni = ps.RotEnd = kTwoPi * FlameU();
  ps.RotVar = kPi * FlameU() - kPi / 2;
  ps.LifeTime = 0.14f - L * (0.03f * FlameU() + 0.02f);
  ps.ApplyParams();
  const Vector3 q = f.Axis(1, 0, 0), v = f.Axis(0, 1, 0), a = f.Axis(0, 0, 1);
  if (f.off) {
    FlameKill(ps, N - 8, N);
  } else {
    const unsigned colour = FlameColour(FlameT(160 * f.S), 0x0A5AE6);
    for (int j = 0; j < 2; ++j) {
      Vector3 c, w;
      // L keeps its sign, so reverse thrust pulls the sprites back through the origin while mB in
      // the size below shrinks them to nothing at L = -1.
      c.Scale(a, (40 * j + 25) * L + 5);
      const float size = f.mB * ((2 - j) * (4 * P + L) * 65 + 90);
      FlameSprite(ps, N - 8 + j, Vector3().Add(c, w.Scale(q, 65)), size, colour, 1);
      FlameSprite(ps, N - 6 + j, Vector3().Add(c, w.Scale(q, -65)), size, colour, 1);
      FlameSprite(ps, N - 4 + j, Vector3().Add(c, w.Scale(v, 65)), size, colour, 1);
      FlameSprite(ps, N - 2 + j, Vector3().Add(c, w.Scale(v, -65)), size, colour, 1);
    }
  }
  FlameBoost(ps, f, N - 9, Vector3().Scale(a, 40), 1200 * P, 0x50A0E6, 7);
}

void Class15(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  ps.BirthRate = TripleRate(f);
  // One random lift per call for the whole ring, so it moves up and down as a unit: 5 to 10
  // without boost, 15 to 20 at full boost.
  const float lift = 10 * P + 5 * (FlameU() + 1);
  for (int m = 0; m < 8; ++m) {
    Vector3 w;
    // Alternating the sign still gives eight separate directions 45 degrees apart: the even steps
    // land opposite their angle, on the quarter turns, and the odd ones on the diagonals between
    // them.
    rotate_euler(w, Vector3{0, 0, m % 2 ? 30.0f : -30.0f}, Vector3{0, m * kPi / 4, 0});
    g_ring15[m].Set(w.x, w.y + lift, w.z);
  }
  ps.SetEmitPositions(g_ring15, 8);
  ps.SizeIni = (3 * P + L + 1) * 45;
  ps.SizeEnd = (1.5f * P + L) * 30 + 35;
  FlameTableColours(ps, kTable14, f.k);
  Velocity(ps, L <= 0, {0, 100, 0}, {0, 300, 0}, {-20 * P - 15, 150 * (P + L) + 1200, -20 * P - 15},
           {20 * P + 15, 800 * (3 * P + L) + 2500, 20 * P + 15});
  ps.SpriteIni = 13;
  ps.SpriteEnd = 16;
  ps.RotIni = kTwoPi * FlameU();
  ps.RotEnd = ps.RotIni + kPi * FlameU() - kPi / 2;
  ps.RotVar = kTwoPi;
  ps.LifeTime = 0.15f - (0.03f * FlameU() + 0.02f) * L;
  ps.ApplyParams();
  if (f.off) {
    FlameKill(ps, N - 8, N);
  } else {
    const unsigned colour = FlameColour(FlameT(130 * f.S), 0x1E32D2);
    for (int m = 0; m < 8; ++m) {
      const Vector3& e = g_ring15[m];
      // Reads the ring just computed, so the glow sprites turn up at the same eight places as the
      // emission, laid onto the motor's x and y axes as in class 12.
      FlameSprite(ps, N - 8 + m, f.Axis(e.x, e.z, 10 * f.Lp), (5 * P + f.Lp) * 65 + 60, colour, 1);
    }
  }
  FlameBoostAlong(ps, f, N - 9, 40, 700 * P, 0x1E3CD2, 5);
}

// The green exhaust's velocity, shared by classes 20 and 21.
void GreenVelocity(const FlameFrame& f, CEngParticles& ps) {
  // Without boost, L = 1 gives a y speed of 1650 to 2450; full boost raises that to 2150 to 5150.
  // Changing these numbers changes both classes, though only the first system of class 21.
  const float P = f.P, L = f.L;
  Velocity(ps, L <= 0, {0, 100, 0}, {0, 300, 0}, {-150 * P - 200, 500 * (P + L) + 1150, -150 * P - 200},
           {150 * P + 200, 900 * (3 * P + L) + 1550, 150 * P + 200});
}

void Class20(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  ps.BirthRate = f.Hacked(f.base, 0.35f);
  // The birth box keeps its height of 5 and moves outward with thrust and boost, from 15 at rest
  // to 90 when both are 1.
  ps.InitPosMin.Set(-8, 50 * P + 25 * L + 15, -8);
  ps.InitPosMax.Set(8, 50 * P + 25 * L + 20, 8);
  ps.SizeIni = (2 * P + L) * 60 + 140;
  ps.SizeEnd = (1.5f * P + L) * 20 + 75;
  FlameTableColours(ps, kTable20, f.k);
  GreenVelocity(f, ps);
  ps.SpriteIni = 9;
  ps.SpriteEnd = 11;
  ps.RotIni = kTwoPi * FlameU();
  ps.RotEnd = ps.RotIni + FlameR(-kPi / 2, kPi / 2);
  ps.RotVar = kTwoPi;
  ps.LifeTime = 0.14f - FlameR(0.02f, 0.05f) * L;
  ps.ApplyParams();
  if (f.off) {
    FlameKill(ps, N - 4, N);
  } else {
    // Spacing grows with L and size falls along the row: at L = 1 without boost the sprites sit at
    // 40, 100, 160 and 220 with sizes 440, 370, 300 and 230.
    for (int i = 0; i < 4; ++i)
      FlameSprite(ps, N - 4 + i, Vector3().Scale(f.Axis(0, 0, 1), 60 * i * L + 40), (4 - i) * (3 * P + L) * 70 + 160,
                  FlameColour(FlameT(125 * f.S), 0x009632), 1);
  }
  FlameBoost(ps, f, N - 5, Vector3{0, 0, 0}, 700 * P, 0x64E614, 7);
}

// The style that drives both systems, which is why it takes FlameSystems itself. The first system
// is finished completely before the second is looked at.
void Class21(const FlameFrame& f, const FlameSystems& systems) {
  const float P = f.P, L = f.L;
  CEngParticles& ps = *systems.s0;
  const int N = ps.GetNParticles();
  ps.BirthRate = f.Hacked(f.base, 0.35f);
  ps.InitPosMin.Set(-10, 40 * P + 15 * L + 5, -10);
  ps.InitPosMax.Set(10, 45 * P + 15 * L + 15, 10);
  ps.SizeIni = (2 * P + L) * 80 + 75;
  ps.SizeEnd = (1.5f * P + L) * 60 + 55;
  FlameTableColours(ps, kTable21, f.k);
  GreenVelocity(f, ps);
  ps.SpriteIni = 13;
  ps.SpriteEnd = 15;
  ps.RotIni = ps.RotEnd = FlameR(0, kTwoPi);
  ps.RotVar = FlameR(-kPi / 2, kPi / 2);
  ps.LifeTime = 0.14f - L * FlameR(0.02f, 0.05f);
  ps.ApplyParams();
  if (f.off) {
    FlameKill(ps, N - 4, N);
  } else {
    for (int n = 0; n < 4; ++n)
      FlameSprite(ps, N - 4 + n, Vector3().Scale(f.Axis(0, 0, 1), 35 * n * f.Lp + 5),
                  ((4 - n) * (3 * P + f.Lp) + 1) * 80, FlameColour(FlameT(125 * f.S), 0x0A9632), 1);
  }
  FlameBoost(ps, f, N - 5, Vector3{0, 0, 0}, 700 * P, 0x64E614, 7);
  // A motor without a second system is a normal case and keeps the full first flame.
  if (!systems.s1) return;
  CEngParticles& p1 = *systems.s1;
  const int N1 = p1.GetNParticles();
  p1.BirthRate = f.Hacked(f.base, 0.35f);
  p1.InitPosMin.Set(-5, 50 * P + 15 * L + 10, -5);
  p1.InitPosMax.Set(5, 50 * P + 15 * L + 15, 5);
  p1.SizeIni = (2 * P + L) * 30 + 50;
  p1.SizeEnd = (1.5f * P + L) * 10 + 35;
  FlameTableColours(p1, kTable21, f.k);
  if (L <= 0) {
    p1.InitVelMin.Set(0, 50, 0);
    p1.InitVelMax.Set(0, 200, 0);
    // The thrust branch gives this system an acceleration along negative z, so idling must write
    // zeros over it or the earlier pull would remain in the fields.
    p1.InitAccMin.Set(0, 0, 0);
    p1.InitAccMax.Set(0, 0, 0);
  } else {
    p1.InitVelMin.Set(-150 * P - 20, 400 * (P + L) + 600, -150 * P - 20);
    p1.InitVelMax.Set(150 * P + 20, 700 * (3 * P + L) + 900, 150 * P + 20);
    p1.InitAccMin.Set(0, 0, -4200 * (2 * P + L));
    p1.InitAccMax.Set(0, 0, -5500 * (P + L));
  }
  p1.SpriteIni = 9;
  p1.SpriteEnd = 15;
  p1.RotIni = FlameR(0, kTwoPi);
  p1.RotEnd = ps.RotIni + FlameR(-kPi / 2, kPi / 2);
  p1.RotVar = kTwoPi;
  p1.LifeTime = 0.14f - FlameR(0.02f, 0.05f) * L;
  p1.ApplyParams();
  // The second exhaust has a single glow sprite in its last slot, with the boost sprite before it.
  // Both sit at the origin, so no axis is needed.
  if (f.off) FlameKill(p1, N1 - 1, N1);
  else
    FlameSprite(p1, N1 - 1, Vector3{0, 0, 0}, (3 * P + f.Lp) * 80 + 60, FlameColour(FlameT(125 * f.S), 0x0A9632), 1);
  FlameBoost(p1, f, N1 - 2, Vector3{0, 0, 0}, 500 * P, 0x14E664, 8);
}

} // namespace

// OnFirstSystem wraps a one-system style into a plain function of the FlameStyle signature;
// Class21 already has it. A class number with no case gives null, which UpdateFlames tests for
// before it calls the style.
FlameStyle CoolFlameStyle(int fxClass) {
  switch (fxClass) {
  case 1: return OnFirstSystem<Class1>;
  case 5: return OnFirstSystem<Class5>;
  case 6: return OnFirstSystem<Class6>;
  case 10: return OnFirstSystem<Class10>;
  case 11: return OnFirstSystem<Class11>;
  case 12: return OnFirstSystem<Class12>;
  case 13: return OnFirstSystem<Class13>;
  case 14: return OnFirstSystem<Class14>;
  case 15: return OnFirstSystem<Class15>;
  case 20: return OnFirstSystem<Class20>;
  case 21: return Class21;
  default: return nullptr;
  }
}
