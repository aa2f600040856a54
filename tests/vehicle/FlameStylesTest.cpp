/*
 * Drives one engine's particle system through the flame styles and reads back what each call
 * wrote: the exhaust settings of the system and the sprites in its numbered slots. The fixture
 * mounts engine E1 on the sample ship and keeps a pointer to its effects; a test picks a style
 * with SetFxClass, calls UpdateFlames and looks at System(). The styles mostly place sprites
 * counting down from the top slot, so positions are written as N minus something. Particles and
 * settings stay in the system between calls, so tests kill particles or plant a marker value where
 * leftovers would mislead.
 */
#include "game/global/Random.h"
#include "vehicle/ShipLookFixture.h"

namespace {

// What one UpdateFlames call should leave behind for one style. A zero colorIni or boostSize makes
// the test skip that comparison; it does not mean that a zero is expected.
struct StyleRow {
  int fxClass;
  int birthRate;   // -1: the style sets no exhaust
  float sizeIni;
  unsigned colorIni, colorEnd;
  int boostFromTop; // the boost sprite's slot N - this (0: none)
  float boostSize;
  // The top byte carries the transparency: 0x37 for style 5, 0 for the other boost sprites.
  unsigned boostColour;
};

// Full thrust, full boost, in the atmosphere, engines running: L = P = 1,
// the BirthRate base 100 and the colour-table entries 8 and 9.
const StyleRow kStyles[] = {
    {1, -1, 0, 0, 0, 0, 0, 0},
    {5, 60, 240, 0, 0, 0, 900, 0x37FFB43C},
    {6, -1, 0, 0, 0, 0, 0, 0},
    {10, 100, 360, 0x1E5A82FD, 0x146496FF, 5, 750, 0x001E32D2},
    {11, 100, 505, 0x1EFD825A, 0x14FF9664, 5, 850, 0x00E66414},
    {12, 200, 400, 0x1E5A82FD, 0x646496FF, 7, 900, 0x00B4B4F0},
    {13, 300, 315, 0x1E3C69FD, 0x144678FF, 6, 800, 0x001464E6},
    {14, 300, 310, 0x1E6969FD, 0x147878FF, 9, 1200, 0x0050A0E6},
    {15, 300, 225, 0x1E6969FD, 0x147878FF, 9, 700, 0x001E3CD2},
    {20, 100, 320, 0x1E82FD5A, 0x1496FF64, 5, 700, 0x0064E614},
    {21, 100, 315, 0x1E41FD6E, 0x1450FF7D, 5, 700, 0x0064E614},
    {25, 100, 510, 0x1EFD8232, 0x14FF9632, 5, 1100, 0x00F0C850},
    {26, 100, 500, 0x1EFD825A, 0x14FF9664, 5, 1200, 0x00FFF05A},
    {27, 300, 360, 0x1EFD825A, 0x14FF9664, 9, 1200, 0x00FFF05A},
    {30, 100, 545, 0x1EFD8232, 0x14FF9632, 5, 1100, 0x00F0C850},
    {35, 100, 320, 0x1EFD3282, 0x14FF3296, 5, 700, 0x00E66496},
    {36, 200, 445, 0x1EFD3282, 0x14FF3296, 6, 800, 0x00E678BE},
    {40, 100, 480, 0x1EFD825A, 0x14FF9664, 5, 1200, 0x00FFF05A},
    {45, 100, 600, 0x1E5A82FD, 0x146496FF, 5, 1100, 0x006496E6},
    {50, 400, 310, 0x1EFD825A, 0x14FF9664, 9, 1400, 0x00F0B496},
    {55, 100, 535, 0x1EFD825A, 0x14FF9664, 5, 1200, 0x00FFF05A},
    {60, 200, 365, 0x1EFD825A, 0x14FF9664, 6, 1000, 0x00E6963C},
};

class FlameStyles : public ShipLookTest {
protected:
  void SetUp() override {
    ShipLookTest::SetUp();
    ship = SampleShip();
    // SetMotor answers 2 here for a mounted engine; a slot that the hull lacks gives 0, as the
    // Tiny test shows. The effects pointer is taken after the mount because it leads into the
    // slot.
    ASSERT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 2) << log.All();
    effects = &ship->Motors().Slot(0)->effects;
    ASSERT_TRUE(effects->IsBound());
    // A fixed seed makes the random draws repeat from run to run, which the flicker count below
    // relies on.
    SeedRandom(44);
  }
  CEngParticles& System() { return *effects->System(0, 0); }
  // The particle in the slot, when active: its size and colour.
  bool Sprite(int slot, float* size, unsigned* colour) {
    // Position, velocity and age are fetched and dropped; callers check the returned flag before
    // they trust size or colour.
    Vector3 p, v;
    float age;
    return System().GetParticle(slot, &p, &v, &age, colour, size);
  }

