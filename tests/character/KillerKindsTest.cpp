// The killer kinds: Betty's wave and the dtritus's lunge, their slow motion,
// their camera and the spike bursts and burning ring they show.
#include "character/KindFixture.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/entities/Char/Type/Betty.h"
#include "game/entities/Char/Type/Dtritus.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Camera/FCam.h"
#include "game/world/FX/Chars/BettyAttack.h"
#include "game/world/FX/Chars/BettyKill.h"
#include "game/world/FX/Chars/DTritusAttack.h"
#include "game/world/FX/Chars/DTritusKill.h"
#include "game/world/FX/Frame/ParticleSlots.h"
#include "support/Numbered.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float kDeg = 0.017453292f, kPi = 3.1415927f;

int Stat(const char* name) {
  const char* v = SaveVarGet(name);
  return v ? std::atoi(v) : 0;
}

class KillerKindsTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    if (HasFatalFailure()) return;
    // The priorities matter to the press test: Busy at 2 outranks Action at 1, so a busy character
    // cannot start its attack.
    Class("Betty", {"Relax*", "Action^1", "Busy^2"}, "Betty/Betty.M3D");
    Class("Dtritus", {"Relax*", "Action^1", "ActionFail", "ActionOK", "ActionOK1", "Busy^2"}, "DTritus/DTritus.M3D");
    Class("Human", {"Relax*"});
  }
  void TearDown() override {
    // Betty's kills raise the alarm to 1, so it is lowered again while g_World still exists; the
    // base TearDown deletes it.
    g_World->Alarm().Level = 0;
    KindTest::TearDown();
  }
  WalkChar* Victim(const char* name, float x, float z, float lift = 0) {
    WalkChar* v = Walker(name, "Human", x, z);
    // Both values are set, so the victim starts with full health and no apparent loss since the
    // previous step.
    v->Life = v->PrevLife = 100;
    if (lift != 0) {
      v->SetPos(Vector3{x, 95 + lift, z});
      // Walker already placed the model at standing height, so after lifting the body the model
      // has to be moved again.
      v->UpdateModelTransform();
    }
    return v;
  }
  // A follow camera on the character, as a player's.
  static FCam* Viewed(WalkChar* w) {
    auto* cam = static_cast<FCam*>(g_World->CreateEntity("Follow", 0, 0, 0, "FCam"));
    cam->SetTarget(w);
    return cam;
  }
  float Speed() { return g_World->Clock().GetSpeed(); }
  // Out of every later query's reach.
  static void Retire(WalkChar* w) {
    // Used instead of deletion when the test goes on with the same world: the entity stays, but
    // later hits should neither find nor hurt it.
    w->Invulnerable = true;
    w->DisableCMask();
  }
};

TEST_F(KillerKindsTest, BettysWaveReachesAsFarAsItsStepAndSparesWhomItShould) {
  ObjPool* kills = Pool(gvFXBettyKillFile.Str(), 88, 4);
  WalkChar* b = Walker("B", "Betty");
  const struct {
    const char* step;
    float x, lift;
    bool invulnerable, dead, dies;
  } cases[] = {
      {"0", 300, 0, false, false, false},   {"8", 560, 0, false, false, true}, {"8", 700, 0, false, false, false},
      {"16", 950, 0, false, false, true},  {"16", 300, 400, false, false, false},
      {"16", 300, 0, true, false, false},  {"16", 300, 0, false, true, false},
  };
  // A running total, since neither the counters nor the kill effects are cleared between cases. No
  // frame is run either, so earlier effects stay active and the pool's count equals the deaths,
  // which end at 2.
  int deaths = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " at " + std::to_string(c.x));
    WalkChar* v = Victim("V", c.x, 0, c.lift);
    v->Invulnerable = c.invulnerable;
    if (c.dead) v->Life = 0;
    Call("BettyHitEvent", {"B", c.step}, 0.5f);
    // A victim that was dead beforehand also has Life 0, so it is left out here; otherwise it
    // would look like a kill.
    const bool died = !c.dead && v->Life == 0;
    EXPECT_EQ(died, c.dies);
    deaths += died;
    EXPECT_EQ(Stat("Stats.Betty"), deaths);
    EXPECT_EQ(Stat("Stats.Killer"), deaths);
    EXPECT_EQ(ActiveCount(kills), deaths);
    if (died) {
      EXPECT_EQ(v->HitQueue().GetAttacker(), b);
      EXPECT_FLOAT_EQ(g_World->Alarm().GetLevel(), 1.0f);
    }
    Retire(v);
  }
}

