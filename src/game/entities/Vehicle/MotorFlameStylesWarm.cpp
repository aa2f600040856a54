// The flame styles of the orange, red and pink engines (classes 25 to 60).
#include "game/entities/Vehicle/MotorFlameStyles.h"
#include "game/entities/Vehicle/VehicleMotorsEffects.h"

#include <cstring>

namespace {

constexpr float kTwoPiW = 6.2831855f;

const unsigned kTable25[10] = {0x320F0503, 0x30190F07, 0x2D32230D, 0x2C802D12, 0x2AE15017,
                               0x28EB5F1E, 0x28F86428, 0x23FA6E2D, 0x1EFD8232, 0x14FF9632};
// Shared by classes 26, 40, 55, 27, 50 and 60, so a change here recolours them all; kTable25
// serves 25 and 30, kTable35 serves 35 and 36.
const unsigned kTable26[10] = {0x32320F0A, 0x303C190F, 0x2D4B2314, 0x2C64371E, 0x2AC84B23,
                               0x28FA5A28, 0x28FA6432, 0x23FB6E46, 0x1EFD825A, 0x14FF9664};
const unsigned kTable35[10] = {0x320F030F, 0x30190719, 0x2D320D23, 0x2C80122D, 0x2AE11750,
                               0x28EB1E5F, 0x28F82864, 0x23FA2D6E, 0x1EFD3282, 0x14FF3296};
const unsigned kTable45[10] = {0x320A140F, 0x300C1919, 0x2D0F2332, 0x2C0A3264, 0x2A143796,
                               0x282850FA, 0x283264FA, 0x23466EFB, 0x1E5A82FD, 0x146496FF};

// Emission points filled by the first engine of a class and then kept. The height therefore holds
// the random draw and the P of that first call, and later calls pass the same points on unchanged.
struct WarmFixed {
  Vector3 p[8];
  bool filled = false;
};
WarmFixed g_fixed27, g_fixed50, g_fixed60;

// The flame row of class 50 laid out by a turn and a thrust: a ship's
// engines mostly sit turned alike, so each after the first takes the row
// the one before it worked out.
struct Row50 {
  bool known = false;
  EulerTurn turn;
  float lp = 0;
  Vector3 at[8];
};
Row50 g_row50;

// What class 50 makes of the boost, thrust and engine level alone, the same
// for every engine of a ship in a frame: worked out by the first of them.
struct Look50 {
  bool known = false;
  float P = 0, L = 0, Lp = 0, S = 0;
  float sizeIni = 0, sizeEnd = 0, rowSize = 0;
  Vector3 velMin, velMax;
  unsigned colour = 0;
};
Look50 g_look50;

// Worked out apart from the engines' frame, which mostly finds it known.
[[gnu::noinline]] void WorkOutLook50(Look50& look, const FlameFrame& f) {
  const float P = f.P, L = f.L, Lp = f.Lp;
  look.sizeIni = (3 * P + L) * 65 + 50;
  look.sizeEnd = (1.5f * P + L) * 35 + 50;
  look.velMin.Set(-10 * P - 10, 100 * (2 * P + L) + 600, -10 * P - 10);
  look.velMax.Set(10 * P + 10, 500 * (3 * P + L) + 1300, 10 * P + 10);
  // With Lp at 0 this gives 30, 30, 180 and with Lp at 1 it gives 150, 70, 50, or 0x964632. The
  // blue falls with the square of Lp and turns negative from about 1.18; the mask then keeps its
  // sign bits out of red and green, as for 1.2, where 180 - 187 = -7 becomes 249.
  const unsigned r = 30 + static_cast<int>(120 * Lp), g = 30 + static_cast<int>(40 * Lp),
                 b = static_cast<unsigned>(180 - static_cast<int>(130 * Lp * Lp)) & 0xFF;
  look.colour = FlameColour(FlameT(130 * f.S), r << 16 | g << 8 | b);
  look.rowSize = (5 * P + Lp) * 100 + 130;
  // The inputs are kept beside the results as the key that LookOf50 compares, so a new input used
  // above has to be kept and compared too.
  look.P = P;
  look.L = L;
  look.Lp = Lp;
  look.S = f.S;
  look.known = true;
}

const Look50& LookOf50(const FlameFrame& f) {
  Look50& look = g_look50;
  // Compares bits rather than values: 0 and -0 count as different, which costs only a rework, and
  // a NaN matches the same NaN instead of forcing a rework for every engine.
  const auto same = [](const float& kept, const float& now) { return std::memcmp(&kept, &now, sizeof now) == 0; };
  if (!look.known || !same(look.P, f.P) || !same(look.L, f.L) || !same(look.Lp, f.Lp) || !same(look.S, f.S))
    WorkOutLook50(look, f);
  return look;
}

// The row for the frame's turn and thrust, worked out apart like the look.
[[gnu::noinline]] void WorkOutRow50(Row50& row, const FlameFrame& f) {
  // The x and z of an emission point become the two cross parts and 10 * Lp the part along the
  // motor axis; the point's own height is not used. g_fixed50 must be filled first, which Class50
  // does, and since it stays the same afterwards it needs no place in the key.
  for (int m = 0; m < 8; ++m) row.at[m] = f.Axis(g_fixed50.p[m].x, g_fixed50.p[m].z, 10 * f.Lp);
  row.turn = f.turn;
  row.lp = f.Lp;
  row.known = true;
}

// A BirthRate m x rate whose hacked form is m x trunc(R(0, 0.35) x it).
int ScaledRate(const FlameFrame& f, int m) {
  // m counts twice in the hacked form: with m = 3, a base of 50 and a draw of 0.1, rate is 150,
  // the cut gives 15 and the result is 45. The inner cast drops the fraction before the second
  // factor, so the result stays a multiple of m.
  const int rate = m * f.base;
  return f.hacked ? m * static_cast<int>(FlameR(0, 0.35f) * static_cast<float>(rate)) : rate;
}

// The velocity pair chosen by the sign of L.
void WarmVelocity(CEngParticles& ps, const FlameFrame& f, const Vector3& idleMin, const Vector3& idleMax,
                  const Vector3& min, const Vector3& max) {
  const bool idle = f.L <= 0;
  ps.InitVelMin = idle ? idleMin : min;
  ps.InitVelMax = idle ? idleMax : max;
}

// The usual spin: a random start, an end up to a quarter turn away.
void Spin(CEngParticles& ps, float rotVar) {
  ps.RotIni = FlameR(0, kTwoPiW);
  ps.RotEnd = ps.RotIni + FlameR(-kPi / 2, kPi / 2);
  ps.RotVar = rotVar;
}

// Spinning in place: one angle at both ends, a random spin.
void EvenSpin(CEngParticles& ps) {
  ps.RotIni = ps.RotEnd = FlameR(0, kTwoPiW);
  ps.RotVar = FlameR(-kPi / 2, kPi / 2);
}

// `count` flames along the motor axis from slot N - count, or their slots
// killed when the flames are out.
template <class Along, class Size>
void FlameRow(CEngParticles& ps, const FlameFrame& f, int count, Along along, Size size, float t, unsigned rgb) {
  // The row fills the last slots: with count 4 it takes N - 4 to N - 1, flame 0 lowest. Callers
  // put their boost flame in the slot just below, so a change of count has to move that slot too.
  const int N = ps.GetNParticles();
  if (f.off) return FlameKill(ps, N - count, N);
  const Vector3 a = f.Axis(0, 0, 1);
  for (int n = 0; n < count; ++n)
    FlameSprite(ps, N - count + n, Vector3().Scale(a, along(static_cast<float>(n))), size(static_cast<float>(n)),
                FlameColour(FlameT(t * f.S), rgb), 1);
}

void Sprites(CEngParticles& ps, int first, int last) {
  ps.SpriteIni = static_cast<unsigned char>(first);
  ps.SpriteEnd = static_cast<unsigned char>(last);
}

// Classes 25 and 30: the yellow exhaust rising from one column.
void Class25Or30(const FlameFrame& f, CEngParticles& ps, bool is30) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  if (is30) {
    ps.BirthRate = f.base;
  } else {
    // No idle exhaust.
    const int rate = gvFXEngineBirthRate;
    // With a variable of 40, S at 1, L above 0 and Lp at 0.5 this is 40 + trunc(0.5 * 60) = 70. At
    // Lp = 1 the second term fills up whatever the variable leaves, giving 100.
    ps.BirthRate = static_cast<int>(
        f.S * static_cast<float>((L <= 0 ? 0 : rate) + static_cast<int>(f.Lp * static_cast<float>(100 - rate))));
  }
  if (f.hacked) ps.BirthRate = static_cast<int>(FlameR(0, 0.35f) * static_cast<float>(ps.BirthRate));
  const float lift = is30 ? 50.0f : 45.0f;
  ps.InitPosMin.Set(-5, 60 * P + lift, -5);
  ps.InitPosMax.Set(5, 60 * P + lift + 5, 5);
  ps.SizeIni = is30 ? (4 * P + L) * 85 + 120 : (4 * P + L) * 80 + 110;
  ps.SizeEnd = (1.5f * P + L) * 35 + 65;
  FlameTableColours(ps, kTable25, f.k);
  WarmVelocity(ps, f, {0, 0, 0}, {0, 5, 0}, {-150 * P - 200, 150 * (2 * P + L) + 1200, -150 * P - 200},
               {150 * P + 200, 800 * (4 * P + L) + 2500, 150 * P + 200});
  Sprites(ps, 13, 16);
  Spin(ps, kPi / 2);
  ps.LifeTime = 0.15f - FlameR(0.02f, 0.05f) * L;
  ps.ApplyParams();
  // At P = 0 and L = 1 the four flames of class 30 stand at 35, 98, 161 and 224 with sizes 300,
  // 255, 210 and 165. The factor 2 - n leaves the third flame at its base size whatever P and L
  // are.
  if (is30)
    FlameRow(ps, f, 4, [&](float n) { return 45 * n * (L + 0.4f) + 35; },
             [&](float n) { return (2 - n) * (4 * P + L) * 45 + 210; }, 130, 0xD28C32);
  else
    FlameRow(ps, f, 4, [&](float n) { return 50 * n * f.Lp + 25; },
             [&](float n) { return (2 - n) * (4 * P + L) * 70 + 190; }, 130, 0xD26432);
  FlameBoostAlong(ps, f, N - 5, 50, 1100 * P, 0xF0C850, 8);
}

