// The ships' embedded effect (follow model, appear fade, siren, probe) and
// the mission objects' effects (data pack, meeting point and its script
// callback, boss shield, pick-up pulse).
#include "effects/EmbeddedFXFixture.h"
#include "game/entities/EmbeddedFX/EmbeddedFXDataPack.h"
#include "game/entities/EmbeddedFX/EmbeddedFXGlow.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMissionObjects.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/EmbeddedFXShipSecond.h"
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "game/entities/Vehicle/PoliceSiren.h"

#include <fstream>

namespace {

// Ships need more set up than plain objects: the world's grid is laid out first, and each ship is
// a Car whose effect is there as soon as its model is set, without a call of SetFX. The effect
// stays with its ship, so the tests may stop it but never delete it.
class EmbeddedFXShips : public EmbeddedFXTest {
protected:
  void SetUp() override {
    EmbeddedFXTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be asked
    // for here before the world is used.
    if (HasFatalFailure()) return;
    g_World->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000},
                         Vector3{20000, 20000, 20000});
  }
  // A missing effect is reported but null is still returned, so callers assert the result.
  EmbeddedFXVehicle* Ship(const char* name, const char* model) {
    auto* ship = static_cast<Car*>(g_World->CreateEntity(name, 0, 0, -2000, "Car"));
    ship->SetModel(model, 1, 1, 1, 1);
    EXPECT_TRUE(ship->GetModel()->HasModel()) << model << log.All();
    auto* fx = ship->VehicleFX();
    EXPECT_NE(fx, nullptr) << model << log.All();
    return fx;
  }
};

TEST_F(EmbeddedFXShips, ModelNamesChooseFollowSystemsSirenAndProbe) {
  // The rules differ in how they treat case. The siren needs SPoliceA as written, so spoliceA has
  // none. The probe is found in either spelling, yet tprobe does not count as traffic, since only
  // a capital T does, and so it keeps its second follow system.
  struct Case {
    const char* model;
    bool traffic, siren, probe; // traffic: the name begins with "T"
  } cases[] = {{"S", false, false, false},
               {"SPoliceA", false, true, false},
               {"spoliceA", false, false, false},
               {"TProbe", true, false, true},
               {"tprobe", false, false, true}};
  int n = 0;
  for (const Case& c : cases) {
    char name[16];
    // The running number gives every ship its own name in the one world, Ship0 to Ship4.
    std::snprintf(name, sizeof name, "Ship%d", n++);
    EmbeddedFXVehicle* fx = Ship(name, c.model);
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->followSistPart.IsAttached()) << c.model;
    EXPECT_EQ(fx->followSistPart2.IsAttached(), !c.traffic) << c.model;
    EXPECT_EQ(fx->Siren() != nullptr, c.siren) << c.model;
    EXPECT_EQ(As<EmbeddedFXProbe>(fx->OtherEmbeddedFX()) != nullptr, c.probe) << c.model;
  }
}

TEST_F(EmbeddedFXShips, AppearFadeEndsAfterOneSecond) {
  EmbeddedFXVehicle* fx = Ship("Ship", "S");
  ASSERT_NE(fx, nullptr);
  CEngModel* model = fx->GetOwner()->GetModel();
  fx->StartAppear();
  EXPECT_EQ(model->GetRenderEffect(), kRenderAppear);
  for (int i = 0; i < 10; ++i) {
    Frame(0.1f);
    fx->PostTransform();
  }
  // Ten steps of 0.1 may add up to a hair under or over one second, so a short extra frame carries
  // the time clearly past it. The fade must then read 1 and not 1.01, which shows that it is
  // clamped, and the render effect must be back to 0.
  Frame(0.01f);
  fx->PostTransform();
  EXPECT_FLOAT_EQ(fx->appearFade, 1.0f);
  EXPECT_EQ(model->GetRenderEffect(), 0);
}

