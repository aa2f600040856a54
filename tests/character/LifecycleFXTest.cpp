/*
 * Steps the pooled character effects through time and checks what they leave on walkers,
 * particles, clocks and sound channels. Apart from the band sweep, which is a plain function, each
 * test gets its pool through Effects, starts an effect by a direct call, a script command or
 * SetFX, and can find the running effect again with Fx. Time advances by the step handed to Frame,
 * so an expected value follows from frames times step. Pool objects are used again, so a test runs
 * its pool empty between cases unless it wants a second start on a live object.
 */
#include "character/KindFixture.h"

#include "game/engine3d/model/Modelo.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "support/SilentSound.h"
#include "game/world/FX/Chars/BandSweep.h"
#include "game/world/FX/Chars/CharFXDispatch.h"
#include "game/world/FX/Chars/CharacterConversion.h"
#include "game/world/FX/Chars/CharacterConversor.h"
#include "game/world/FX/Chars/CharacterDeath.h"
#include "game/world/FX/Chars/CharacterSputnik.h"
#include "game/world/FX/Chars/CharacterTeleport.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Chars/FunctionarySpecialAction.h"
#include "game/world/FX/Chars/MaintenanceWork.h"
#include "game/world/FX/Chars/MoneyTransfer.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Keeps the looping channels opened and stopped.
class LoopSound : public SilentSound {
public:
  // The handle is fixed at 7 so that a test can recognise this channel both in the effect's own
  // field and in the list of stopped ones. The looped flag belongs to the latest call; a null
  // handle is skipped.
  bool PlayParams(const char*, const SoundParams& params, int32_t* handle) override {
    looped = params.loop;
    if (handle) *handle = 7;
    return true;
  }
  void StopChannel(int32_t handle) override { stopped.push_back(handle); }
  bool looped = false;
  // Handles in the order they were stopped, repeats included, so a comparison with {7} also shows
  // that the channel was stopped just once.
  std::vector<int32_t> stopped;
};

// The lifecycle effects on walkers of the sample's sputnik walker, in view of
// the player's eye 600 units in front of them.
class LifecycleFXTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    // A failed ASSERT in the base SetUp leaves that function but not this one, so the world must
    // not be touched before this check.
    if (HasFatalFailure()) return;
    Class("Human", {"Relax*", "Work*", "Run*=Run"}, "Lifecycle/SputnikWalker.M3D");
    Class("Robot", {"Relax*", "Work*"}, "Lifecycle/Maintenance.M3D");
    g_World->SetPlayerCamPos(0, Vector3{0, 95, 600});
  }
  void TearDown() override {
    // The reset comes before the base teardown because seen_ holds raw pointers to models this
    // fixture does not own. A model marked in several frames is listed several times; resetting it
    // again changes nothing.
    for (CEngModel* m : seen_) m->Model->visibility = MODEL_NOT_VISIBLE;
    KindTest::TearDown();
  }
  // A pool of the class's type, driven by Frame.
  ObjPool* Effects(const char* model, unsigned type) {
    Drive(model);
    return Pool(model, type);
  }
  // Looks at the first active object alone, so it suits pools with one running effect. Null means
  // either an empty pool or an effect of another type.
  template <class T>
  static T* Fx(ObjPool* pool) {
    return pool->FirstActive() ? dynamic_cast<T*>(pool->FirstActive()->effect) : nullptr;
  }
  // Counts the model as seen in the last drawn frame (nothing is drawn here).
  void Seen(CEngModel* m) {
    m->Model->visibility = 1;
    seen_.push_back(m);
  }
  // Starts from -1, which lies outside the range of 0 (whole) to 1 (gone), so a parameter that was
  // not written cannot pass for a real dissolve.
  static float Dissolve(WalkChar* w) {
    float m = -1;
    w->GetModel()->GetRenderEffectParam(0, &m);
    return m;
  }
  // The class "WithLife" matters: the teleport refuses a pad without life, as the crate case below
  // shows. A missing model is reported with its path but does not stop the test, because a fatal
  // assertion cannot be used in a function that returns a value.
  Obj* Thing(const char* name, const char* model, float z = 0) {
    auto* o = static_cast<Obj*>(g_World->CreateEntity(name, 0, 0, z, "WithLife"));
    o->SetModel(model, 1, 1, 1, 1);
    EXPECT_TRUE(o->GetModel()->HasModel()) << model;
    return o;
  }
  std::vector<CEngModel*> seen_;
};