// Classes 26, 40 and 55: the red exhaust; they differ in their numbers.
void Class26Family(const FlameFrame& f, CEngParticles& ps, int fxClass) {
  const float P = f.P, L = f.L, Lp = f.Lp;
  const int N = ps.GetNParticles();
  ps.BirthRate = f.Hacked(f.base, 0.35f);
  // These ranges serve classes 26 and 40; class 55 replaces only the two y values, which at P = 0
  // and L = 1 go from 2600 and 3750 to 2300 and 3550.
  Vector3 velMin{-150 * P - 150, 500 * (P + L) + 2100, -150 * P - 150};
  Vector3 velMax{150 * P + 150, 900 * (2 * P + L) + 2850, 150 * P + 150};
  if (fxClass == 40) {
    ps.InitPosMin.Set(-15, 30 * P + 25 * L + 10, -5);
    ps.InitPosMax.Set(15, 45 * P + 25 * L + 20, 5);
    ps.SizeIni = (5 * P + L) * 50 + 80 * L + 100;
    ps.SizeEnd = (1.5f * P + L) * 20 + 50 * L + 60;
  } else if (fxClass == 55) {
    ps.InitPosMin.Set(-5, 30 * P + 25 * L + 15, -5);
    ps.InitPosMax.Set(5, 45 * P + 25 * L + 25, 5);
    ps.SizeIni = (5 * P + L) * 60 + 70 * L + 105;
    ps.SizeEnd = (1.5f * P + L) * 30 + 40 * L + 60;
    velMin.y = 500 * (P + L) + 1800;
    velMax.y = 900 * (2 * P + L) + 2650;
  } else {
    ps.InitPosMin.Set(-5, 30 * P + 25 * L, -5);
    ps.InitPosMax.Set(5, 45 * P + 25 * L + 5, 5);
    ps.SizeIni = (5 * P + L) * 50 + 75 * L + 125;
    ps.SizeEnd = (1.5f * P + L) * 20 + 45 * L + 60;
  }
  FlameTableColours(ps, kTable26, f.k);
  WarmVelocity(ps, f, {0, 50, 0}, {0, 200, 0}, velMin, velMax);
  Sprites(ps, 9, 12);
  Spin(ps, kPi / 2);
  ps.LifeTime = 0.14f - L * (fxClass == 26 ? FlameR(0.03f, 0.06f) : FlameR(0.02f, 0.05f));
  ps.ApplyParams();
  // Class 40 builds its row from L where the other two take Lp. The factor 4 - i runs from 4 down
  // to 1 and so never reaches 0: at P = 0 and L = 1 class 40 has sizes 590, 515, 440 and 365 at
  // distances 40, 120, 200 and 280.
  if (fxClass == 40)
    FlameRow(ps, f, 4, [&](float i) { return 80 * i * L + 40; },
             [&](float i) { return (4 - i) * (3 * P + L) * 75 + 190 * L + 100; }, 125, 0xA01E05);
  else if (fxClass == 55)
    FlameRow(ps, f, 4, [&](float i) { return 70 * i * Lp + 40; },
             [&](float i) { return (4 - i) * (3 * P + Lp) * 60 + 110 * Lp + 190; }, 125, 0xA01E05);
  else
    FlameRow(ps, f, 4, [&](float i) { return 70 * i * Lp + 30; },
             [&](float i) { return (4 - i) * (3 * P + Lp) * 75 + 120 * Lp + 230; }, 125, 0xA01E05);
  FlameBoost(ps, f, N - 5, Vector3{0, 0, 0}, 1200 * P, 0xFFF05A, fxClass == 55 ? 8 : 7);
}

