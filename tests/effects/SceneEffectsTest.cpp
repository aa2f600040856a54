// The cut-scene effects: their starter, the decontamination lightning, the
// capsule's arrival, the temple vapour, the fight, the overload of the
// controller network, the last ride and the entry into the matrix.
#include "character/KindFixture.h"
#include "effects/EffectFixture.h"
#include "game/entities/EmbeddedFX/EmbeddedFXCapsule.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMoto.h"
#include "game/entities/Obj.h"
#include "game/entities/WithLife.h"
#include "game/world/FX/Scenes/SceneBeatPickus.h"
#include "game/world/FX/Scenes/SceneBillArrivesA.h"
#include "game/world/FX/Scenes/SceneDecontamination.h"
#include "game/world/FX/Scenes/SceneEnterMatrix.h"
#include "game/world/FX/Scenes/SceneFX.h"
#include "game/world/FX/Scenes/SceneHumanCD.h"
#include "game/world/FX/Scenes/SceneTheEndB.h"
#include "game/world/FX/Scenes/SceneYakuzzi.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// These paths are the keys of the pools: Pool, Drive and GetObjPool are given the same string, so
// a scene's effect is looked for under exactly the path written here.
constexpr const char* kDecon = "Models/GFX/Scenes/Decontamination.M3D";
constexpr const char* kArrival = "Models/GFX/Scenes/BillArrives_A.M3D";
constexpr const char* kTemple = "Models/GFX/Scenes/Yakuzzi.M3D";
constexpr const char* kFight = "Models/GFX/Scenes/BeatPickus.M3D";
constexpr const char* kHumanCD = "Models/GFX/Scenes/HumanCD.M3D";
constexpr const char* kMatrix = "Models/GFX/Scenes/EnterMatrix.M3D";
constexpr const char* kTheEnd = "Models/GFX/Scenes/TheEndB.M3D";

// Shared steps for the scene tests. Start makes the actor and starts the scene on it; an entity
// that the scene writes to, such as one built by Carrier, is made before that. FrameTo then jumps
// to the moment under test, so no test has to play a scene through from its beginning.
class SceneFXTest : public EffectTest {
protected:
  // The life-bearing entity that plays the scene.
  WithLife* Actor(const char* name = "Actor") {
    // The cast is unchecked and relies on the class name "WithLife" in the same call; the two must
    // be changed together.
    auto* e = static_cast<WithLife*>(g_World->CreateEntity(name, 10, 0, 20, "WithLife"));
    e->SetModel("Models/Misc/Crate.M3D", 1, 1, 1, 0);
    return e;
  }
  // Starts the scene on a new actor and answers the effect of its pool.
  template <class T>
  T* Start(const char* model, unsigned type, const char* name) {
    // The pool is fetched first and its first active object is taken as the new scene's. That
    // holds only while nothing else in the pool is active, so each test calls Start at most once
    // per model.
    ObjPool* pool = Pool(model, type);
    Drive(model);
    SetSceneFX(Actor(), name);
    PoolObject* o = pool->FirstActive();
    // Null means that no object became active or that its effect is of another type than T.
    // Callers must assert on the result before using it.
    return o ? dynamic_cast<T*>(o->effect) : nullptr;
  }
  // An object named `entity` on a model "Models/Objects/<model>/<model>.M3D"
  // of dummies, each carrying a 16-particle system, given the object
  // factory's effect for that model name.
  Obj* Carrier(const char* entity, const std::string& model, const std::vector<std::string>& dummies) {
    const std::string folder = "Models/Objects/" + model;
    std::filesystem::create_directories(folder);
    m3d::FileSpec file;
    for (const std::string& dummy : dummies) {
      m3d::NodeSpec node;
      node.name = dummy;
      // The type must match the section name in the ini text written below, which gives the system
      // its 16 particles.
      node.userProps = {"[Particles]", "Type = CarriedFlame"};
      file.nodes.push_back(m3d::Node(node));
    }
    // Both files have to be on disk before SetModel is given the path, and SetFX comes after
    // SetModel because the effect is chosen by the model name.
    WriteWholeFile(folder + "/" + model + ".M3D", m3d::File(file));
    WriteWholeFile(folder + "/model_particles.ini", "[CarriedFlame]\nParticles = 16\nBirthRate = 10\nLifeTime = 0.2\n");
    auto* o = static_cast<Obj*>(g_World->CreateEntity(entity, 0, 0, 20, "Obj"));
    o->SetModel((folder + "/" + model + ".M3D").c_str(), 1, 1, 1, 0);
    o->SetFX("");
    return o;
  }
  // A frame that brings the effect's clock exactly to `to` from `from`
  // (the difference of two nearby floats is exact).
  template <class T>
  void FrameTo(T* fx, float from, float to) {
    // Both values are set so that the frame covers just the stretch from `from` to `to`. With an
    // old `previous`, marks passed long before could count as crossed in this frame. The clock may
    // also be moved backwards this way.
    fx->clock = fx->previous = from;
    Frame(to - from);
  }
};