TEST_F(EmbeddedFXShips, PoliceShipsShareTheMonitor) {
  EmbeddedFXVehicle* a = Ship("PoliceA", "SPoliceA");
  EmbeddedFXVehicle* b = Ship("PoliceB", "SPoliceA");
  ASSERT_TRUE(a && b);
  // The monitor and its count are shared by all sirens, so exactly 2 also means that no user is
  // left over from elsewhere.
  EXPECT_EQ(PoliceSiren::MonitorUsers(), 2);
  EXPECT_TRUE(PoliceSiren::MonitorLoaded());
  a->Stop();
  // One ship has stopped, but the other still uses the monitor. Stopping the last user unloads it,
  // with no need to delete either effect.
  EXPECT_TRUE(PoliceSiren::MonitorLoaded());
  b->Stop();
  EXPECT_FALSE(PoliceSiren::MonitorLoaded());
  EXPECT_EQ(PoliceSiren::MonitorUsers(), 0);
}

TEST_F(EmbeddedFXShips, ProbeBeamHoldsEighteenPoints) {
  EmbeddedFXVehicle* fx = Ship("Probe", "TProbe");
  // The null test lets a missing ship effect and a missing probe end in the same assertion, which
  // prints the log.
  auto* probe = fx ? As<EmbeddedFXProbe>(fx->OtherEmbeddedFX()) : nullptr;
  ASSERT_NE(probe, nullptr) << log.All();
  Frame(0.05f);
  probe->PostTransform();
  EXPECT_EQ(Points(probe->Beam()), 18);
}

using EmbeddedFXObjects = EmbeddedFXTest;

TEST_F(EmbeddedFXObjects, DataPackFadesInOverItsInterpolationTime) {
  Obj* pack = Object("Pack", "Models/Objects/DataPack.M3D");
  pack->SetFX("");
  auto* fx = As<EmbeddedFXDataPack>(pack->GetEmbeddedFX());
  ASSERT_NE(fx, nullptr) << log.All();
  fx->SetStatus(true);
  // Three frames make 0.45 s and a level of 0.75, so the whole fade takes 0.6 s and the fourth
  // frame completes it.
  Run(fx, 3, 0.15f);
  EXPECT_FLOAT_EQ(fx->GetLevel(), 0.75f);
  Run(fx, 1, 0.15f);
  EXPECT_FLOAT_EQ(fx->GetLevel(), 1.0f);
  EXPECT_EQ(Points(fx->Laser()), 3);
  // Switched back half-way, it fades from the level reached.
  fx->SetStatus(false);
  Run(fx, 1, 0.15f);
  fx->SetStatus(true);
  Run(fx, 1, 0.15f);
  // A fade that began again from zero would have reached only 0.15 / 0.6 = 0.25 in this one frame.
  EXPECT_FLOAT_EQ(fx->GetLevel(), 1.0f);
}