void Class27(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  ps.BirthRate = ScaledRate(f, 3);
  if (!g_fixed27.filled) {
    const float dy = FlameR(0, 5) + 15 * P;
    const float xz[4][2] = {{-36, 36}, {36, 36}, {-36, -36}, {36, -36}};
    for (int n = 0; n < 4; ++n) g_fixed27.p[n].Set(xz[n][0], dy, xz[n][1]);
    g_fixed27.filled = true;
  }
  ps.SetEmitPositions(g_fixed27.p, 4);
  ps.SizeIni = (4 * P + L + 1) * 60;
  ps.SizeEnd = (1.5f * P + L) * 40 + 35;
  FlameTableColours(ps, kTable26, f.k);
  ps.InitVelMin.Set(-4 * P - 10, 120 * (P + L) + 700, -4 * P - 15);
  ps.InitVelMax.Set(4 * P + 10, 600 * (3 * P + L) + 1400, 4 * P + 15);
  Sprites(ps, 13, 16);
  EvenSpin(ps);
  ps.LifeTime = 0.14f - L * FlameR(0.02f, 0.05f);
  ps.ApplyParams();
  const Vector3 x = f.Axis(1, 0, 0), y = f.Axis(0, 1, 0), a = f.Axis(0, 0, 1);
  if (f.off) {
    FlameKill(ps, N - 8, N);
  } else {
    const unsigned colour = FlameColour(FlameT(125 * f.S), 0xAA280A);
    // Two flames stand in line at each corner, at -25 and at 35 * L - 25 along the axis, so at L =
    // 0 both share one place.
    for (int j = 0; j < 2; ++j) {
      Vector3 c, sx, sy;
      c.Scale(a, 35 * j * L - 25);
      sx.Scale(x, 38);
      sy.Scale(y, 38);
      const float size = f.mB * ((2 - j) * (4 * P + L) * 105 + 95);
      const auto corner = [&](float kx, float ky) {
        return Vector3{c.x + kx * sx.x + ky * sy.x, c.y + kx * sx.y + ky * sy.y, c.z + kx * sx.z + ky * sy.z};
      };
      // Each corner owns a pair of slots and j picks one within it, so the steps of two keep the
      // eight slots N - 8 to N - 1 distinct; the boost below takes N - 9.
      FlameSprite(ps, N - 8 + j, corner(1, 1), size, colour, 1);
      FlameSprite(ps, N - 6 + j, corner(-1, 1), size, colour, 1);
      FlameSprite(ps, N - 4 + j, corner(1, -1), size, colour, 1);
      FlameSprite(ps, N - 2 + j, corner(-1, -1), size, colour, 1);
    }
  }
  FlameBoostAlong(ps, f, N - 9, 40, 1200 * P, 0xFFF05A, 7);
}