TEST_F(KillerKindsTest, EventNamesThatAreNoWaveStepAreLoggedAndIgnored) {
  Walker("B", "Betty");
  WalkChar* v = Victim("V", 300, 0);
  // 17 and -1 lie outside the steps, and the others are not whole numbers. "8x" shows that a valid
  // beginning is not enough: step 8 reaches 560, so the victim at 300 would have died had it been
  // read as 8.
  for (const char* step : {"17", "-1", "x", "8x", ""}) {
    SCOPED_TRACE(step);
    LogCapture::Lines().clear();
    Call("BettyHitEvent", {"B", step}, 0.5f);
    EXPECT_TRUE(log.Contains("BettyHitEvent")) << log.All();
    EXPECT_EQ(v->Life, 100);
  }
}

TEST_F(KillerKindsTest, APressNeedsAFullBarAStandingBodyAndNothingOfHigherPriority) {
  // The bar need not be exactly full: Dtritus starts at 0.95, while Betty is refused at 0.89. The
  // busy and the falling case both have a full bar, so only the body's state can stop them.
  const struct {
    const char* native;
    const char* kind;
    float energy;
    bool busy, falling, starts;
  } cases[] = {
      {"BettyActionPress", "Betty", 1.0f, false, false, true},     {"BettyActionPress", "Betty", 0.89f, false, false, false},
      {"BettyActionPress", "Betty", 1.0f, true, false, false},     {"BettyActionPress", "Betty", 1.0f, false, true, false},
      {"DtritusActionPress", "Dtritus", 0.95f, false, false, true}, {"DtritusActionPress", "Dtritus", 0.5f, false, false, false},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.native) + " " + std::to_string(c.energy));
    // The walkers are retired and not deleted, so each case needs a name of its own.
    const std::string name = Numbered("K", i++);
    WalkChar* w = Walker(name.c_str(), c.kind);
    char_kinds::SetEnergy(w, c.energy);
    if (c.busy) w->GetActCtrl()->SetAction("Busy", true, 1.0f);
    w->SetFalling(c.falling);
    Call(c.native, {name.c_str()});
    EXPECT_EQ(std::strcmp(Body(w), "Action") == 0, c.starts) << Body(w);
    EXPECT_EQ(w->Control().IgnoreUsrControl, c.starts);
    // Starting empties the whole bar, while a refused press must not cost anything.
    EXPECT_FLOAT_EQ(char_kinds::GetEnergy(w), c.starts ? 0 : c.energy);
    if (c.starts && std::strcmp(c.kind, "Dtritus") == 0) {
      EXPECT_STREQ(w->GetActCtrl()->GetDefLoop(), "ActionFail") << "a lunge that kills nothing fails";
    }
    Retire(w);
  }
  Call("BettyActionPress", {"Nobody"});
  EXPECT_FALSE(log.Contains("Nobody")) << "an unknown presser is ignored silently";
}