  Car* ship = nullptr;
  VehicleMotorsEffects* effects = nullptr;
};

TEST_F(FlameStyles, EveryClassSetsItsExhaustAndBoostSpriteAtFullThrust) {
  const int N = System().GetNParticles();
  // The deepest boost sprite is at N - 9 and style 5 uses slot 5, so ten slots keep each row's
  // sprite inside the system.
  ASSERT_GE(N, 10);
  for (const StyleRow& row : kStyles) {
    SCOPED_TRACE(row.fxClass);
    effects->SetFxClass(row.fxClass);
    // No row expects -7, so finding it afterwards proves that the style did not touch the rate.
    System().BirthRate = -7;
    effects->UpdateFlames(1, 1, 1, 1, false, 1);
    if (row.birthRate < 0) {
      EXPECT_EQ(System().BirthRate, -7) << "a flames-only style leaves the exhaust alone";
    } else {
      EXPECT_EQ(System().BirthRate, row.birthRate);
      EXPECT_FLOAT_EQ(System().SizeIni, row.sizeIni);
    }
    if (row.colorIni) {
      EXPECT_EQ(System().ColorIni, row.colorIni);
      EXPECT_EQ(System().ColorEnd, row.colorEnd);
    }
    if (row.boostSize > 0) {
      // Style 5 puts its boost sprite at the fixed slot 5, whatever the system's size; style 10 in
      // a system of 40 would use 40 - 5 = 35.
      const int slot = row.fxClass == 5 ? 5 : N - row.boostFromTop;
      float size = 0;
      unsigned colour = 0;
      ASSERT_TRUE(Sprite(slot, &size, &colour)) << "boost sprite at " << slot;
      EXPECT_FLOAT_EQ(size, row.boostSize);
      EXPECT_EQ(colour, row.boostColour);
    }
    // The same system serves the next row, and a sprite left here could pass for one of that
    // style's.
    System().KillAll();
  }
}