// Classes 35 and 36: the pink exhaust.
void Class35Or36(const FlameFrame& f, CEngParticles& ps, bool is36) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  ps.BirthRate = f.Hacked((is36 ? 2 : 1) * f.base, 0.35f);
  ps.InitPosMin.Set(-5, 60 * P + 40, -5);
  ps.InitPosMax.Set(5, 60 * P + 45, 5);
  ps.SizeIni = is36 ? (4 * P + L) * 70 + 95 : (3 * P + L) * 60 + 80;
  ps.SizeEnd = is36 ? (2.5f * P + L) * 50 + 75 : (1.5f * P + L) * 40 + 60;
  FlameTableColours(ps, kTable35, f.k);
  if (is36)
    WarmVelocity(ps, f, {0, 100, 0}, {0, 300, 0}, {-150 * P - 150, 150 * (1.5f * P + L) + 1500, -150 * P - 150},
                 {150 * P + 150, 800 * (4.5f * P + L) + 2100, 150 * P + 150});
  else
    WarmVelocity(ps, f, {0, 100, 0}, {0, 300, 0}, {-150 * P - 200, 150 * (P + L) + 1200, -150 * P - 200},
                 {150 * P + 200, 800 * (3 * P + L) + 2500, 150 * P + 200});
  Sprites(ps, 13, 16);
  Spin(ps, kTwoPiW);
  ps.LifeTime = (is36 ? 0.14f : 0.15f) - FlameR(0.02f, 0.05f) * L;
  ps.ApplyParams();
  if (is36) {
    // Five flames here against four for class 35, hence the boost in N - 6 rather than N - 5. At L
    // = 1 they stand 45 apart, from 25 to 205; at L = 0 they are still 30 apart.
    FlameRow(ps, f, 5, [&](float n) { return 60 * n * (0.25f * L + 0.5f) + 25; },
             [&](float n) { return (2 - n) * (3 * P + L) * 70 + 230; }, 140, 0xD2326E);
    FlameBoostAlong(ps, f, N - 6, 40, 800 * P, 0xE678BE, 1);
  } else {
    FlameRow(ps, f, 4, [&](float n) { return 50 * n * (L + 0.4f) + 55; },
             [&](float n) { return (2 - n) * (4 * P + L) * 40 + 200; }, 130, 0xD2326E);
    FlameBoostAlong(ps, f, N - 5, 40, 700 * P, 0xE66496, 1);
  }
}