TEST_F(SceneFXTest, NamesStartTheirScenesOnlyInTheirExactCase) {
  ObjPool* pool = Pool(kDecon, 100);
  // Wrong case in the whole name, wrong case in the extension, a missing extension and an empty
  // name must each leave the pool without an active object.
  for (const char* wrong : {"billarrives_c.m3d", "BillArrives_C.M3D", "BillArrives_C", ""})
    SetSceneFX(Actor(), wrong);
  EXPECT_EQ(ActiveCount(pool), 0);

  // This actor gets a name of its own because the last check finds it by name, and "Actor" has
  // been used four times above.
  SetSceneFX(Actor("Chamber"), "BillArrives_C.m3d");
  ASSERT_EQ(ActiveCount(pool), 1);
  PoolObject* o = pool->FirstActive();
  EXPECT_FLOAT_EQ(o->life, 20);
  auto* fx = dynamic_cast<cFXSceneDecontamination*>(o->effect);
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->started);
  // The target's name is the scene's name without its extension, followed by "Human". The action's
  // spelling is part of the contract too: the target test below declares its action with the same
  // letters.
  EXPECT_STREQ(fx->targetName, "BillArrives_CHuman");
  EXPECT_STREQ(fx->actionName, "Descontamination");
  EXPECT_FLOAT_EQ(fx->range, 80);
  EXPECT_EQ(fx->scene.Get(), g_World->FindEntity("Chamber"));
}

TEST_F(SceneFXTest, OnlyTheExactRangeOf80ChoosesTheNarrowWindow) {
  cFXSceneDecontamination fx;
  const struct {
    float range, time;
    // At range 80 the window opens at 4.0 s inclusive and is closed by 7.2 s. Range 80.5 already
    // gets the wide window, which takes in 3.8 s and 8.0 s, so the choice is a test for equality
    // and not a threshold. The rows for 145 lie just outside the wide window on either side.
    bool starts;
  } kCases[] = {{80, 3.9f, false}, {80, 4.0f, true}, {80, 7.1f, true},   {80, 7.2f, false},
                {80.5f, 3.8f, true}, {80.5f, 8.0f, true}, {145, 3.79f, false}, {145, 8.01f, false}};
  for (const auto& c : kCases) {
    fx.SetRange(c.range);
    float from, to;
    fx.Window(&from, &to);
    EXPECT_EQ(FXInRange(c.time, from, to, nullptr), c.starts) << c.range << " at " << c.time;
  }
}

// A target that plays its action: the chamber's update starts bolts only
// while the action's time lies in the window (range 80: from 4.0 s, so not
// at 3.9 s).
class DecontaminationTargetTest : public KindTest {};

TEST_F(DecontaminationTargetTest, BoltsStartThroughTheUpdateFromTheWindowsFirstSecond) {
  // The walker needs both the name that the starter derives from the scene's name and a class that
  // knows the action, or the effect finds no target time to compare with its window.
  Class("Human", {"Relax*", "Descontamination=Stand*"});
  WalkChar* human = Walker("BillArrives_CHuman", "Human");
  ObjPool* pool = Pool(kDecon, 100);
  Drive(kDecon);
  auto* chamber = static_cast<WithLife*>(g_World->CreateEntity("Chamber", 10, 0, 20, "WithLife"));
  chamber->SetModel("Models/Misc/Crate.M3D", 1, 1, 1, 0);
  SetSceneFX(chamber, "BillArrives_C.m3d");
  ASSERT_NE(pool->FirstActive(), nullptr);
  auto* fx = dynamic_cast<cFXSceneDecontamination*>(pool->FirstActive()->effect);
  ASSERT_NE(fx, nullptr);
  cActCtrl* ctrl = human->GetActCtrl();
  ASSERT_TRUE(ctrl->SetAction("Descontamination", true, 1.0f));
  for (cFXSceneDecontamination::Bolt& bolt : fx->bolts) bolt.delay = 0; // no first wait
  // With every delay at zero, all bolts start in the same frame once the window is open. The
  // delays are not cleared again between the two cases, so bolts held back at 3.9 s must still be
  // due at 4.0 s.
  for (const auto& [time, starts] : {std::pair{3.9f, 0}, std::pair{4.0f, cFXSceneDecontamination::kBolts}}) {
    // The time is set on the model, and an update of zero length carries it to the channel without
    // moving it on. The frame that follows lasts only 0.001 s, so 3.9 s cannot drift into the
    // window.
    ASSERT_TRUE(human->GetModel()->SetAnimTime(0, time, nullptr));
    ctrl->Update(0);
    ASSERT_FLOAT_EQ(ctrl->GetChannel(0).time, time);
    Frame(0.001f);
    EXPECT_EQ(fx->lastStarts, starts) << time;
  }
}