TEST_F(FlameStyles, TheFlameSpritesFollowThrustEngineLevelAndBoost) {
  const int N = System().GetNParticles();
  float size = 0;
  unsigned colour = 0;
  // Class 1 at full level, unset colour (white): its first flame.
  effects->SetFxClass(1);
  effects->UpdateFlames(1, 1, 1, 1, false, 1);
  ASSERT_TRUE(Sprite(0, &size, &colour));
  EXPECT_FLOAT_EQ(size, 425);
  // 165 - 128 = 37, which is 0x25 in the top byte.
  EXPECT_EQ(colour, 0x25FFFFFFu) << "transparency 165 - 32 x 4, white";
  // Class 6 draws its rings in the top eight slots.
  System().KillAll();
  effects->SetFxClass(6);
  effects->UpdateFlames(1, 1, 1, 1, false, 1);
  ASSERT_TRUE(Sprite(N - 8, &size, &colour));
  EXPECT_FLOAT_EQ(size, 275);
  EXPECT_EQ(colour, 0x7DFF0F0Fu);
  // The kill before this style emptied the system, so a sprite here would mean that the rings
  // reach below N - 8.
  EXPECT_FALSE(Sprite(N - 9, &size, &colour));

  // Reverse thrust with no boost: L + P = -0.25 takes entries 1 and 2, the
  // boost sprite goes.
  effects->SetFxClass(10);
  // Full boost first, so that the next call has a sprite to remove and not merely one to leave
  // undrawn.
  effects->UpdateFlames(1, 1, 1, 1, false, 1);
  ASSERT_TRUE(Sprite(N - 5, &size, &colour));
  effects->UpdateFlames(-0.25f, 0, 1, 1, false, 1);
  EXPECT_EQ(System().ColorIni, 0x30191919u);
  EXPECT_EQ(System().ColorEnd, 0x2D0F2332u);
  EXPECT_FALSE(Sprite(N - 5, &size, &colour)) << "no boost, no boost sprite";

  // Engines off: the flame slots are killed.
  ASSERT_TRUE(Sprite(N - 4, &size, &colour));
  effects->UpdateFlames(1, 0, 1, 0, false, 1);
  for (int slot = N - 4; slot < N; ++slot) EXPECT_FALSE(Sprite(slot, &size, &colour)) << slot;
  EXPECT_EQ(System().BirthRate, 0) << "no level, no exhaust";
  // Hacked engines flicker: flames in about one frame of four.
  int shown = 0;
  for (int frame = 0; frame < 400; ++frame) {
    effects->UpdateFlames(1, 0, 1, 0, true, 1);
    shown += Sprite(N - 4, &size, &colour);
  }
  // One frame in four of 400 is 100 on average; the bounds leave 40 either way for chance. The
  // level stays 0, so the flames come from the hacked flag alone.
  EXPECT_GT(shown, 60);
  EXPECT_LT(shown, 140);
}

TEST_F(FlameStyles, TheFlameSpritesTurnWithTheirEngineFromCallToCall) {
  const int N = System().GetNParticles();
  effects->SetFxClass(50);
  CEngModel& engine = ship->Motors().Slot(0)->models[0];
  struct Turn {
    float yaw;
    Vector3 first; // class 50's first flame, (-50, -54, 10) along the unturned engine
  };
  // A quarter turn maps (x, y, z) to (z, y, -x), so (-50, -54, 10) becomes (10, -54, 50). Going
  // back to 0 shows that no earlier turn is kept or added up.
  const Turn turns[] = {
      {0, {-50, -54, 10}},
      {static_cast<float>(kPi / 2), {10, -54, 50}},
      {0, {-50, -54, 10}},
  };
  for (const Turn& turn : turns) {
    engine.SetAngles(Vector3{0, turn.yaw, 0});
    effects->UpdateFlames(1, 0, 1, 1, false, 1);
    Vector3 p, v;
    float age, size;
    unsigned colour;
    ASSERT_TRUE(System().GetParticle(N - 8, &p, &v, &age, &colour, &size));
    EXPECT_NEAR(p.x, turn.first.x, 1e-3) << "yaw " << turn.yaw;
    EXPECT_NEAR(p.y, turn.first.y, 1e-3) << "yaw " << turn.yaw;
    EXPECT_NEAR(p.z, turn.first.z, 1e-3) << "yaw " << turn.yaw;
  }
}

TEST_F(FlameStyles, ClassFiftyFollowsEachChangeOfBoostThrustAndLevelAtOnce) {
  // Engines at the same boost, thrust and level share what class 50 makes
  // of them; each step changes one of the three.
  const int N = System().GetNParticles();
  effects->SetFxClass(50);
  // E, B and S are passed as thrust, boost and engine level. The last step halves the level alone:
  // both sizes stay at 82.5 and 180, and just the top byte of the colour moves, from 0x7D to 0xBE.
  const struct {
    float E, B, S;
    float sizeIni, rowSize;
    unsigned rowColour;
  } steps[] = {
      {1, 1, 1, 310, 730, 0x7D964632},
      {1, 0, 1, 115, 230, 0x7D964632},
      {0.5f, 0, 1, 82.5f, 180, 0x7D5A3294},
      {0.5f, 0, 0.5f, 82.5f, 180, 0xBE5A3294},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "E " << step.E << ", B " << step.B << ", S " << step.S);
    effects->UpdateFlames(step.E, step.B, 1, step.S, false, 1);
    EXPECT_FLOAT_EQ(System().SizeIni, step.sizeIni);
    float size = 0;
    unsigned colour = 0;
    ASSERT_TRUE(Sprite(N - 8, &size, &colour));
    EXPECT_FLOAT_EQ(size, step.rowSize);
    EXPECT_EQ(colour, step.rowColour);
  }
}