void Class45(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  ps.BirthRate = f.Hacked(f.base, 0.35f);
  ps.InitPosMin.Set(-15, 60 * P + 10, -15);
  ps.InitPosMax.Set(15, 60 * P + 20, 15);
  ps.SizeIni = (4 * P + L) * 95 + 125;
  ps.SizeEnd = (1.5f * P + L) * 35 + 60;
  FlameTableColours(ps, kTable45, f.k);
  WarmVelocity(ps, f, {0, 100, 0}, {0, 300, 0}, {-150 * P - 200, 150 * (P + L) + 1400, -150 * P - 200},
               {150 * P + 200, 800 * (3 * P + L) + 2700, 150 * P + 200});
  Sprites(ps, 9, 12);
  // EvenSpin does not fit here: this spin is drawn from a quarter to a half of pi and so keeps one
  // direction, while EvenSpin may turn either way or hardly at all.
  ps.RotIni = ps.RotEnd = FlameR(0, kTwoPiW);
  ps.RotVar = FlameR(kPi / 4, kPi / 2);
  ps.LifeTime = 0.15f - FlameR(0.02f, 0.05f) * L;
  ps.ApplyParams();
  // The size drops by a fixed 50 per flame instead of a step that grows with P and L: at P = 0 and
  // L = 1 it is 410, 360, 310 and 260.
  FlameRow(ps, f, 4, [&](float m) { return 50 * m * (L + 0.4f) + 10; },
           [&](float m) { return 100 - 50 * m + 90 * (2 * P + L) + 220; }, 90, 0x7896D2);
  FlameBoostAlong(ps, f, N - 5, 40, 1100 * P, 0x6496E6, 7);
}