TEST_F(EmbeddedFXObjects, MeetingPointCountDownByScript) {
  Obj* point = Object("Meeting", "Models/Objects/MeetingPoint.m3d");
  point->SetFX("");
  auto* fx = As<EmbeddedFXMeetingPoint>(point->GetEmbeddedFX());
  ASSERT_NE(fx, nullptr) << log.All();
  // Each light lasts 1.9 s, so the three of them end at 3 * 1.9 = 5.7 s, the time used below.
  EXPECT_TRUE(MeetingPointCountDown("Meeting", 1.9f, 2));
  Run(fx, 1, 0.1f);
  Vector3 at;
  fx->CountDownParticles().GetParticle(0, &at, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FLOAT_EQ(at.z, 440);
  Run(fx, 55, 0.1f);
  // The frames so far make 5.6 s, with rounding. Stepping by the difference lands on 5.7 whatever
  // the sum came to.
  fx->Update(5.7f - fx->GetCountDownTime());
  ASSERT_NEAR(fx->GetCountDownTime(), 5.7f, 1e-4f);
  // The third light is still lit when the count-down ends: B = 0.68.
  EXPECT_NEAR(ParticleSize(fx->CountDownParticles(), 4), 950 * (0.9f + 0.1f * 0.68f), 0.5f);
  // Rounding can leave the time just short of 5.7 and the count-down still running. This tiny step
  // pushes it over, since otherwise the frames below would still move the time that must now stand
  // still.
  if (fx->GetCountDownTime() < 5.7f) fx->Update(1e-4f);
  const float ended = fx->GetCountDownTime();
  Run(fx, 5, 0.1f);
  EXPECT_EQ(fx->GetCountDownTime(), ended);
  struct Refusal {
    const char* name;
  } refusals[] = {{""}, {"Nobody"}, {"Crate"}};
  // The crate exists but never gets an effect, so its name is refused for another reason than
  // Nobody, which no entity bears.
  Object("Crate", "Models/Misc/Crate.M3D");
  for (const Refusal& r : refusals) EXPECT_FALSE(MeetingPointCountDown(r.name, 1, 0)) << r.name;
  EXPECT_FALSE(BossShieldSet("Meeting", 1)) << "a meeting point carries no shield";
}

TEST_F(EmbeddedFXObjects, BossShieldShowsInItsModesOnly) {
  Obj* shield = Object("BossShield", "Models/Objects/BossShield.M3D");
  shield->SetFX("");
  auto* fx = As<EmbeddedFXBossShield>(shield->GetEmbeddedFX());
  ASSERT_NE(fx, nullptr) << log.All();
  // No mode has been set yet, and the first update hides the model. Later modes are likewise
  // checked only after an update has run.
  Run(fx, 1, 0.05f);
  EXPECT_FALSE(shield->GetModel()->IsEnabled());
  EXPECT_TRUE(BossShieldSet("BossShield", 2));
  Run(fx, 1, 0.05f);
  EXPECT_TRUE(shield->GetModel()->IsEnabled());
  EXPECT_EQ(Points(fx->Ring(0)), 30);
  // The damage call takes no name, unlike the mode call. It sets the flash to 1, and the five
  // frames below, 0.25 s in all, bring it back to 0.
  EXPECT_TRUE(BossShieldDamage());
  EXPECT_FLOAT_EQ(fx->GetFlash(), 1.0f);
  Run(fx, 5, 0.05f);
  EXPECT_NEAR(fx->GetFlash(), 0.0f, 1e-6f);
  EXPECT_TRUE(BossShieldSet("BossShield", 0));
  Run(fx, 1, 0.05f);
  EXPECT_FALSE(shield->GetModel()->IsEnabled());
  EXPECT_FALSE(fx->Ring(0).IsActive());
}

TEST_F(EmbeddedFXObjects, PickUpPulseIsSmallestAtItsPhase) {
  Obj* item = Object("Item", "Models/Objects/Life.m3d");
  item->SetFX("");
  auto* fx = As<EmbeddedFXPickUpGlow>(item->GetEmbeddedFX());
  ASSERT_NE(fx, nullptr) << log.All();
  // At the world clock's start: phase 255 is the pulse's least, 0 its most.
  ASSERT_EQ(g_World->Clock().GetTime(), 0.0f);
  fx->SetPhase(255);
  // A step of 0 leaves the time where it is, so the two phases are compared at the same moment and
  // nothing else can change size or alpha. Between them the size swings by 250 and the alpha from
  // 0.2 to 1.
  fx->Update(0);
  EXPECT_FLOAT_EQ(ParticleSize(fx->Particles(), 0), 2150);
  EXPECT_FLOAT_EQ(fx->Particles().GetAlpha(), 0.2f);
  fx->SetPhase(0);
  fx->Update(0);
  EXPECT_FLOAT_EQ(ParticleSize(fx->Particles(), 0), 2400);
  EXPECT_FLOAT_EQ(fx->Particles().GetAlpha(), 1.0f);
}

// The flicker takes its transparencies from the program's generator in
// particle order. Under a render effect the glow draws nothing and keeps its
// particles; once the owner's model is replaced, the glow's particles are
// unbound and the gone model is not read again.
TEST_F(EmbeddedFXObjects, CoinFlickerDrawsInParticleOrderAndHidesUnderARenderEffect) {
  Obj* coin = Object("Coin", "Models/Objects/Coin1.m3d");
  coin->SetFX("");
  auto* glow = As<EmbeddedFXGlow>(coin->GetEmbeddedFX());
  ASSERT_NE(glow, nullptr) << log.All();
  ASSERT_GE(glow->Particles().Count(), 4);
  // The four draws are taken in advance and the generator is seeded again, so the update must draw
  // the same numbers. One draw more, less or out of order would shift the transparencies.
  SeedRandom(5);
  int drawn[4];
  for (int& r : drawn) r = Random15();
  SeedRandom(5);
  glow->Update(0.02f);
  // Particle i gets least[i] plus its draw modulo spread[i], so the first lies in 160 to 175 and
  // the second in 230 to 237.
  const int least[4] = {160, 230, 225, 230}, spread[4] = {16, 8, 8, 8};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(ParticleColor(glow->Particles(), i), WithTransparency(0x9746FF, least[i] + drawn[i] % spread[i])) << i;

  coin->GetModel()->SetRenderEffect(1);
  // An unchanged generator state proves that the hidden glow draws no numbers at all, which
  // comparing particles alone would not show.
  const unsigned state = random_state::value;
  const unsigned first = ParticleColor(glow->Particles(), 0);
  glow->Update(0.02f);
  EXPECT_EQ(random_state::value, state);
  EXPECT_EQ(ParticleColor(glow->Particles(), 0), first);

  // The render effect has to go first. With it on, the last update would have nothing to draw
  // anyway and would not try the unbound particles.
  coin->GetModel()->SetRenderEffect(0);
  coin->GetModel()->Load("Models/Objects/Life.m3d");
  EXPECT_FALSE(glow->Particles().IsAttached());
  glow->Update(0.02f);
}

} // namespace