TEST_F(FlameStyles, ClassZeroAndUnknownClassesLeaveTheSystemsAlone) {
  // 7 falls in the gap between styles 6 and 10, and 99 lies beyond the last one, 60.
  for (int fxClass : {0, 7, 99}) {
    effects->SetFxClass(fxClass);
    System().BirthRate = -7;
    effects->UpdateFlames(1, 1, 1, 1, false, 1);
    EXPECT_EQ(System().BirthRate, -7) << fxClass;
    EXPECT_EQ(System().GetActiveCount(), 0) << fxClass;
  }
}

TEST_F(FlameStyles, SmallSystemsShowFewerSpritesInsteadOfWritingBelowSlotZero) {
  WriteEngine("Tiny", {{"DC_Ship_Link", ""}, {"DF_MotorTrust", "TinyExhaust"}}, ParticleType("TinyExhaust", 4));
  ASSERT_EQ(ship->Motors().SetMotor(1, "Tiny", 1, 1, 1), 0) << "the sample hull has no slot B";
  // This replaces E1 in slot 0, so the effects are fetched anew below instead of using the
  // fixture's pointer.
  ASSERT_EQ(ship->Motors().SetMotor(0, "Tiny", 1, 1, 1), 2) << log.All();
  VehicleMotorsEffects& tiny = ship->Motors().Slot(0)->effects;
  ASSERT_TRUE(tiny.IsBound());
  ASSERT_EQ(tiny.System(0, 0)->GetNParticles(), 4);
  // With four slots, a boost sprite at N - 5 would land at -1 and one at N - 9 at -5; such slots
  // have to be skipped.
  for (const StyleRow& row : kStyles) {
    tiny.SetFxClass(row.fxClass);
    tiny.UpdateFlames(1, 1, 1, 1, false, 1);
    // Without boost and level the styles clear their slots, and that path must respect slot zero
    // too.
    tiny.UpdateFlames(1, 0, 1, 0, false, 1);
  }
  EXPECT_LE(tiny.System(0, 0)->GetActiveCount(), 4);
}

TEST_F(FlameStyles, ARowCutAtSlotZeroKeepsTheRowsLastSprites) {
  // Class 50 lays eight flames in the top eight slots; a system of four
  // shows the last four of them, where a full system has them on top.
  const int N = System().GetNParticles();
  effects->SetFxClass(50);
  effects->UpdateFlames(1, 0, 1, 1, false, 1);
  Vector3 top[4], v;
  float age;
  // The positions are copied out now, because mounting Tiny below replaces this system.
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(System().GetParticle(N - 4 + k, &top[k], &v, &age, nullptr, nullptr));
  WriteEngine("Tiny", {{"DC_Ship_Link", ""}, {"DF_MotorTrust", "TinyExhaust"}}, ParticleType("TinyExhaust", 4));
  ASSERT_EQ(ship->Motors().SetMotor(0, "Tiny", 1, 1, 1), 2) << log.All();
  VehicleMotorsEffects& tiny = ship->Motors().Slot(0)->effects;
  tiny.SetFxClass(50);
  tiny.UpdateFlames(1, 0, 1, 1, false, 1);
  // The row of eight starts at slot 4 - 8 = -4, so flames 0 to 3 fall away and slots 0 to 3 hold
  // flames 4 to 7, the ones a full system has from N - 4 up.
  for (int k = 0; k < 4; ++k) {
    Vector3 at;
    ASSERT_TRUE(tiny.System(0, 0)->GetParticle(k, &at, &v, &age, nullptr, nullptr)) << k;
    EXPECT_FLOAT_EQ(at.x, top[k].x) << k;
    EXPECT_FLOAT_EQ(at.y, top[k].y) << k;
    EXPECT_FLOAT_EQ(at.z, top[k].z) << k;
  }
}

} // namespace