void Class50(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L, Lp = f.Lp;
  const int N = ps.GetNParticles();
  ps.BirthRate = ScaledRate(f, 4);
  // Has to run before WorkOutRow50 reads the points. They form two columns, at x -50 and 50, each
  // with four points 36 apart in z.
  if (!g_fixed50.filled) {
    const float dy = FlameR(10, 15) + 35 * P;
    const float xz[8][2] = {{-50, -54}, {50, -18}, {-50, 18}, {50, 54}, {50, -54}, {-50, -18}, {50, 18}, {-50, 54}};
    for (int n = 0; n < 8; ++n) g_fixed50.p[n].Set(xz[n][0], dy, xz[n][1]);
    g_fixed50.filled = true;
  }
  ps.SetEmitPositions(g_fixed50.p, 8);
  const Look50& look = LookOf50(f);
  ps.SizeIni = look.sizeIni;
  ps.SizeEnd = look.sizeEnd;
  FlameTableColours(ps, kTable26, f.k);
  ps.InitVelMin = look.velMin;
  ps.InitVelMax = look.velMax;
  Sprites(ps, 9, 11);
  EvenSpin(ps);
  ps.LifeTime = 0.12f - L * FlameR(0.015f, 0.025f);
  ps.ApplyParams();
  if (f.off) {
    FlameKill(ps, N - 8, N);
  } else {
    Row50& row = g_row50;
    // The row is reused only while both the thrust and the turn match bit for bit; a turn that is
    // nearly equal still means a rework, so no engine shows another's row slightly askew.
    if (!row.known || std::memcmp(&row.lp, &Lp, sizeof Lp) != 0 ||
        std::memcmp(&row.turn, &f.turn, sizeof row.turn) != 0)
      WorkOutRow50(row, f);
    ps.SetParticlesInPool(N - 8, 8, row.at, look.rowSize, look.colour, 1);
  }
  FlameBoostAlong(ps, f, N - 9, 40, 1400 * P, 0xF0B496, 8);
}