// At 1/60 s, 24 frames make 0.4 s and give 8 coins, one per 0.05 s. With steps of 0.1 s the same
// 0.4 s would be due 8 coins too, but one coin a frame leaves 4. The last case runs 0.8 s against
// a life of 0.65 s and expects none: the flow stops before the end, and here that leaves no time
// for a coin.
TEST_F(LifecycleFXTest, CoinsFlowAtMostOneAFrameAndStopBeforeTheEnd) {
  ObjPool* pool = Effects(gvFXMoneyTransferFile.Str(), 83);
  WalkChar* giver = Walker("Giver", "Human", -200);
  WalkChar* taker = Walker("Taker", "Human", 200);
  const struct {
    float life, dt;
    int frames, coins;
  } cases[] = {{2.0f, 1 / 60.0f, 24, 8}, {2.0f, 0.1f, 4, 4}, {0.65f, 0.04f, 20, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    // Seeding anew keeps a case independent of how many random numbers the earlier cases used up.
    SeedRandom(7);
    StartMoneyTransfer(giver, taker, c.life);
    auto* fx = Fx<cFXMoneyTransfer>(pool);
    ASSERT_NE(fx, nullptr);
    // Coins of the object's previous use may still fly.
    int coins = 0, count = fx->particles.GetActiveCount();
    for (int i = 0; i < c.frames; ++i) {
      Frame(c.dt);
      coins += fx->particles.GetActiveCount() > count;
      count = fx->particles.GetActiveCount();
    }
    EXPECT_EQ(coins, c.coins);
    while (pool->FirstActive()) Frame(0.05f);
  }
  Obj* crate = static_cast<Obj*>(g_World->CreateEntity("Crate", 0, 0, 0, "Obj"));
  StartMoneyTransfer(crate, taker, 2.0f);
  EXPECT_TRUE(log.Contains("must both be entities with life"));
  // A refused transfer still leaves an active object in the pool, so its effect can be read here.
  // The count may fall as coins of the earlier cases end, hence a check for no more than before
  // instead of equality.
  auto* refused = Fx<cFXMoneyTransfer>(pool);
  const int before = refused->particles.GetActiveCount();
  Frame(0.1f);
  EXPECT_LE(refused->particles.GetActiveCount(), before) << "no coin from a crate";
}

// Frame n stands at n/12 s. The expected values lie on a straight ramp from 1/6 s to 1 s: frame 7
// is at 0.583 s, and (0.583 - 0.167) / 0.833 gives 0.5. Frame 13, at 1.083 s, is still within the
// life of 1.1 s and shows the value holding at 1.
TEST_F(LifecycleFXTest, TeleportUpDissolvesAndKeepsTheBodyGone) {
  ObjPool* pool = Effects(gvFXCharacterTeleportFile.Str(), 64);
  WalkChar* w = Walker("Beamed", "Human");
  Thing("Pad", "Models/Misc/Lifecycle/TeleportPad.M3D");
  ASSERT_TRUE(FXCharacterTeleport("Beamed", "Pad", cFXCharacterTeleport::kUp));
  EXPECT_FLOAT_EQ(pool->FirstActive()->life, 1.1f);
  auto* fx = Fx<cFXCharacterTeleport>(pool);
  ASSERT_NE(fx, nullptr);
  const float step = 1 / 12.0f;
  const struct {
    int frame;
    float dissolve;
  } expected[] = {{1, 0}, {2, 0}, {7, 0.5f}, {12, 1}, {13, 1}};
  int frame = 0;
  for (const auto& e : expected) {
    // The frame counter runs on from one entry to the next, so the table must stay in rising order
    // of frames.
    while (frame < e.frame) {
      Frame(step);
      ++frame;
    }
    EXPECT_NEAR(Dissolve(w), e.dissolve, 1e-4f) << "at " << fx->elapsed << " s";
  }
  while (pool->FirstActive()) Frame(0.05f);
  EXPECT_EQ(w->GetModel()->GetRenderEffect(), kRenderDissolve) << "an up teleport leaves the body dissolved";
  EXPECT_FLOAT_EQ(Dissolve(w), 1);
}

// Ten frames of 0.05 s bring the first walker to a value strictly between 0 and 1. The second
// start takes over the same pool object while it is running, so nothing drives the first body any
// more and its dissolve must still equal the value read before the restart.
TEST_F(LifecycleFXTest, TeleportDownEndsWithTheBodyWholeAndARestartKeepsTheFirstHalfway) {
  ObjPool* pool = Effects(gvFXCharacterTeleportFile.Str(), 64);
  WalkChar* first = Walker("First", "Human");
  WalkChar* second = Walker("Second", "Human", 300);
  Thing("Pad", "Models/Misc/Lifecycle/TeleportPad.M3D");
  ASSERT_TRUE(FXCharacterTeleport("First", "Pad", cFXCharacterTeleport::kDown));
  for (int i = 0; i < 10; ++i) Frame(0.05f);
  const float halfway = Dissolve(first);
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 1);
  PoolObject* object = pool->FirstActive();
  ASSERT_TRUE(FXCharacterTeleport("Second", "Pad", cFXCharacterTeleport::kDown));
  EXPECT_EQ(pool->FirstActive(), object) << "one object serves the pool";
  EXPECT_FLOAT_EQ(Fx<cFXCharacterTeleport>(pool)->elapsed, 0) << "started over";
  while (pool->FirstActive()) Frame(0.05f);
  EXPECT_EQ(second->GetModel()->GetRenderEffect(), 0) << "a down teleport ends with the body whole";
  EXPECT_FLOAT_EQ(Dissolve(first), halfway) << "kept: the first character stays where the restart left it";
}