TEST_F(SceneFXTest, TargetNamesAreCutSafely) {
  cFXSceneDecontamination fx;
  const std::string longName(40, 'T');
  fx.SetTarget(longName.c_str(), "Decon");
  EXPECT_EQ(std::strlen(fx.targetName), 31u);
  EXPECT_TRUE(log.Contains("longer than 31 characters"));
}

TEST_F(SceneFXTest, ALostSceneEntityEndsTheEffect) {
  auto* fx = Start<cFXSceneDecontamination>(kDecon, 100, "Decontamination.m3d");
  ASSERT_NE(fx, nullptr);
  ObjPool* pool = g_World->GetObjPool(kDecon);
  Frame(0.05f);
  EXPECT_EQ(ActiveCount(pool), 1) << "waits for its target without drawing";
  // The effect ends in two steps: the next frame sets the life to 0 while the object is still
  // active, which is why FirstActive can be read there, and a later frame gives the object back to
  // the pool.
  fx->scene.Get()->SetActive(false);
  Frame(0.02f);
  EXPECT_EQ(pool->FirstActive()->life, 0);
  Frame(0.06f);
  EXPECT_EQ(ActiveCount(pool), 0);
}

TEST_F(SceneFXTest, TheArrivalPuffsOnceAtEachMark) {
  auto* fx = Start<cFXSceneBillArrives_A>(kArrival, 102, "BillArrives_A.m3d");
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(log.Contains("no map dummy DM_Effects_BillArrives_A_02")) << "its own place stands in";
  int puffs = 0;
  FrameTo(fx, 18.08f, 18.13f);
  puffs += fx->lastPuffs;
  EXPECT_EQ(fx->lastPuffs, 1) << "a frame ending exactly at 18.13 s";
  // Six frames of 0.03 s run from 18.13 s to 18.31 s, and the fourth crosses 18.23 s. A mark that
  // counted at both the start and the end of a frame would puff again at 18.13 s and make the sum
  // 3.
  for (int i = 0; i < 6; ++i) {
    Frame(0.03f);
    puffs += fx->lastPuffs;
  }
  EXPECT_EQ(puffs, 2) << "18.13 s and 18.23 s, each once";
}

TEST_F(SceneFXTest, TheTempleSteamsFromTheFirstUpdate) {
  ObjPool* pool = Pool(kTemple, 103);
  // Start is not used because it calls Drive. Here neither Drive nor Frame runs, so the burst can
  // come only from SetSceneFX itself.
  SetSceneFX(Actor(), "Yakuzzi.m3d");
  ASSERT_EQ(ActiveCount(pool), 1);
  auto* fx = dynamic_cast<cFXSceneYakuzzi*>(pool->FirstActive()->effect);
  ASSERT_NE(fx, nullptr);
  EXPECT_FLOAT_EQ(pool->FirstActive()->life, 42);
  EXPECT_EQ(fx->lastBursts, 1) << "the starter's own update bursts";
}

