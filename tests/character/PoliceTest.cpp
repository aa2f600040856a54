/*
 * Checks a policeman's questioning and the pooled effects of the police and the banker.
 * Questioning runs through three events: the press starts officer and listener, ListeningPolice
 * holds or frees the listener by what the officer plays, and the money event ends it. The effects
 * need their pool before they are started, and Frame then advances them in small steps while the
 * tests read their particles, timers and flags. Random choices are either seeded or checked over
 * many frames.
 */
#include "character/KindFixture.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/entities/Char/Type/Police.h"
#include "game/entities/Char/Type/PoliceBoss.h"
#include "game/global/Random.h"
#include "game/world/FX/Chars/BossDebris.h"
#include "game/world/FX/Generic/ModelFade.h"
#include "game/world/FX/Chars/PoliceGearConversion.h"
#include "game/world/FX/Chars/StealFX.h"

#include <cstdio>
#include <vector>

namespace {

class PoliceTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    if (HasFatalFailure()) return;
    Class("Police", {"Relax*", "ActionInit", "Action*", "ActionInitNPC", "ActionNPC*", "ActionOK", "ActionBad",
                     "Fusion*", "Laugh", "PoliceListen*"},
          "Police/Police.M3D");
    for (const char* name : {"Human", "CrazyGambler"}) Class(name, {"Relax*", "PoliceListen*"});
    // Has no PoliceListen, so it serves the cases in which questioning must be refused.
    Class("Mute", {"Relax*"});
  }
  // The frames of `seconds` at which the holder gained particles.
  std::vector<float> EmissionTimes(ObjPool* pool, CEngParticles& p, float seconds) {
    std::vector<float> times;
    int count = p.GetActiveCount();
    float t = 0;
    // Stops early once the pool is empty, so an effect that ends sooner simply yields fewer times.
    for (; t < seconds && pool->FirstActive(); t += 0.01f) {
      Frame(0.01f);
      if (p.GetActiveCount() > count) times.push_back(t);
      // Falling counts are followed too, otherwise particles that die would hide the next rise. A
      // birth matched by a death in the same frame goes unnoticed.
      count = p.GetActiveCount();
    }
    return times;
  }
};

TEST_F(PoliceTest, QuestioningNeedsAListenerThatCanListen) {
  WalkChar* p = Walker("P", "Police");
  p->SetUserIndex(0);
  p->AutoSelect = true;
  WalkChar* mute = Walker("Mute", "Mute", 0, -100);
  p->SelectEntity(mute);
  Call("PoliceActionPress", {"P"});
  EXPECT_STREQ(Body(p), "Relax") << "no PoliceListen in its class";

  WalkChar* t = Walker("T", "CrazyGambler", 0, -100);
  WithLogic(t);
  t->Arrow().ArrowCanUse = true;
  p->SelectEntity(t);
  Call("PoliceActionPress", {"P"});
  EXPECT_STREQ(Body(p), "ActionInit");
  EXPECT_STREQ(p->GetActCtrl()->GetDefLoop(), "Action");
  EXPECT_FALSE(p->AutoSelect);
  EXPECT_STREQ(Body(t), "PoliceListen");
  EXPECT_EQ(t->GetSelectedEntity(), p);
  EXPECT_TRUE(GetCharLogic(t)->IsIdle());

  // The listener stays while the questioning runs, then goes back.
  Call("ListeningPolice", {"T", "e"}, 1);
  EXPECT_STREQ(Body(t), "PoliceListen");
  // The listener depends on the officer's action, so the same event that kept T listening now
  // frees it, clearing its selection and its idle state.
  p->GetActCtrl()->SetAction("Relax", true, 1.0f);
  Call("ListeningPolice", {"T", "e"}, 1);
  EXPECT_STREQ(Body(t), "Relax");
  EXPECT_EQ(t->GetSelectedEntity(), nullptr);
  EXPECT_FALSE(GetCharLogic(t)->IsIdle());

  Call("ListeningPolice", {"Mute", "e"}, 1);
  EXPECT_TRUE(log.Contains("ListeningPolice: 'Mute' has no character logic or no action PoliceListen"));
}

TEST_F(PoliceTest, QuestionedPlayerWithTheButtonHeldChangesNothing) {
  WalkChar* player = Walker("Player", "Human");
  player->SetUserIndex(0);
  WalkChar* p = Walker("P", "Police", 0, -100);
  WithLogic(p);
  p->SelectEntity(player);
  p->GetActCtrl()->SetAction("ActionNPC", true, 1.0f);
  // The flag that holds the event off is the policeman's own: while it is set, the money event
  // leaves his action and selection alone.
  p->Control().action = true;
  Call("PoliceEndActionMoney", {"P", "e"}, 1);
  EXPECT_STREQ(Body(p), "ActionNPC");
  EXPECT_EQ(p->GetSelectedEntity(), player);
  p->Control().action = false;
  Call("PoliceEndActionMoney", {"P", "e"}, 1);
  EXPECT_STREQ(Body(p), "Relax");
  EXPECT_EQ(p->GetSelectedEntity(), nullptr);
  // One step after two calls: the call made with the flag set added nothing.
  EXPECT_NEAR(g_World->Alarm().GetLevel(), gvPoliceAlarmStepSTM.value, 1e-6f);
  g_World->Alarm().Level = 0;
}

