// The machines and prizes among the objects' effects: the data cube's fixed
// light, the amplifier's and intercom's waves, the converter's pulse, the
// extra life's spokes and column, the battery's arcs and the treasures'
// kinds, sparkle and rays.
#include "effects/EmbeddedFXFixture.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMachines.h"
#include "game/entities/EmbeddedFX/EmbeddedFXPrizes.h"

#include <cmath>

namespace {

// Shared helpers for the tests below. Effects made through Dressed are installed by SetFX and stay
// with their object, so those tests never delete them; effects a test asks of the factory into its
// own slot are stopped and deleted by that test.
class EmbeddedFXMachines : public EmbeddedFXTest {
protected:
  // The type check here is not fatal, so the result can be null and a caller has to assert it
  // before use. The object itself is not returned; a test that needs it finds it in the world by
  // name.
  template <class T>
  T* Dressed(const char* name, const char* model) {
    Obj* o = Object(name, model);
    o->SetFX("");
    auto* fx = As<T>(o->GetEmbeddedFX());
    EXPECT_NE(fx, nullptr) << model << log.All();
    return fx;
  }
  static Vector3 ParticleAt(CEngParticles& p, int index) {
    Vector3 at;
    p.GetParticle(index, &at, nullptr, nullptr, nullptr, nullptr);
    return at;
  }
  // The top byte of a point's colour is its transparency: a greater value is clearer, and 255 is
  // fully clear.
  static unsigned Transparency(const TrailPoint& p) { return p.color >> 24; }
};

TEST_F(EmbeddedFXMachines, FactoryNamesChooseTheMachinesAndTreasureSettings) {
  Obj* o = Object("Thing", "Models/Objects/TreasureA.m3d");
  // All four names are tried on the TreasureA model, which shows that scale and kind come from the
  // name alone.
  struct Case {
    const char* name;
    float scale;
    int kind;
  } treasures[] = {{"TREASUREA.m3d", 1, 1}, {"TreasureA-Ext.m3d", 8, 1}, {"treasureb.M3D", 1, 2},
                   {"TreasureC.m3d", 1, 3}};
  for (const Case& c : treasures) {
    EmbeddedFX* slot = nullptr;
    CreateObjEmbeddedFX(o, c.name, &slot);
    auto* treasure = As<EmbeddedFXTreasure>(slot);
    ASSERT_NE(treasure, nullptr) << c.name << log.All();
    EXPECT_EQ(treasure->GetScale(), c.scale) << c.name;
    EXPECT_EQ(treasure->GetKind(), c.kind) << c.name;
    slot->Stop();
    delete slot;
  }
  EXPECT_EQ(EmbeddedFXTreasure().KindColor(), 0xFF4AFFu) << "a kind never set glows as kind 1";

  // Each row carries its own type test as a function pointer. The lambdas capture nothing, so they
  // convert to one, and a single loop can check six unrelated effect types.
  struct Machine {
    const char* model;
    bool (*is)(EmbeddedFX*);
  } machines[] = {
      {"Models/Objects/DataCube.m3d", [](EmbeddedFX* fx) { return As<EmbeddedFXDataCube>(fx) != nullptr; }},
      {"Models/Objects/Amplifier.m3d", [](EmbeddedFX* fx) { return As<EmbeddedFXAmplifier>(fx) != nullptr; }},
      {"Models/Objects/Conversor.m3d", [](EmbeddedFX* fx) { return As<EmbeddedFXConversor>(fx) != nullptr; }},
      {"Models/Objects/DTritusDesktop.m3d",
       [](EmbeddedFX* fx) { return As<EmbeddedFXDTritusDesktop>(fx) != nullptr; }},
      {"Models/Objects/ExtraLife.m3d", [](EmbeddedFX* fx) { return As<EmbeddedFXExtraLife>(fx) != nullptr; }},
      {"Models/Objects/Battery.m3d", [](EmbeddedFX* fx) { return As<EmbeddedFXBattery>(fx) != nullptr; }},
  };
  for (const Machine& m : machines) {
    Obj* machine = Object(m.model, m.model);
    machine->SetFX("");
    EXPECT_TRUE(m.is(machine->GetEmbeddedFX())) << m.model << log.All();
  }
  // A model without the nodes gets nothing, and says why.
  EmbeddedFX* slot = nullptr;
  // The name asks for a battery while the model is a coin, so the effect is chosen and then fails
  // to find its node.
  CreateObjEmbeddedFX(Object("Crate", "Models/Objects/Coin1.m3d"), "Battery.m3d", &slot);
  EXPECT_EQ(slot, nullptr);
  EXPECT_NE(log.All().find("has no node DOB_Batery_Glow"), std::string::npos) << log.All();
}

TEST_F(EmbeddedFXMachines, DataCubeLightIsPlacedOnceAtBinding) {
  auto* fx = Dressed<EmbeddedFXDataCube>("Cube", "Models/Objects/DataCube.m3d");
  ASSERT_NE(fx, nullptr);
  // No update runs before these reads, so every value must have been set when the effect was bound
  // to the model.
  const Vector3 corner = ParticleAt(fx->Glow(), 7);
  EXPECT_FLOAT_EQ(corner.x, 150);
  EXPECT_FLOAT_EQ(corner.y, 150);
  EXPECT_FLOAT_EQ(corner.z, 150);
  EXPECT_FLOAT_EQ(ParticleSize(fx->Glow(), 0), 750);
  EXPECT_EQ(ParticleColor(fx->Flares(), 3), 0x5CFAD246u);
}

TEST_F(EmbeddedFXMachines, AmplifierWavesFadeInNearAndOutFar) {
  auto* fx = Dressed<EmbeddedFXAmplifier>("Amp", "Models/Objects/Amplifier.m3d");
  ASSERT_NE(fx, nullptr);
  Run(fx, 1, 0.1f);
  // The phase runs from 0 to 1 in a quarter second, so one frame of 0.1 s gives 0.1 / 0.25 = 0.4.
  const float phase = fx->GetPhase();
  ASSERT_NEAR(phase, 0.4f, 1e-5f);
  ASSERT_EQ(Points(fx->Trail()), 24);
  // The last ring's points, newest first: far, middle, near wave, two each.
  const int fade = static_cast<int>(239 * phase);
  // With the phase at 0.4 the fade is int(95.6) = 95. The far wave has gone from 16 to 111, the
  // near one from 255 down to 160, and the middle one stays at 16. At the end of a cycle the near
  // wave would stand at 255 - 239 = 16, just where the middle one is.
  EXPECT_EQ(Transparency(fx->Trail().trailsys->PointBack(0)), 16u + fade);
  EXPECT_EQ(Transparency(fx->Trail().trailsys->PointBack(2)), 16u);
  EXPECT_EQ(Transparency(fx->Trail().trailsys->PointBack(4)), 255u - fade);
  // These frames bring the time to 0.3 s. The phase passes 0.8 and then overshoots 1, and the
  // overshoot is dropped: the new cycle starts at 0, not at 0.2.
  Run(fx, 2, 0.1f);
  EXPECT_FLOAT_EQ(fx->GetPhase(), 0.0f) << "the cycle lasts a quarter second";
  fx->Enable(false);
  EXPECT_FALSE(fx->Trail().IsActive());
}

TEST_F(EmbeddedFXMachines, ConversorPulsesAroundItsCore) {
  auto* fx = Dressed<EmbeddedFXConversor>("Conv", "Models/Objects/Conversor.m3d");
  ASSERT_NE(fx, nullptr);
  fx->Update(0.1f);
  // The pulse turns at 3 radians a second, so 0.1 s gives cos(0.3), about 0.955, and a size near
  // 79.6. The absolute value keeps the sizes between 70 and 80.
  const float c = std::fabs(std::cos(0.3f));
  EXPECT_FLOAT_EQ(ParticleSize(fx->Glow(), 0), 180);
  for (int i = 1; i <= 9; ++i) {
    const Vector3 at = ParticleAt(fx->Glow(), i);
    EXPECT_NEAR(std::sqrt(at.LengthSq()), 26, 1e-3f) << i;
    EXPECT_NEAR(ParticleSize(fx->Glow(), i), 70 + 10 * c, 1e-4f) << i;
  }
}

TEST_F(EmbeddedFXMachines, DesktopCallsOnlyForAMissionGiver) {
  auto* plain = Dressed<EmbeddedFXDTritusDesktop>("Desk", "Models/Objects/DTritusDesktop.m3d");
  ASSERT_NE(plain, nullptr);
  // Eight frames reach 0.4 s, where int(3 * 0.4) = 1 is odd and a calling desktop would be lit.
  // The dark glow is therefore due to the missing offer and not to the blink.
  Run(plain, 8, 0.05f);
  EXPECT_FALSE(plain->Glow().IsVisible()) << "an object offers no mission";
  EXPECT_FALSE(plain->Trail().IsActive()) << "no calling animation, no waves";

  WithLife* giver = Character("Giver", "Models/Objects/DTritusDesktop.m3d");
  // The offer is set by hand on a WithLife standing on the desktop's model, as the plain object
  // above cannot make one.
  giver->Arrow().ArrowCanMission = true;
  EmbeddedFX* slot = nullptr;
  CreateObjEmbeddedFX(giver, "DTritusDesktop.m3d", &slot);
  auto* fx = As<EmbeddedFXDTritusDesktop>(slot);
  ASSERT_NE(fx, nullptr) << log.All();
  // It blinks at 1.5 Hz: lit while int(3 t) is odd.
  for (const auto& [step, lit] : {std::pair{0.2f, false}, std::pair{0.2f, true}, std::pair{0.3f, false}}) {
    // The steps add up to 0.2, 0.4 and 0.7 s, so 3 t is 0.6, 1.2 and 2.1 and its whole part 0, 1
    // and 2: dark, lit, dark.
    fx->Update(step);
    EXPECT_EQ(fx->Glow().IsVisible(), lit) << step;
  }
  slot->Stop();
  delete slot;
}

TEST_F(EmbeddedFXMachines, ExtraLifeSpokesReachTheBar) {
  auto* fx = Dressed<EmbeddedFXExtraLife>("Life", "Models/Objects/ExtraLife.m3d");
  ASSERT_NE(fx, nullptr);
  fx->Update(0.02f);
  ASSERT_EQ(Points(fx->Trail()), 24);
  // Each spoke runs from its wheel's centre as far as the bar is from the
  // model's origin (40 in the sample).
  const TrailPoint& tip = fx->Trail().trailsys->PointBack(0);
  const TrailPoint& hub = fx->Trail().trailsys->PointBack(1);
  EXPECT_NEAR(std::hypot(tip.x - hub.x, tip.y - hub.y, tip.z - hub.z), 40, 1e-3f);
  EXPECT_FLOAT_EQ(ParticleSize(fx->Glow(), 24), 70);
  EXPECT_FLOAT_EQ(ParticleSize(fx->Glow(), 38), 70);
  // The render effect is noticed at the next update, so the trail is checked only after one.
  static_cast<Obj*>(g_World->FindEntity("Life"))->GetModel()->SetRenderEffect(1);
  fx->Update(0.02f);
  EXPECT_FALSE(fx->Trail().IsActive()) << "a render effect hides the spokes";
}

TEST_F(EmbeddedFXMachines, BatteryArcsFlashThenWait) {
  auto* fx = Dressed<EmbeddedFXBattery>("Battery", "Models/Objects/Battery.m3d");
  ASSERT_NE(fx, nullptr);
  // Every arc waits 0.4 to 1.2 s before its first flash.
  Run(fx, 1, 0.3f);
  for (int k = 0; k < EmbeddedFXBattery::kArcs; ++k) EXPECT_EQ(fx->GetFlash(k), 0) << k;
  // The waits run out; the next frame starts the arcs, the one after draws.
  Run(fx, 1, 1.0f);
  Run(fx, 1, 0.01f);
  // The waits are random, so it is not known which arc flashes first. The loop takes the lowest
  // one that does, and -1 means none was found.
  int flashing = -1;
  for (int k = 0; k < EmbeddedFXBattery::kArcs && flashing < 0; ++k)
    if (fx->GetFlash(k) > 0) flashing = k;
  ASSERT_GE(flashing, 0) << "every wait has run out";
  Run(fx, 1, 0.01f);
  EXPECT_EQ(Points(fx->Trail(flashing)), 5);
  EXPECT_GT(fx->Glow().GetActiveCount(), 0);
  // A flash lasts at most a quarter second; its arc goes with it.
  Run(fx, 1, 0.25f);
  // The arc has now run at least 0.01 + 0.25 = 0.26 s since it was found flashing. The value may
  // overshoot below zero, so it is not compared with exactly 0.
  EXPECT_LE(fx->GetFlash(flashing), 0);
  EXPECT_EQ(Points(fx->Trail(flashing)), 0);
}

TEST_F(EmbeddedFXMachines, TreasureSparklesBetweenPausesAndRaysRise) {
  Obj* o = Object("Treasure", "Models/Objects/TreasureA.m3d");
  EmbeddedFX* slot = nullptr;
  CreateObjEmbeddedFX(o, "TreasureC.m3d", &slot);
  auto* fx = As<EmbeddedFXTreasure>(slot);
  ASSERT_NE(fx, nullptr) << log.All();
  fx->Update(0.02f);
  ASSERT_EQ(Points(fx->Trail()), 16);
  // The top byte FF is the full transparency of the ray's end, and the rest is the colour of kind
  // 3.
  EXPECT_EQ(fx->Trail().trailsys->PointBack(0).color, 0xFF5C18FFu) << "the ray's far end is clear, kind 3 blue";
  EXPECT_EQ(ParticleColor(fx->Glow(), 0) & 0xFFFFFF, 0x5C18FFu);
  // The first update prepared a sparkle: a pause of at most 1.4 s, then it
  // shows for 0.8 to 0.9 s.
  EXPECT_EQ(fx->Glow().GetActiveCount(), 8);
  // Eight particles show during the pause and twelve during a sparkle. The 80 steps cover 2.4 s,
  // more than the longest pause and sparkle together (1.4 + 0.9 = 2.3 s), and a step of 0.03 s is
  // far too short to skip one. The peak must therefore be exactly 12.
  int most = 0;
  for (int i = 0; i < 80; ++i) {
    fx->Update(0.03f);
    most = std::max(most, fx->Glow().GetActiveCount());
  }
  EXPECT_EQ(most, 12);
  slot->Stop();
  delete slot;
}

} // namespace