TEST_F(SceneFXTest, TheFightRaisesDustEmbersAndSparksInTheirWindows) {
  auto* fx = Start<cFXSceneBeatPickus>(kFight, 104, "Beating.m3d");
  ASSERT_NE(fx, nullptr);
  const struct {
    float at;
    int dust, embers, sparks, flashes;
  } kCases[] = {{13.2f, 1, 0, 0, 0}, {20.0f, 1, 1, 1, 0}, {33.5f, 1, 0, 0, 0}, {35.0f, 0, 0, 0, 0},
                {40.0f, 0, 0, 0, 1}};
  for (const auto& c : kCases) {
    // The three clocks count up and the flash countdown runs down, so these values make everything
    // due at once. Only the time windows then decide what appears.
    fx->dustClock = fx->emberClock = fx->sparkClock = 1;
    fx->flashCountdown = 0;
    FrameTo(fx, c.at - 0.04f, c.at);
    EXPECT_EQ(fx->lastDust, c.dust) << c.at;
    EXPECT_EQ(fx->lastEmbers, c.embers) << c.at;
    EXPECT_EQ(fx->lastSparks, c.sparks) << c.at;
    EXPECT_EQ(fx->lastFlashes, c.flashes) << c.at;
  }
  // A dust window still waiting holds back embers and sparks, however due.
  fx->dustClock = 0;
  // The step is only 0.01 s, so the dust clock rises from 0 to 0.01 at most and its next puff is
  // not yet due, although 20 s lies in all three windows.
  fx->emberClock = fx->sparkClock = 1;
  FrameTo(fx, 19.99f, 20.0f);
  EXPECT_EQ(fx->lastDust + fx->lastEmbers + fx->lastSparks, 0);
}

TEST_F(SceneFXTest, TheOverloadWalksTheSelectedController) {
  const struct {
    float t, factor;
    // The expected factor follows 1 + 2(2 - f)f², with f the third of a second past 21 s: about
    // 1.370. At f = 1 the same formula gives 3, the value in the row for 30 s.
    int selected;
  } kCases[] = {{17.0f, 1, -2}, {21.333334f, 1 + 2 * (2 - 0.33333f) * 0.33333f * 0.33333f, 5}, {30.0f, 3, 2},
                {37.0f, 6, 2}};
  for (const auto& c : kCases) {
    float factor = -1;
    int selected = 2;
    cFXSceneHumanCD::Overload(c.t, &factor, &selected);
    EXPECT_NEAR(factor, c.factor, 1e-3f) << c.t;
    EXPECT_EQ(selected, c.selected) << c.t;
  }
  // Without the network's main element the scene is refused.
  ObjPool* pool = Pool(kHumanCD, 105);
  Drive(kHumanCD);
  SetSceneFX(Actor(), "HumanCD.m3d");
  EXPECT_TRUE(log.Contains("no main mental controller element"));
  // A refused scene still holds its pool object; the effect ends itself in the next frame by
  // setting the life to 0.
  ASSERT_EQ(ActiveCount(pool), 1);
  Frame(0.05f);
  EXPECT_EQ(pool->FirstActive()->life, 0) << "nothing to dress: it ends";
}

TEST_F(SceneFXTest, TheLastRideFlaresAtItsEngine) {
  const struct {
    float t;
    bool on;
    float intensity;
  } kCases[] = {{22.9f, false, 0}, {23.0f, true, 0}, {23.2f, true, 0.5f}, {25.0f, true, 0.0002f}, {25.1f, false, 0}};
  for (const auto& c : kCases) {
    float intensity = -1;
    EXPECT_EQ(cFXSceneTheEndB::FlareIntensity(c.t, &intensity), c.on) << c.t;
    // The intensity is compared only while the flare is on; for the other rows nothing is promised
    // about the output.
    if (c.on) {
      EXPECT_NEAR(intensity, c.intensity, 1e-3f) << c.t;
    }
  }
  float power = -1, second = -1;
  EXPECT_FALSE(cFXSceneTheEndB::Engine(13, &power, &second)) << "11 s to 15 s: the engine keeps its power";
  EXPECT_FALSE(cFXSceneTheEndB::Engine(17, &power, &second));
  ASSERT_TRUE(cFXSceneTheEndB::Engine(24, &power, &second));
  EXPECT_FLOAT_EQ(power, 1);
  EXPECT_NEAR(second, 0.1f, 1e-5f);
}