TEST_F(KillerKindsTest, BettysCameraEventTurnsTheViewAndSlowsTheWorld) {
  WalkChar* b = Walker("B", "Betty");
  Call("BettyCameraSet", {"B", "30,10"}, 0.1f);
  EXPECT_FLOAT_EQ(Speed(), 1.0f) << "without a camera nothing changes";
  FCam* cam = Viewed(b);
  // The order of the cases matters. "-45" gives no pitch and gets 0, and the two unreadable names
  // after it must leave that view unchanged, hence the repeated -45 and 0. "5,x" shows that one
  // bad number discards the good one beside it.
  const struct {
    const char* name;
    float turn, pitch;
  } cases[] = {{"30,10", 30, 10}, {"-45", -45, 0}, {"a,b", -45, 0}, {"5,x", -45, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Call("BettyCameraSet", {"B", c.name}, 0.1f);
    // The event names hold degrees but the camera works in radians: 30 becomes about 0.5236.
    EXPECT_NEAR(cam->AddTurn, c.turn * kDeg, 1e-5f);
    EXPECT_NEAR(b->GetViewAng().x, c.pitch * kDeg, 1e-5f);
    EXPECT_FLOAT_EQ(cam->HSpeed, 1.1f);
  }
  EXPECT_TRUE(log.Contains("'a'")) << log.All();
  EXPECT_FLOAT_EQ(Speed(), 0.35f);
  Call("BettyEndEvent", {"B", "15"}, 2.0f);
  EXPECT_NEAR(cam->AddTurn, 15 * kDeg, 1e-5f);
  EXPECT_FALSE(b->Control().IgnoreUsrControl);
}

TEST_F(KillerKindsTest, SlowMotionFadesBackAndEndsWhenTheKillerIsDeleted) {
  WalkChar* b = Walker("B", "Betty");
  Viewed(b);
  Call("BettyRestoreTime", {"B", "Restore"}, 1.0f);
  EXPECT_FLOAT_EQ(Speed(), 0.35f);
  // Ten frames of 0.1 s are enough even if all ran at the slowed rate: 1 s x 0.35 is 0.35 s of
  // world time, more than the 0.25 s the return takes.
  for (int i = 0; i < 10; ++i) Frame(0.1f);
  EXPECT_FLOAT_EQ(Speed(), 1.0f) << "back over 0.25 s of world time";
  Call("BettyCameraSet", {"B", "30,10"}, 0.1f);
  EXPECT_FLOAT_EQ(Speed(), 0.35f);
  // BettyCameraSet starts no return by itself, so the speed stays at 0.35 until an event or, as
  // below, Betty's deletion ends it.
  for (int i = 0; i < 3; ++i) g_World->Update(0.1f);
  EXPECT_FLOAT_EQ(Speed(), 0.35f) << "held while Betty lives";
  b->Delete();
  for (int i = 0; i < 3; ++i) g_World->Update(0.1f);
  EXPECT_FLOAT_EQ(Speed(), 1.0f) << "a deleted killer leaves no slow world behind";
}

TEST_F(KillerKindsTest, DtritusTurnsOncePerVictimAndCountsTheDeadAgain) {
  ObjPool* kills = Pool(gvFXDTritusKillFile.Str(), 77, 2);
  WalkChar* d = Walker("D", "Dtritus");
  Viewed(d);
  // Both victims and the guard stand about 70 to 76 units away, close enough to be hit. The guard
  // is spared only because it is invulnerable.
  WalkChar* v1 = Victim("V1", 70, 30);
  WalkChar* v2 = Victim("V2", 70, -30);
  WalkChar* guard = Victim("G", -70, 0);
  guard->Invulnerable = true;
  Call("DtritusHitEvent", {"D", "Hit"}, 0.3f);
  EXPECT_EQ(v1->Life, 0);
  EXPECT_EQ(v2->Life, 0);
  EXPECT_EQ(guard->Life, 100);
  EXPECT_EQ(Stat("Stats.Dtritus"), 2);
  EXPECT_EQ(ActiveCount(kills), 2);
  // The view starts at yaw 0 and two victims bring it to -pi/2, which is -pi/4 for each. The guard
  // adds no turn.
  EXPECT_NEAR(d->GetViewAng().y, -kPi / 2, 1e-5f) << "two quarter turns";
  EXPECT_NEAR(d->DisplAng, kPi / 4, 1e-5f);
  EXPECT_FLOAT_EQ(Speed(), 0.05f);
  // A successful lunge may end in either of two actions. Whichever was picked, its strcmp gives 0
  // and the other does not, so the results differ.
  EXPECT_NE(std::strcmp(d->GetActCtrl()->GetDefLoop(), "ActionOK"), std::strcmp(d->GetActCtrl()->GetDefLoop(), "ActionOK1"));
  WalkChar* dead = Victim("Dead", 0, 70);
  dead->Life = 0;
  Call("DtritusHitEvent", {"D", "Hit"}, 0.4f);
  // Unlike Betty's wave, which passes over the dead, the lunge counts this victim although its
  // Life was 0 before the hit: 2 + 1 = 3.
  EXPECT_EQ(Stat("Stats.Dtritus"), 3) << "a dead victim counts again";
  EXPECT_EQ(Stat("Stats.Killer"), 3);
  // No press started this lunge, so the lock on the player's control is set by hand for the end
  // event to release.
  d->Control().SetIgnoreUsrControl(true);
  Call("DtritusEndEvent", {"D", "End"}, 0.9f);
  EXPECT_FLOAT_EQ(Speed(), 1.0f);
  EXPECT_FALSE(d->Control().IgnoreUsrControl);
}

TEST_F(KillerKindsTest, DtritusHitsAheadOfItsMotion) {
  const struct {
    float speed;
    bool dies;
  } cases[] = {{0, false}, {-800, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    // Places the second pair at x -8000, far from the first, so the cases cannot hit each other's
    // victims.
    const float x = c.speed * 10;
    WalkChar* d = Walker(Numbered("D", c.speed).c_str(), "Dtritus", x);
    d->SetVel(Vector3{0, 0, c.speed});
    WalkChar* v = Victim(Numbered("V", c.speed).c_str(), x, 0);
    // Just out of reach of a dtritus standing still.
    v->SetPos(Vector3{x, 95, -110 - v->Sphere().GetRadius()});
    Call("DtritusHitEvent", {d->GetName(), "Hit"}, 0.3f);
    EXPECT_EQ(v->Life == 0, c.dies);
  }
}

TEST_F(KillerKindsTest, SpikesFadeInAtOnceAndOutByTheirEnd) {
  Pool(gvFXDTritusAttackFile.Str(), 78, 1);
  Pool(gvFXDTritusKillFile.Str(), 77, 1);
  Pool(gvFXBettyKillFile.Str(), 88, 1);
  WalkChar* d = Walker("D", "Dtritus");
  WalkChar* v = Victim("V", 0, 300);
  auto none = [](PoolObject&) {};
  // Here 255 is fully invisible and 0 fully opaque. The lunge starts hidden, is solid by 0.1 s and
  // gone by 0.72 s of its 0.8 s life; Betty's kill is half faded in (128) at 0.14 s and solid at
  // twice that, 0.28 s.
  const struct {
    int kind; // 0 lunge, 1 dtritus kill, 2 Betty's kill
    float at;
    int tr;
  } cases[] = {{0, 0, 255},    {0, 0.1f, 0},   {0, 0.72f, 255}, {1, 0.02f, 0},
               {1, 0.84f, 255}, {2, 0.14f, 128}, {2, 0.28f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.at));
    // The same seed before each case gives every effect the same random choices.
    SeedRandom(3);
    cFXSpikeBurst* fx = nullptr;
    const char* pool = nullptr;
    if (c.kind == 0) {
      // The pool's name is stored within the call because the update further down has to advance
      // the same pool.
      auto* lunge = StartPooled<cFXDTritusAttack>(pool = gvFXDTritusAttackFile.Str(), 0.8f, none);
      ASSERT_NE(lunge, nullptr);
      lunge->SetDTritus(d);
      fx = lunge;
    } else {
      cFXDTritusKill* kill = c.kind == 1 ? StartPooled<cFXDTritusKill>(pool = gvFXDTritusKillFile.Str(), 1.0f, none)
                                         : StartPooled<cFXBettyKill>(pool = gvFXBettyKillFile.Str(), 1.0f, none);
      ASSERT_NE(kill, nullptr);
      kill->SetVictim(v);
      fx = kill;
    }
    // The clock moves first and by the same amount, so the effect computes its fade for the time
    // it is stepped to. Only this one pool is advanced, in a single step.
    g_World->Clock().Update(c.at);
    g_World->GetObjPool(pool)->Update(c.at);
    EXPECT_EQ(fx->ribbons[0].GetTransparency(), c.tr);
    unsigned color = 0;
    fx->particles.GetParticle(0, nullptr, nullptr, nullptr, &color, nullptr);
    // Ribbons and particles must fade together; a particle carries its transparency in the top
    // byte of its colour.
    EXPECT_EQ(color >> 24, static_cast<unsigned>(c.tr));
  }
}

TEST_F(KillerKindsTest, AnEffectWhoseBodyIsDeletedEndsAtItsNextStep) {
  ObjPool* kills = Pool(gvFXDTritusKillFile.Str(), 77, 1);
  ObjPool* blows = Pool(gvFXBettyAttackFile.Str(), 87, 1);
  Drive(gvFXDTritusKillFile.Str());
  Drive(gvFXBettyAttackFile.Str());
  WalkChar* b = Walker("B", "Betty");
  WalkChar* v = Victim("V", 0, 50);
  Call("FXBettyAttack", {"B", "Blow"}, 0.2f);
  auto* kill = StartPooled<cFXDTritusKill>(gvFXDTritusKillFile.Str(), 1.0f, [](PoolObject&) {});
  kill->SetVictim(v);
  // One frame with both bodies alive shows that the effects survive a normal step. By the last
  // frame only 0.15 s have passed, far less than the kill's 1.0 s, so its end below comes from the
  // deletion and not from age.
  Frame(0.05f);
  ASSERT_EQ(ActiveCount(kills), 1);
  ASSERT_EQ(ActiveCount(blows), 1);
  v->Delete();
  b->Delete();
  Frame(0.05f);
  Frame(0.05f);
  EXPECT_EQ(ActiveCount(kills), 0);
  EXPECT_EQ(ActiveCount(blows), 0);
}

TEST_F(KillerKindsTest, SlotsOutsideASmallSystemAreSkippedWithOneWarning) {
  CEngModel model;
  model.Load("Models/GFX/Betty/Kill.M3D");
  CEngParticles p;
  ASSERT_TRUE(p.Attach(&model, model.FindNode("Dummy01")));
  ParticleSlots slots(p);
  const int n = slots.Count();
  // Valid slots run from 0 to n - 1, so these test both sides, right at the edge and further out.
  // Put and Kill on four slots make eight refused calls, which together may log one warning at
  // most.
  for (int slot : {-30, -1, n, n + 5}) {
    slots.Put(slot, Vector3{0, 0, 0}, 10, 0, 1);
    slots.Kill(slot);
  }
  EXPECT_EQ(p.GetActiveCount(), 0);
  size_t warnings = 0;
  for (const auto& line : LogCapture::Lines()) warnings += line.text.find("lies outside its system") != std::string::npos;
  EXPECT_LE(warnings, 1u);
  // The last valid slot still works after the refusals, so the upper limit is not one too low.
  slots.Put(n - 1, Vector3{0, 0, 0}, 10, 0, 1);
  EXPECT_EQ(p.GetActiveCount(), 1);
}

// Betty at the origin, the player's eye 600 units in front of her (+z).
class BettyRingTest : public KillerKindsTest {
protected:
  // Starts the effect through its native, as an animation event would, and returns the one taken
  // from the pool. The result is null if none started, so callers assert it first.
  cFXBettyAttack* Blow(WalkChar* b) {
    Call("FXBettyAttack", {b->GetName(), "Blow"}, 0.2f);
    PoolObject* o = g_World->GetObjPool(gvFXBettyAttackFile.Str())->FirstActive();
    return o ? dynamic_cast<cFXBettyAttack*>(o->effect) : nullptr;
  }
  void SetUp() override {
    KillerKindsTest::SetUp();
    if (HasFatalFailure()) return;
    Pool(gvFXBettyAttackFile.Str(), 87, 1);
    Drive(gvFXBettyAttackFile.Str());
    g_World->SetPlayerCamPos(0, Vector3{0, 95, 600});
  }
};

TEST_F(BettyRingTest, TheRingSpreadsAsFarWhateverTheFrameRate) {
  WalkChar* b = Walker("B", "Betty");
  for (float fps : {30.0f, 120.0f}) {
    SCOPED_TRACE(fps);
    cFXBettyAttack* fx = Blow(b);
    ASSERT_NE(fx, nullptr);
    while (fx->clock + 1 / fps <= 1.45f) Frame(1 / fps);
    // The product is about 1033 and the tolerance about 3 percent. Part of that is needed because
    // the loop stops at the last whole step: at 30 frames a second that is 43 steps, or 1.433 s,
    // slightly short of 1.45 s.
    EXPECT_NEAR(fx->radius, 1033, 31) << "about 60 x 28.5 x 1.45 x 5/12";
    while (g_World->GetObjPool(gvFXBettyAttackFile.Str())->FirstActive()) Frame(0.1f);
  }
}

TEST_F(BettyRingTest, TheNearHalfIsHiddenAndTheDistortionWaitsForItsPass) {
  WalkChar* b = Walker("B", "Betty");
  for (int warp : {0, 1}) {
    SCOPED_TRACE(warp);
    ScopedGVar<GVarInt, int> distortion(gvR_SceneDuDvRTarget, warp);
    cFXBettyAttack* fx = Blow(b);
    ASSERT_NE(fx, nullptr);
    // Twenty frames make about 0.67 s, so the ring is still in the nearly opaque phase that the
    // filter below relies on.
    for (int i = 0; i < 20; ++i) Frame(1 / 30.0f);
    const int n = fx->particles.GetNParticles();
    int near = 0, far = 0;
    // The ring's particles occupy the last slots of the system, so they are read backwards from n
    // - 1.
    for (int k = 0; k < cFXBettyAttack::kRingPoints; ++k) {
      Vector3 at;
      unsigned color = 0;
      // Debris emitted into the freed slots shows on its own ramp; the
      // ring's particles are nearly opaque before 0.87 s.
      if (!fx->particles.GetParticle(n - 1 - k, &at, nullptr, nullptr, &color, nullptr) || color >> 24 != 8) continue;
      // The eye is at +z, so points beyond 200 are in front of Betty and those below -200 behind
      // her. The band between is left uncounted because it belongs clearly to neither half.
      near += at.z > 200;
      far += at.z < -200;
    }
    EXPECT_EQ(near, 0) << "nothing between Betty and the eye";
    // Without this check a ring that was never drawn would also pass the test for the near half.
    EXPECT_GT(far, 20);
    EXPECT_EQ(fx->distortion.GetActiveCount() > 0, warp != 0);
    while (g_World->GetObjPool(gvFXBettyAttackFile.Str())->FirstActive()) Frame(0.1f);
  }
}

} // namespace