void Class60(const FlameFrame& f, CEngParticles& ps) {
  const float P = f.P, L = f.L;
  const int N = ps.GetNParticles();
  ps.BirthRate = ScaledRate(f, 2);
  if (!g_fixed60.filled) {
    const float dy = FlameR(10, 15) + 20 * L + 35 * P;
    g_fixed60.p[0].Set(0, dy, 0);
    g_fixed60.p[1].Set(0, dy, -40);
    g_fixed60.p[2].Set(0, dy, 40);
    g_fixed60.filled = true;
  }
  ps.SetEmitPositions(g_fixed60.p, 3);
  ps.SizeIni = (3 * P + L) * 70 + 85;
  ps.SizeEnd = (1.5f * P + L) * 50 + 45;
  FlameTableColours(ps, kTable26, f.k);
  ps.InitVelMin.Set(-10 * P - 10, 350 * (2 * P + L) + 950, -10 * P - 10);
  ps.InitVelMax.Set(10 * P + 10, 950 * (2 * P + L) + 1500, 10 * P + 10);
  Sprites(ps, 9, 12);
  EvenSpin(ps);
  ps.LifeTime = 0.13f - L * FlameR(0.015f, 0.02f);
  ps.ApplyParams();
  const Vector3 a = f.Axis(0, 0, 1), b = f.Axis(0, 1, 0);
  if (f.off) {
    FlameKill(ps, N - 4, N);
  } else {
    const unsigned colour = FlameColour(FlameT(128 * f.S), 0xC82814);
    for (int j = 0; j < 2; ++j) {
      Vector3 c, side;
      // With P at 0 and L at 1 the pairs stand 20 and 50 along the axis with sizes 355 and 230;
      // with L at 0 as well, both fall back to the origin at size 105.
      c.Scale(a, (30 * j + 20) * L);
      side.Scale(b, 30);
      const float size = (2 - j) * (4 * P + L) * 125 + 105;
      FlameSprite(ps, N - 4 + j, Vector3().Add(c, side), size, colour, 1);
      FlameSprite(ps, N - 2 + j, Vector3().Sub(c, side), size, colour, 1);
    }
  }
  // This class has two boost flames, in N - 6 and N - 5, and clears both when P is not above 0.
  // The range ends at N - 4, the first slot of the main flames, which must stay.
  if (P <= 0) return FlameKill(ps, N - 6, N - 4);
  Vector3 up, side;
  up.Scale(a, 30);
  side.Scale(b, 30);
  FlameBoost(ps, f, N - 6, Vector3().Add(up, side), 1000 * P, 0xE6963C, 6);
  FlameBoost(ps, f, N - 5, Vector3().Sub(up, side), 1000 * P, 0xE6963C, 6);
}

// The classes that share a family, each by its own name.
void Class25(const FlameFrame& f, CEngParticles& ps) { Class25Or30(f, ps, false); }
void Class30(const FlameFrame& f, CEngParticles& ps) { Class25Or30(f, ps, true); }
void Class26(const FlameFrame& f, CEngParticles& ps) { Class26Family(f, ps, 26); }
void Class40(const FlameFrame& f, CEngParticles& ps) { Class26Family(f, ps, 40); }
void Class55(const FlameFrame& f, CEngParticles& ps) { Class26Family(f, ps, 55); }
void Class35(const FlameFrame& f, CEngParticles& ps) { Class35Or36(f, ps, false); }
void Class36(const FlameFrame& f, CEngParticles& ps) { Class35Or36(f, ps, true); }

} // namespace

// OnFirstSystem takes the class function as a template argument, which is why classes that share a
// family need a wrapper with the plain two-argument form. A class outside the list gives nullptr,
// so a caller has to check the result before using it.
FlameStyle WarmFlameStyle(int fxClass) {
  switch (fxClass) {
  case 25: return OnFirstSystem<Class25>;
  case 30: return OnFirstSystem<Class30>;
  case 26: return OnFirstSystem<Class26>;
  case 40: return OnFirstSystem<Class40>;
  case 55: return OnFirstSystem<Class55>;
  case 27: return OnFirstSystem<Class27>;
  case 35: return OnFirstSystem<Class35>;
  case 36: return OnFirstSystem<Class36>;
  case 45: return OnFirstSystem<Class45>;
  case 50: return OnFirstSystem<Class50>;
  case 60: return OnFirstSystem<Class60>;
  default: return nullptr;
  }
}