// A script may clear the questioned citizen's class while the officer's
// money event is pending: the event finds no controller and goes on.
TEST_F(PoliceTest, MoneyEventOfACitizenWithoutActionsEndsTheQuestioning) {
  WalkChar* p = Walker("P", "Police");
  WithLogic(p);
  WalkChar* t = Walker("T", "Human", 0, -100);
  WithLogic(t);
  p->SelectEntity(t);
  t->SetActCtrl("");
  ASSERT_EQ(t->GetActCtrl(), nullptr);
  Call("PoliceEndActionMoney", {"P", "e"}, 1);
  EXPECT_EQ(p->GetSelectedEntity(), nullptr);
  EXPECT_STREQ(Body(p), "Relax") << "the officer relaxes: nothing was paid";
}

TEST_F(PoliceTest, BossDebrisCountAndSlowBounces) {
  WalkChar* boss = Walker("Boss", "Police");
  char name[300];
  // Counting down leaves the name of the A model in the buffer, and the pool lookup further below
  // relies on that.
  for (char k = 'E'; k >= 'A'; --k) {
    std::snprintf(name, sizeof name, "%s%c.M3D", gvPoliceBossBrupBaseFile.Str(), k);
    Pool(name, 5);
  }
  int least = 100, most = 0;
  // Fixed seeds make the counts repeatable, and forty of them are enough to meet both ends of the
  // range, 4 and 7.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SeedRandom(seed);
    const int n = StartBossDebris(boss, 1.0f);
    least = std::min(least, n);
    most = std::max(most, n);
  }
  EXPECT_EQ(least, 4);
  EXPECT_EQ(most, 7);
  {
    ScopedGVar<GVarInt, int> max(gvPoliceBossBrupDebrisMax, 4);
    EXPECT_EQ(StartBossDebris(boss, 1.0f), 4) << "an empty range gives the minimum";
  }
  ObjPool* pool = g_World->GetObjPool(name);
  EXPECT_FLOAT_EQ(pool->gravity, 980);
  EXPECT_TRUE(pool->collide);
  PoolObject* o = pool->FirstActive();
  ASSERT_NE(o, nullptr);
  WorldLineTestTri floor{};
  floor.normal = Vector3{0, 1, 0};
  o->life = 1.0f;
  // A fast fall: the piece rebounds well above the slow limit and keeps its whole life of 1 s.
  o->vel = Vector3{0, -1000, 0};
  BossDebrisBounce(o, floor);
  EXPECT_GT(o->vel.y, 0) << "bounces up";
  EXPECT_FLOAT_EQ(o->life, 1.0f);
  // A fall at 120 loses enough speed in the bounce to drop below 100, which cuts the remaining
  // life from 1 s to 0.25 s or less.
  o->vel = Vector3{0, -120, 0};
  BossDebrisBounce(o, floor);
  EXPECT_LE(o->life, 0.25f) << "slower than 100 after the bounce";
}

TEST_F(PoliceTest, BankerStreamQuickensWithDistanceAndNeverClinksTheSameTwice) {
  ObjPool* pool = Pool(gvFXBankerStealFile.Str(), 72);
  Drive(gvFXBankerStealFile.Str());
  WalkChar* banker = Walker("Banker", "Human");
  // The interval shrinks from 0.15 s at distance 40 to 0.04 s at 380 and is the same at 900, so it
  // has a lower bound.
  const struct {
    float distance, interval;
  } cases[] = {{40, 0.15f}, {380, 0.04f}, {900, 0.04f}};
  for (const auto& c : cases) {
    WalkChar* target = Walker("Target", "Human", c.distance);
    auto* fx = StartPooled<cFXBankerSteal>(gvFXBankerStealFile.Str(), 1.35f, [](PoolObject&) {});
    ASSERT_NE(fx, nullptr);
    fx->SetBanker(banker);
    fx->SetTarget(target);
    // The 1.4 s window covers the effect's whole life of 1.35 s. With nothing emitted in the last
    // 0.65 s, the final coin falls near 0.70 s, hence the limit of 0.75 below.
    const std::vector<float> times = EmissionTimes(pool, fx->particles, 1.4f);
    ASSERT_GE(times.size(), 3u) << c.distance;
    // Times are only known to one frame of 0.01 s, so an interval may be off by that much; the
    // tolerance is just above it.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], c.interval, 0.0105f) << c.distance;
    EXPECT_LT(times.back(), 0.75f) << "nothing in the last 0.65 s";
    target->SetActive(false);
  }
  // Every second coin clinks, never the same sample twice in a row.
  WalkChar* target = Walker("Near", "Human", 40);
  // A life of 30 s matches the 600 frames of 0.05 s below, so the stream lasts long enough to
  // collect many sounds.
  auto* fx = StartPooled<cFXBankerSteal>(gvFXBankerStealFile.Str(), 30.0f, [](PoolObject&) {});
  fx->SetBanker(banker);
  fx->SetTarget(target);
  std::vector<int> sounds;
  for (int frame = 0; frame < 600; ++frame) {
    const int before = fx->lastChoice, toggle = fx->toggle;
    Frame(0.05f);
    // Only the change of toggle to 1 marks a clink, so the coins in between are passed over.
    if (fx->toggle != toggle && fx->toggle == 1) {
      sounds.push_back(fx->lastChoice);
      // A choice of -1 means that nothing has been played yet, so the first clink has no
      // predecessor to differ from.
      if (before != -1) {
        EXPECT_NE(fx->lastChoice, before);
      }
    }
  }
  // Without this the comparison above could pass by never running.
  EXPECT_GE(sounds.size(), 10u);
}