// Each case builds its command afresh and must leave the pool empty. The accepted call at the end
// uses the same walker and pad, which shows that the refusals come from what a case changes and
// not from the setup.
TEST_F(LifecycleFXTest, TeleportCommandRefusesWhatItCannotBeam) {
  ObjPool* pool = Effects(gvFXCharacterTeleportFile.Str(), 64);
  Walker("Beamed", "Human");
  Thing("Pad", "Models/Misc/Lifecycle/TeleportPad.M3D");
  g_World->CreateEntity("Crate", 0, 0, 0, "Obj");
  const std::string longName(128, 'x');
  struct Case {
    const char* why;
    std::vector<std::string> names;
    int direction; // -1: none in the stream
  } cases[] = {
      {"no character", {"Nobody", "Pad"}, 1},   {"no walker", {"Pad", "Pad"}, 1},
      {"no pad", {"Beamed", "Nobody"}, 1},      {"pad without life", {"Beamed", "Crate"}, 2},
      {"long name", {longName, "Pad"}, 1},      {"short stream", {"Beamed", "Pad"}, -1},
      {"one name", {"Beamed"}, -1},             {"direction 3", {"Beamed", "Pad"}, 3},
      {"direction 0", {"Beamed", "Pad"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    cPy_Function f;
    ASSERT_TRUE(f.SetFunc("!FXCharacterTeleport"));
    for (const std::string& n : c.names) f.AddParamString(n.c_str());
    // A negative direction adds no integer, so the stream ends after the names. Zero is added, and
    // must be refused as a value instead of being taken for a missing one.
    if (c.direction >= 0) f.AddParamInt(c.direction);
    f.Execute();
    EXPECT_EQ(ActiveCount(pool), 0);
  }
  EXPECT_TRUE(log.Contains("gives a direction other than 1 (up) or 2 (down)"));
  EXPECT_TRUE(log.Contains("FXCharacterTeleport: the parameters end before the direction"));
  cPy_Function ok;
  ASSERT_TRUE(ok.SetFunc("!FXCharacterTeleport"));
  ok.AddParamString("Beamed");
  ok.AddParamString("Pad");
  ok.AddParamInt(2);
  ok.Execute();
  EXPECT_EQ(ActiveCount(pool), 1);
}

// Up to the third figure of a sweep the body counts as thin and 8 to 15 extras join its lit
// vertices: with 7 in the teleport's band, 15 to 22 are lit, with 8 just those 8. An empty band
// gets no extras. The second figure caps the lights, so 40 vertices in the band light 25.
TEST_F(LifecycleFXTest, BandLightsItsVerticesAndScattersExtrasOnAThinBody) {
  const BandSweep teleport{20, 25, 7}, conversor{15, 49, 15};
  const struct {
    BandSweep band;
    int inBand, least, most;
  } cases[] = {{teleport, 0, 0, 0},   {teleport, 1, 1 + 8, 1 + 15}, {teleport, 7, 7 + 8, 7 + 15},
               {teleport, 8, 8, 8},   {teleport, 40, 25, 25},       {conversor, 15, 15 + 8, 15 + 15},
               {conversor, 60, 49, 49}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inBand);
    std::vector<Vector3> vertices;
    for (int i = 0; i < 96; ++i) vertices.push_back(Vector3{0, i < c.inBand ? 100.0f : 500.0f, 0});
    int lit = 0;
    const int counted =
        SweepBand(c.band, vertices.data(), 96, Vector3{0, 0, 0}, 100, 40, [&](const Vector3&) { ++lit; });
    // The returned count may go one above band.most although the lights stop at the cap, so it is
    // not the number of lit vertices.
    EXPECT_EQ(counted, std::min(c.inBand, c.band.most + 1));
    EXPECT_GE(lit, c.least);
    EXPECT_LE(lit, c.most);
  }
}

// The dissolve is a ramp from 0.4 s to 1.1 s. Fifteen frames of 0.05 s reach 0.75 s, and (0.75 -
// 0.4) / 0.7 is 0.5; one frame later it is 0.4 / 0.7, about 0.571.
TEST_F(LifecycleFXTest, ConversorDissolvesAndClearsDuringTheClosingAnimation) {
  ObjPool* pool = Effects(gvFXCharacterConversorFile.Str(), 62);
  WalkChar* w = Walker("Converted", "Human");
  Obj* machine = Thing("Conversor", "Models/Misc/Lifecycle/Conversor.M3D");
  // Phases 0 and 3 lie just outside the two valid ones. The call after them has a valid phase but
  // no machine, and must be refused as well.
  for (int phase : {0, 3}) StartCharacterConversor(w, machine, phase, 1.7f, 0.2f);
  StartCharacterConversor(w, nullptr, 1, 1.7f, 0.2f);
  EXPECT_EQ(ActiveCount(pool), 0);
  EXPECT_TRUE(log.Contains("phase 3 is neither 1 (swallow) nor 2 (release)"));
  StartCharacterConversor(w, machine, cFXCharacterConversor::kSwallow, 1.7f, 0.2f);
  auto* fx = Fx<cFXCharacterConversor>(pool);
  ASSERT_NE(fx, nullptr);
  for (int i : {0, 1, 2}) EXPECT_GE(fx->wallNode[i] + fx->exitNode[i] + fx->lightNode[i], 0);
  for (int i = 0; i < 15; ++i) Frame(0.05f);
  EXPECT_NEAR(Dissolve(w), 0.5f, 1e-4f);
  EXPECT_GT(fx->particles.GetActiveCount(), 0) << "the machine glows";
  CEngModel* model = machine->GetModel();
  const int open = model->LoadAnim("Models/Misc/Lifecycle/Conversor_Open.M3D");
  ASSERT_GE(open, 0);
  model->SetAnim(open, 0);
  // Sets the machine's animation to 1.7 s by hand while the effect itself is only about 0.8 s old.
  // Particles and arcs thus vanish on the machine's animation time, whereas the dissolve keeps to
  // the effect's own time.
  model->SetAnimTime(0, 1.7f, nullptr);
  Frame(0.05f);
  EXPECT_EQ(fx->particles.GetActiveCount(), 0);
  for (const CEngTrails& arc : fx->arcs) EXPECT_FALSE(arc.IsActive());
  EXPECT_NEAR(Dissolve(w), (0.8f - 0.4f) / 0.7f, 1e-3f) << "the body still follows its dissolve";
  while (pool->FirstActive()) Frame(0.05f);
  EXPECT_FALSE(w->GetModel()->IsEnabled()) << "swallowed";
}

// From 0.075 to 0.12 s in steps of 0.005 s makes ten bursts, both ends included. With frames of
// 0.1 s the window spans just two frames, so one frame has to catch up on several steps. The
// second round also needs the burst count to start from zero again.
TEST_F(LifecycleFXTest, ConversionBurstsAlikeAtAnyFrameRateAndHidesTheAttacker) {
  ObjPool* pool = Effects(gvFXCharacterConversionFile.Str(), 63);
  WalkChar* attacker = Walker("Attacker", "Human", -150);
  WalkChar* attacked = Walker("Attacked", "Human", 150);
  for (float dt : {0.1f, 0.01f}) {
    SCOPED_TRACE(dt);
    StartCharacterConversion(attacker, attacked, 0.4f);
    auto* fx = Fx<cFXCharacterConversion>(pool);
    ASSERT_NE(fx, nullptr);
    while (fx->elapsed < 0.3f) Frame(dt);
    EXPECT_EQ(fx->bursts, 10) << "one a 0.005 s step of 0.075 to 0.12 s";
    while (pool->FirstActive()) Frame(0.05f);
  }
  EXPECT_TRUE(attacker->DisableControl);
  EXPECT_FALSE(attacker->GetModel()->IsEnabled());
  // A requested life of 0 is not taken as it stands: the effect gets 0.25 s.
  StartCharacterConversion(attacker, attacked, 0);
  EXPECT_FLOAT_EQ(pool->FirstActive()->life, 0.25f);
}

// Both walkers are created without a position of their own, so they share the default one and the
// distance between them is zero. A phase divided by that distance would turn infinite or NaN.
TEST_F(LifecycleFXTest, ConversionStrandsCrossAGapOfNothing) {
  ObjPool* pool = Effects(gvFXCharacterConversionFile.Str(), 63);
  WalkChar* a = Walker("A", "Human");
  WalkChar* b = Walker("B", "Human");
  StartCharacterConversion(a, b, 1.0f);
  auto* fx = Fx<cFXCharacterConversion>(pool);
  for (int i = 0; i < 3; ++i) Frame(0.02f);
  for (const auto& s : fx->strands) EXPECT_TRUE(std::isfinite(s.phase));
}

// The clock slows in a straight line and stands still from 0.7 s on: seven frames make 0.35 s, and
// 1 - 0.35 / 0.7 is 0.5. In the unseen round the burst is left out, but the body is hidden all the
// same.
TEST_F(LifecycleFXTest, DeathFreezesTheClockAndBurstsOnceWhenSeen) {
  ObjPool* pool = Effects(gvFXCharacterDeathFile.Str(), 61);
  for (bool seen : {true, false}) {
    SCOPED_TRACE(seen);
    WalkChar* w = Walker(seen ? "Seen" : "Unseen", "Human");
    w->SetFX("CharacterDeath");
    auto* fx = Fx<cFXCharacterDeath>(pool);
    ASSERT_NE(fx, nullptr);
    PoolObject* object = pool->FirstActive();
    for (int i = 0; i < 7; ++i) {
      // The effect's own model is marked here, not the walker's, because the burst depends on
      // whether that model was seen.
      if (seen) Seen(&object->model);
      Frame(0.05f);
    }
    EXPECT_NEAR(w->Clock().GetSpeed(), 0.5f, 1e-5f);
    while (fx->elapsed < 1.3f) {
      if (seen) Seen(&object->model);
      Frame(0.05f);
      if (fx->elapsed >= 0.7f) {
        EXPECT_EQ(w->Clock().GetSpeed(), 0);
      }
    }
    EXPECT_EQ(fx->bursts, seen ? 1 : 0);
    EXPECT_FALSE(w->GetModel()->IsEnabled()) << "hidden after the burst";
    while (pool->FirstActive()) Frame(0.05f);
  }
}

// Bursts end at frame 80, which is 4 s, and the object goes at 5 s, or frame 100. The bound of 110
// frames keeps an effect that does not end from running the loop forever. The junkyard variant
// then gets 2 s at rest before its carrier is moved.
TEST_F(LifecycleFXTest, SputnikGreetsForItsActiveTimeAndTheJunkyardOnlyWhileTheBoneMoves) {
  ObjPool* pool = Effects(gvFXCharacterSputnikFile.Str(), 60);
  WalkChar* w = Walker("Carrier", "Human");
  Seen(w->GetModel());
  w->SetFX("CharacterSputnikHello");
  auto* fx = Fx<cFXCharacterSputnik>(pool);
  ASSERT_NE(fx, nullptr);
  ASSERT_GE(fx->bone, 0);
  int lastBurstFrame = 0;
  for (int i = 1; i <= 110 && pool->FirstActive(); ++i) {
    const int before = fx->bursts;
    Frame(0.05f);
    if (fx->bursts > before) lastBurstFrame = i;
  }
  EXPECT_EQ(lastBurstFrame, 80) << "bursts for 4 s";
  EXPECT_EQ(ActiveCount(pool), 0) << "gone at 5 s";

  w->SetFX("CharacterSputnikJunkyard");
  fx = Fx<cFXCharacterSputnik>(pool);
  for (int i = 0; i < 40; ++i) Frame(0.05f);
  EXPECT_EQ(fx->bursts, 0) << "silent while the bone rests";
  EXPECT_EQ(ActiveCount(pool), 1) << "kept alive";
  for (int i = 0; i < 20; ++i) {
    // Moving the model by 10 units a frame carries its bone along, with no animation needed.
    w->GetModel()->SetPos(Vector3{0, 95, -10.0f * i});
    Frame(0.05f);
  }
  EXPECT_GT(fx->bursts, 0) << "sparkles while it moves";
}

// The sound system is swapped before the effect starts because the start itself opens the channel:
// the handle is checked before a single frame has run.
TEST_F(LifecycleFXTest, MaintenanceLaserGlowsFadesAndNeedsItsDoor) {
  LoopSound sound;
  SoundSystem* saved = SoundSys;
  SoundSys = &sound;
  ObjPool* pool = Effects(gvFXMaintenanceWorkFile.Str(), 75);
  WalkChar* robot = Walker("Robot", "Robot");
  robot->GetActCtrl()->SetAction("Work", true, 0);
  auto* ship = static_cast<Car*>(g_World->CreateEntity("Ship", 0, 0, -300, "Car"));
  ship->SetModel("S", 1, 1, 1, 1);
  ASSERT_TRUE(ship->GetModel()->HasModel());

  StartMaintenanceWork(robot, ship, 5.0f);
  auto* fx = Fx<cFXMaintenanceWork>(pool);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->channel, 7);
  EXPECT_TRUE(sound.looped);
  Frame(0.02f);
  EXPECT_EQ(sound.stopped, std::vector<int32_t>{7}) << "no door: the laser is off in the first frame";
  EXPECT_FALSE(fx->beam.IsActive());
  while (pool->FirstActive()) Frame(0.05f);

  // This entity is all that is added between the two runs, so the beam that now stays on is owed
  // to it.
  auto* door = static_cast<Obj*>(g_World->CreateEntity("DM_Door_EditShip_00", 0, 0, -500, "WithLife"));
  ASSERT_NE(door, nullptr);
  StartMaintenanceWork(robot, ship, 5.0f);
  fx = Fx<cFXMaintenanceWork>(pool);
  Frame(0.02f);
  // Expected top bytes of the particle colours, in slot order; the shift by 24 drops the three
  // lower bytes.
  const unsigned tops[] = {8, 16, 128, 8, 64, 192};
  for (int slot = 0; slot < 6; ++slot) {
    unsigned color = 0;
    ASSERT_TRUE(fx->particles.GetParticle(slot, nullptr, nullptr, nullptr, &color, nullptr));
    EXPECT_EQ(color >> 24, tops[slot]) << slot;
  }
  EXPECT_EQ(fx->beam.GetTransparency(), 0);
  robot->GetActCtrl()->SetAction("Relax", true, 0);
  Frame(0.02f);
  // Transparency runs from 0 (solid) to 255 (invisible). With 0.06 s of a 0.1 s fade left, 0.6 *
  // 255 = 153 is still shown, which gives 102. The three frames that follow use up the rest.
  EXPECT_NEAR(fx->beam.GetTransparency(), 255 - 0.6f * 255, 1) << "0.06 s of the fade left";
  for (int i = 0; i < 3; ++i) Frame(0.02f);
  EXPECT_FALSE(fx->beam.IsActive()) << "out within 0.1 s";
  EXPECT_EQ(fx->channel, 0);
  robot->GetActCtrl()->SetAction("Work", true, 0);
  Frame(0.05f);
  EXPECT_FALSE(fx->beam.IsActive()) << "never back";
  SoundSys = saved;
}