TEST_F(SceneFXTest, TheMatrixSwitchesPhasesAfterTwentySeconds) {
  auto* fx = Start<cFXSceneEnterMatrix>(kMatrix, 106, "EnterMatrix.m3d");
  ASSERT_NE(fx, nullptr);
  // Starting at 15 s gives the bolts about five seconds of ordinary frames, so that some can be
  // alive when the phase ends.
  fx->clock = fx->previous = 15;
  while (fx->clock < 19.9f) Frame(0.05f);
  // The frame lands exactly on 20.0 s, which must not switch yet; the 0.02 s frame after it is the
  // first one beyond the limit.
  FrameTo(fx, 19.95f, 20.0f);
  for (const cFXSceneEnterMatrix::Bolt& b : fx->bolts)
    if (b.life > 0) {
      EXPECT_LT(b.width, 20) << "20 s belongs to the first phase";
    }
  Frame(0.02f);
  for (const cFXSceneEnterMatrix::Bolt& b : fx->bolts) {
    EXPECT_EQ(b.life, -1) << "all bolts reset in the first frame after 20 s";
    // A reset bolt waits at least 0.4 s, and one frame's 0.02 s is allowed for because the same
    // frame may already have counted it down.
    EXPECT_GE(b.delay, 0.4f - 0.02f);
  }
  int single = 0;
  for (int i = 0; i < 400; ++i) {
    const int before = fx->lastQuad;
    Frame(0.02f);
    // Frames with several starts are skipped because lastQuad keeps only the last of them: going
    // from quad 3 to 5 and back to 3 would look like a repeat. The count after the loop makes sure
    // that enough frames were really compared.
    if (fx->lastStarts != 1) continue;
    ++single;
    EXPECT_NE(fx->lastQuad, before) << "no quad twice in a row";
  }
  EXPECT_GT(single, 5);
}

TEST_F(SceneFXTest, TheArrivalWritesTheCapsuleMotorsUntilItStopsThem) {
  // The scene finds its capsule by name, the scene's name followed by "Capsule". The three dummies
  // become the motors, each with 16 particles: just enough for the core and the 15 flames.
  Obj* capsule = Carrier("BillArrives_ACapsule", "Capsule",
                         {"DS_CapsulaBill_Motor_01", "DS_CapsulaBill_Motor_02", "DS_CapsulaBill_Motor_03"});
  auto* motors = dynamic_cast<EmbeddedFXCapsule*>(capsule->GetEmbeddedFX());
  ASSERT_NE(motors, nullptr) << log.All();
  auto* fx = Start<cFXSceneBillArrives_A>(kArrival, 102, "BillArrives_A.m3d");
  ASSERT_NE(fx, nullptr);
  // Each motor: a core in slot 0 and a ring of flames in 1..15, a quarter
  // larger from 10.7 s on.
  const struct {
    float at, k;
  } kCases[] = {{0.5f, 1}, {5.0f, 1}, {11.0f, 1.25f}};
  for (const auto& c : kCases) {
    FrameTo(fx, c.at - 0.02f, c.at);
    for (int m = 0; m < EmbeddedFXCapsule::kMotors; ++m) {
      CEngParticles* p = motors->MotorParticles(m);
      float size = 0;
      unsigned color = 0;
      ASSERT_TRUE(p->GetParticle(0, nullptr, nullptr, nullptr, &color, &size)) << c.at << " motor " << m;
      // The core's size varies within a band, 170 to 190 at first and 212.5 to 237.5 from 10.7 s,
      // while the flames have one fixed size, 50 and then 62.5. The top byte of the colours is
      // left out of the comparison.
      EXPECT_GE(size, 170 * c.k) << c.at;
      EXPECT_LE(size, 190 * c.k) << c.at;
      EXPECT_EQ(color & 0xFFFFFF, 0xFF460Au);
      for (int i = 1; i <= 15; ++i) {
        ASSERT_TRUE(p->GetParticle(i, nullptr, nullptr, nullptr, &color, &size)) << c.at << " slot " << i;
        EXPECT_FLOAT_EQ(size, 50 * c.k) << c.at << " slot " << i;
        EXPECT_EQ(color & 0xFFFFFF, 0xFF2805u);
      }
    }
  }
  FrameTo(fx, 12.38f, 12.4f);
  Frame(0.05f);
  for (int m = 0; m < EmbeddedFXCapsule::kMotors; ++m) {
    CEngParticles* p = motors->MotorParticles(m);
    // The ini file gives a birth rate of 10, so a 0 here was written after loading.
    EXPECT_EQ(p->BirthRate, 0) << "motor " << m;
    EXPECT_TRUE(p->GetParticle(0, nullptr, nullptr, nullptr, nullptr, nullptr)) << "the core is left as it was";
    for (int i = 1; i <= 15; ++i)
      EXPECT_FALSE(p->GetParticle(i, nullptr, nullptr, nullptr, nullptr, nullptr)) << "motor " << m << " slot " << i;
  }
}