TEST_F(PoliceTest, PoliceStreamIsSteady) {
  ObjPool* pool = Pool(gvFXPoliceStealFile.Str(), 73);
  Drive(gvFXPoliceStealFile.Str());
  WalkChar* p = Walker("P", "Police");
  WalkChar* t = Walker("T", "Human", 0, -100);
  StartPoliceSteal(p, t);
  auto* fx = EffectAs<cFXPoliceSteal>(pool->FirstActive(), pool);
  ASSERT_NE(fx, nullptr);
  const std::vector<float> times = EmissionTimes(pool, fx->particles, 1.4f);
  ASSERT_GE(times.size(), 10u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.04f, 0.0105f);
  t->SetActive(false);
  const int count = fx->particles.GetActiveCount();
  Frame(0.01f);
  // Not an equality, because old particles may die in the same frame; what matters is that none
  // are added.
  EXPECT_LE(fx->particles.GetActiveCount(), count) << "the stream stops with its victim";
}

TEST_F(PoliceTest, ConversionFadesTheArmoursInTurnAndThrowsFortyEmbers) {
  ScopedGVar<GVarInt, int> seen(gvR_SplitScreen, 1);
  ObjPool* pool = Pool(gvFXPoliceGearConversionFile.Str(), 76);
  Drive(gvFXPoliceGearConversionFile.Str());
  WalkChar* p = Walker("P", "Police", 0, -300);
  // Fusion has to be playing before the effect starts, since the effect hides its armours as soon
  // as that action stops.
  p->GetActCtrl()->SetAction("Fusion", true, 1.0f);
  Call("FXPoliceGearConversion", {"P", "e"}, 0);
  auto* fx = EffectAs<cFXPoliceGearConversion>(pool->FirstActive(), pool);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->particles.GetActiveCount(), 6 + 40) << "dust and the ring of embers";
  auto fade = [&](int k) {
    // If the parameter is not written, -1 remains and fails the comparisons with 0 and 1.
    float v = -1;
    fx->armours[k].GetRenderEffectParam(0, &v);
    return v;
  };
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(fx->armours[k].IsEnabled());
  while (fx->T < 2.55f) Frame(0.05f);
  // The first armour is still whole just after 2.55 s and gone by 2.95 s, while the second is
  // still whole; by 3.55 s all three have faded.
  EXPECT_FLOAT_EQ(fade(0), 1);
  while (fx->T < 2.95f) Frame(0.05f);
  EXPECT_FLOAT_EQ(fade(0), 0);
  EXPECT_FLOAT_EQ(fade(1), 1);
  while (fx->T < 3.55f) Frame(0.05f);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(fade(k), 0) << k;
  auto bursts = [&] {
    // Adds up the flags of the plates that have burst. There are 8 + 12 + 10 = 30 plates, so 26
    // are expected just after 3.55 s and 30 after 3.7 s.
    int n = 0;
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < fx->plateCount[k]; ++i) n += fx->burst[k][i];
    }
    return n;
  };
  EXPECT_EQ(bursts(), 8 + 12 + 10 - 4) << "all but the plates of 3.6 s and later";
  while (fx->T < 3.7f) Frame(0.05f);
  EXPECT_EQ(bursts(), 8 + 12 + 10);
  p->GetActCtrl()->SetAction("Relax", true, 1.0f);
  Frame(0.05f);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(fx->armours[k].IsEnabled()) << "Fusion stopped";
  while (pool->FirstActive()) Frame(0.05f);
}

TEST_F(PoliceTest, ConversionRefusesAPolicemanWithoutHisLegs) {
  ObjPool* pool = Pool(gvFXPoliceGearConversionFile.Str(), 76);
  Walker("W", "Human");
  Call("FXPoliceGearConversion", {"W", "e"}, 0);
  auto* fx = EffectAs<cFXPoliceGearConversion>(pool->FirstActive(), pool);
  // The effect object is started even so, but it holds no policeman and its armours stay off.
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->police.Get(), nullptr);
  EXPECT_FALSE(fx->armours[0].IsEnabled());
  EXPECT_TRUE(log.Contains("'W' has no node R_Police-NoArmr_tronco-inferior"));
}

} // namespace