// A glow system smaller than its glow (model data) takes the particles that
// fit and reports the first one past it once; the flicker draws the two
// outer transparencies only when all four fit.
TEST_F(EmbeddedFXObjects, GlowInASmallSystemPlacesWhatFits) {
  // For each model: the system's size, how many particles end up placed, how many random numbers
  // one update draws, and whether a warning is due. The coin with three places only two and draws
  // twice, without a warning. The other two place one, yet still draw for the particles that do
  // not fit.
  struct Case {
    const char* model;
    int particles, placed, draws;
    bool warns;
  };
  const Case cases[] = {{"Models/Objects/Coin1.m3d", 3, 2, 2, false},
                        {"Models/Objects/BCoin2.m3d", 1, 1, 2, true},
                        {"Models/Objects/Life.m3d", 1, 1, 3, true}};
  for (const Case& c : cases) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the model below is loaded. Each case overwrites the one before.
    std::ofstream("Models/Objects/model_particles.ini")
        << "[FXEmbeddedGlow]\nParticles = " << c.particles
        << "\nBirthRate = 0\nMultiSprite = yes\nTexture = bmp/FXSprites.alpha.tga\n";
    Obj* item = Object("Item", c.model);
    item->SetFX("");
    auto* glow = As<EmbeddedFXGlow>(item->GetEmbeddedFX());
    ASSERT_NE(glow, nullptr) << c.model << log.All();
    ASSERT_EQ(glow->Particles().Count(), c.particles) << c.model;
    SeedRandom(5);
    for (int i = 0; i < c.draws; ++i) Random15();
    // This is the state after exactly the expected number of draws. Seeding again and updating
    // once must arrive at the same state, so it is compared before the second update draws more.
    const unsigned drawn = random_state::value;
    SeedRandom(5);
    // The log keeps growing over the cases, so its length is noted here and only what this case
    // adds is searched.
    const size_t logged = log.All().size();
    glow->Update(0.02f);
    EXPECT_EQ(random_state::value, drawn) << c.model;
    // The second update misses the same particles again and must not repeat the warning.
    glow->Update(0.02f);
    for (int i = 0; i < c.particles; ++i)
      EXPECT_EQ(glow->Particles().GetParticle(i, nullptr, nullptr, nullptr, nullptr, nullptr), i < c.placed)
          << c.model << " " << i;
    const std::string warned = log.All().substr(logged);
    const size_t past = warned.find("lies past its system");
    EXPECT_EQ(past != std::string::npos, c.warns) << c.model << warned;
    if (past != std::string::npos) EXPECT_EQ(warned.find("lies past its system", past + 1), std::string::npos);
  }
}