TEST_F(SceneFXTest, TheLastRideRunsTheMotorbikeEngineInItsWindows) {
  std::vector<std::string> dummies;
  // The numbers start at 1 and run on from the engines to the lower engines without a gap. The
  // fixed "0" gives two-digit names only up to 9.
  for (int i = 1; i <= EmbeddedFXMoto::kEngines + EmbeddedFXMoto::kLowerEngines; ++i)
    dummies.push_back("DF_MotorTrust_0" + std::to_string(i));
  for (int i = 1; i <= EmbeddedFXMoto::kTubes; ++i) dummies.push_back("DF_EscapeTube_0" + std::to_string(i));
  Obj* bike = Carrier("TheEndBMoto", "Moto", dummies);
  auto* engine = dynamic_cast<EmbeddedFXMoto*>(bike->GetEmbeddedFX());
  ASSERT_NE(engine, nullptr) << log.All();
  auto* fx = Start<cFXSceneTheEndB>(kTheEnd, 107, "TheEndB.m3d");
  ASSERT_NE(fx, nullptr);
  // This check has to come before the cases below, which switch the engine on: at 13 s the scene
  // sets nothing, so the engine is still off only because nothing has started it.
  FrameTo(fx, 12.98f, 13.0f);
  EXPECT_FALSE(engine->IsEngineOn()) << "11 s to 15 s leave the engine as it is";
  // The first engine's nearest flame, read through a handle of the test's
  // own, grows with the power the scene sets.
  CEngParticles flames;
  ASSERT_TRUE(flames.Attach(bike->GetModel(), bike->GetModel()->FindNode("DF_MotorTrust_01")));
  const struct {
    float at, power;
  } kCases[] = {{4.0f, 0.25f}, {24.0f, 1.0f}};
  for (const auto& c : kCases) {
    FrameTo(fx, c.at - 0.02f, c.at);
    ASSERT_TRUE(engine->IsEngineOn()) << c.at;
    // The scene's frame only sets the power; the engine's own update then writes it into the
    // flames, so the size is read after both.
    engine->Update(0.01f);
    float size = 0;
    ASSERT_TRUE(flames.GetParticle(0, nullptr, nullptr, nullptr, nullptr, &size)) << c.at;
    // Power 0.25 gives a scale of 0.71875 and sizes from about 251.6 to 265.9; power 1 gives 1.15
    // and sizes from 402.5 to 425.5. The bands do not overlap, so a power that never changed would
    // fail.
    const float s = (c.power + 1) * 0.5f * 1.15f;
    EXPECT_GE(size, 350 * s) << c.at;
    EXPECT_LE(size, 370 * s) << c.at;
  }
}

TEST_F(SceneFXTest, ACarrierWithoutItsEffectIsLoggedOnceAndTheSceneGoesOn) {
  const struct {
    const char *model, *scene, *actor, *carrier, *error;
    unsigned type;
  } kCases[] = {
      {kArrival, "BillArrives_A.m3d", "Arrival", "BillArrives_ACapsule", "BillArrives_ACapsule carries no capsule effect",
       102},
      {kTheEnd, "TheEndB.m3d", "LastRide", "TheEndBMoto", "TheEndBMoto carries no motorbike effect", 107}};
  for (const auto& c : kCases) {
    // The entity has the name that the scene looks for, but it is a plain crate that never gets an
    // effect through SetFX, so the search succeeds and the effect is what is lacking.
    auto* plain = static_cast<Obj*>(g_World->CreateEntity(c.carrier, 0, 0, 20, "Obj"));
    plain->SetModel("Models/Misc/Crate.M3D", 1, 1, 1, 0);
    ObjPool* pool = Pool(c.model, c.type);
    Drive(c.model);
    SetSceneFX(Actor(c.actor), c.scene);
    ASSERT_EQ(ActiveCount(pool), 1) << c.scene;
    // Fifty frames of 0.1 s play five seconds, through times at which both scenes write to their
    // carriers, so an error raised on every attempt would be counted many times.
    for (int i = 0; i < 50; ++i) Frame(0.1f);
    int errors = 0;
    for (const LogCapture::Line& line : LogCapture::Lines()) errors += line.text.find(c.error) != std::string::npos;
    EXPECT_EQ(errors, 1) << c.scene;
    ASSERT_EQ(ActiveCount(pool), 1) << c.scene;
    // A missing carrier effect costs the scene only that part; unlike the controller scene without
    // its main element, it must not end.
    EXPECT_GT(pool->FirstActive()->life, 0) << c.scene;
  }
}

} // namespace