// The walker's class has a model without the laser node. Two starts on the same walker may log
// this once, so the second search begins one character after the first hit and must find nothing.
TEST_F(LifecycleFXTest, MaintenanceRobotWithoutItsLaserNodeShowsNothing) {
  ObjPool* pool = Effects(gvFXMaintenanceWorkFile.Str(), 75);
  WalkChar* robot = Walker("Plain", "Human");
  auto* ship = static_cast<Car*>(g_World->CreateEntity("Ship", 0, 0, -300, "Car"));
  ship->SetModel("S", 1, 1, 1, 1);
  StartMaintenanceWork(robot, ship, 2.0f);
  StartMaintenanceWork(robot, ship, 2.0f);
  const std::string all = log.All();
  const size_t first = all.find("has no node DF_Laser");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(all.find("has no node DF_Laser", first + 1), std::string::npos) << "logged once";
  Frame(0.05f);
  EXPECT_FALSE(Fx<cFXMaintenanceWork>(pool)->beam.IsActive());
}

// Ten frames at speed 4 bring the glow to 1. After the return to speed 1, nine frames make 0.45 s,
// just past the 0.4 s in which the player's effect ends, while the other walker's effect must
// still be active at that moment.
TEST_F(LifecycleFXTest, FunctionaryGlowEndsSoonAfterThePlayersSpeedIsNormal) {
  ObjPool* pool = Effects(gvFXFunctionarySpecialActionFile.Str(), 74);
  for (bool player : {true, false}) {
    SCOPED_TRACE(player);
    WalkChar* w = Walker(player ? "Player" : "Clerk", "Human");
    // Apart from the name, being the target of this camera is all that sets the player's walker
    // apart from the clerk.
    if (player) static_cast<FCam*>(g_World->CreateEntity("Follow", 0, 0, 0, "FCam"))->SetTarget(w);
    w->Clock().SetSpeed(4);
    w->SetFX("FunctionarySpecialAction");
    auto* fx = Fx<cFXFunctionarySpecialAction>(pool);
    ASSERT_NE(fx, nullptr);
    for (int i = 0; i < 10; ++i) Frame(0.05f);
    EXPECT_FLOAT_EQ(fx->glow, 1);
    EXPECT_EQ(w->GetModel()->GetRenderEffect(), kRenderDissolve);
    w->Clock().SetSpeed(1);
    for (int i = 0; i < 9; ++i) Frame(0.05f);
    if (player) {
      EXPECT_EQ(ActiveCount(pool), 0) << "ended 0.4 s after speed 1";
      EXPECT_EQ(w->GetModel()->GetRenderEffect(), 0);
    } else {
      EXPECT_EQ(ActiveCount(pool), 1) << "an AI functionary keeps it";
      while (pool->FirstActive()) Frame(0.05f);
    }
  }
}

} // namespace
