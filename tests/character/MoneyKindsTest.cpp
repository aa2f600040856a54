// The money kinds (the banker's robbery, the bank master's swing and
// suction) and the small kinds (the mercenary's drink, the maintenance
// robot's laser started by the scripts).
#include "character/KindFixture.h"

#include "game/engine3d/fx/Trails.h"
#include "game/entities/Char/Type/BankMaster.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/Type/Banker.h"
#include "game/entities/Char/Type/Mercenary.h"
#include "game/entities/Vehicle/Car.h"
#include "game/world/FX/Chars/BankMasterAttack.h"
#include "game/world/FX/Chars/BankMasterSuction.h"
#include "game/world/FX/Chars/MaintenanceWork.h"
#include "game/world/FX/Chars/MercenaryDrink.h"
#include "game/world/FX/Chars/StealFX.h"
#include "support/SilentSound.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// A variable that has not been saved yet reads as 0, so a test can compare totals without creating
// the variable first.
int MoneyStat(const char* name) {
  const char* v = SaveVarGet(name);
  return v ? std::atoi(v) : 0;
}

// Counts positioned sounds whatever their name or place. The returned -1 differs from a real
// channel handle such as 0 or above.
class CountingSound : public SilentSound {
public:
  int32_t PlayAt(const char*, const Vector3&, int32_t) override {
    ++played;
    return -1;
  }
  int played = 0;
};

// A banker who selects by hand.
class SelectingBanker : public WalkChar {
public:
  using WalkChar::WalkChar;
  // Writes the selection straight into the walker, so a test needs no aiming to decide whom the
  // banker has picked.
  void Choose(Entity* e) { AutoSelectedEntity.Set(e); }
};

class MoneyKindsTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    if (HasFatalFailure()) return;
    const auto cycle = {"Relax*", "ActionInit", "Action*", "ActionEnd"};
    Class("BankDirector", cycle, "BankDirector/BankDirector.M3D");
    Class("BankMaster", cycle, "BankMaster/BankMaster.M3D");
    Class("Human", {"Relax*"});
    Class("Mercenary", {"Relax*"}, "Mercenary/MercenaryB.M3D");
    Class("MercenaryC", {"Relax*"}, "Mercenary/MercenaryC.M3D");
    // Tests compare the world's money with absolute sums, so it has to start from zero.
    g_World->Money().money = 0;
  }
  // Money is what the walker carries, while MoneyReward is the base of the bank master's share: a
  // quarter of 40 is 10. Life is set so that the walker counts as living. Returning the same
  // walker lets the call wrap its creation.
  static WalkChar* Purse(WalkChar* w, int money, int reward) {
    w->Money = money;
    w->MoneyReward = reward;
    w->Life = w->PrevLife = 100;
    return w;
  }
};

// The victim is there from the start, so the first call fails for lack of a selection and not for
// lack of a victim. Once he is chosen, his whole purse of 25 moves: it leaves him, enters the
// world's money and is added to the banker's statistic. The reward of 40 plays no part.
TEST_F(MoneyKindsTest, PlayersBankerRobsOnlyHisSelection) {
  ObjPool* steal = Pool(gvFXBankerStealFile.Str(), 72);
  auto* b = new SelectingBanker("B", 0, 95, 0);
  b->SetActCtrl("BankDirector");
  b->SetUserIndex(0);
  WalkChar* v = Purse(Walker("V", "Human", 0, -100), 25, 40);
  Call("BankerAttack", {"B", "steal"}, 0.2f);
  EXPECT_EQ(v->Money, 25) << "nobody selected";
  EXPECT_EQ(ActiveCount(steal), 0);

  b->Choose(v);
  Call("BankerAttack", {"B", "steal"}, 0.2f);
  EXPECT_EQ(v->Money, 0);
  EXPECT_EQ(g_World->Money().money, 25);
  EXPECT_EQ(MoneyStat("Stats.BankDirector"), 25);
  EXPECT_EQ(ActiveCount(steal), 1);
  // An empty purse is no target any more.
  Call("BankerAttack", {"B", "steal"}, 0.2f);
  EXPECT_EQ(ActiveCount(steal), 1);
}

// Pressing starts ActionInit and makes Action the default loop; releasing plays ActionEnd and
// makes Relax the default. The held flag is set once and not cleared, so the wind-down comes from
// the release call itself. A release from Relax must change nothing.
TEST_F(MoneyKindsTest, BankerButtonWindsUpAndDown) {
  WalkChar* b = Walker("B", "BankDirector");
  Call("BankDirectorActionPress", {"B"});
  EXPECT_STREQ(Body(b), "ActionInit");
  EXPECT_STREQ(b->GetActCtrl()->GetDefLoop(), "Action");
  b->Control().action = true;
  Call("BankDirectorEndActionInit", {"B", "init"}, 0.3f);
  EXPECT_STREQ(Body(b), "ActionInit") << "the button is held";
  Call("BankDirectorActionRelease", {"B"});
  EXPECT_STREQ(Body(b), "ActionEnd");
  EXPECT_STREQ(b->GetActCtrl()->GetDefLoop(), "Relax");
  b->GetActCtrl()->SetAction("Relax", true, 0);
  Call("BankDirectorActionRelease", {"B"});
  EXPECT_STREQ(Body(b), "Relax") << "nothing to wind down";
}

// The notice is the angle between the two headings as a percentage of half a turn, whatever its
// sign: pi / 4 gives 25 and -pi / 2 gives 50. Towards the ends it snaps: 0.2 pi gives 0 instead of
// 20, and 0.8 pi gives 100 instead of 80. Equal headings give 0 because the victim then looks the
// same way as the robber.
TEST_F(MoneyKindsTest, RobberyNoticeGrowsAsTheVictimFacesTheRobber) {
  const float pi = 3.1415927f;
  const struct {
    float victim, robber, notice;
  } cases[] = {{0, 0, 0},           {0.3f, 0.3f, 0},   {0, pi, 100},     {0, pi / 4, 25},
               {0, -pi / 2, 50},    {0, 0.7f * pi, 70}, {0, 0.2f * pi, 0}, {0, 0.8f * pi, 100}};
  for (const auto& c : cases) EXPECT_NEAR(RobberyNotice(c.victim, c.robber), c.notice, 1e-3f) << c.robber;
}

// The master faces negative z. The dead and the guarded walker stand 60 units to either side of
// the front one at the same depth, so it is their state and not their place that spares them. One
// victim pays 40 / 4 = 10, which leaves 15 of 25 and puts 10 in both totals.
TEST_F(MoneyKindsTest, BankMasterHitSucksOnlyLivingCharactersInFront) {
  ObjPool* suction = Pool(gvFXBankMasterSuctionFile.Str(), 90, 4);
  WalkChar* m = Walker("M", "BankMaster");
  m->SetUserIndex(0);
  WalkChar* front = Purse(Walker("Front", "Human", 0, -300), 25, 40);
  WalkChar* side = Purse(Walker("Side", "Human", 300, 0), 25, 40);
  WalkChar* behind = Purse(Walker("Behind", "Human", 0, 300), 25, 40);
  WalkChar* dead = Purse(Walker("Dead", "Human", 60, -300), 25, 40);
  dead->Life = 0;
  WalkChar* guarded = Purse(Walker("Guarded", "Human", -60, -300), 25, 40);
  guarded->Invulnerable = true;
  char_kinds::SetEnergy(m, 1.0f);

  Call("BankMasterHitEvent", {"M", "hit"}, 0.3f);
  EXPECT_EQ(front->Money, 15) << "a quarter of its reward";
  for (WalkChar* w : {side, behind, dead, guarded}) EXPECT_EQ(w->Money, 25) << w->GetName();
  EXPECT_EQ(g_World->Money().money, 10);
  EXPECT_EQ(MoneyStat("Stats.BankMaster"), 10);
  EXPECT_EQ(ActiveCount(suction), 1);
  // The hit costs 0.05 of the energy, which was set to 1 beforehand so that the loss can be read
  // off directly.
  EXPECT_NEAR(char_kinds::GetEnergy(m), 0.95f, 1e-5f);
}

// A stream fades in from invisible (255), is solid at mid-way (0) and fades out again. The two
// half-way points show how 127.5 is rounded: 128 on the way in and 127 on the way out.
TEST_F(MoneyKindsTest, SuctionStreamsFadeAndClinkOncePerUse) {
  const struct {
    float p;
    int transparency;
  } fades[] = {{0, 255}, {0.05f, 128}, {0.5f, 0}, {0.9f, 127}};
  for (const auto& f : fades) EXPECT_EQ(cFXBankMasterSuction::StreamTransparency(f.p), f.transparency) << f.p;

  CountingSound sound;
  SoundSystem* saved = SoundSys;
  SoundSys = &sound;
  ObjPool* pool = Pool(gvFXBankMasterSuctionFile.Str(), 90);
  Drive(gvFXBankMasterSuctionFile.Str());
  WalkChar* m = Walker("M", "BankMaster");
  WalkChar* t = Walker("T", "Human", 0, -300);
  for (int use = 0; use < 6; ++use) {
    auto* fx = StartPooled<cFXBankMasterSuction>(gvFXBankMasterSuctionFile.Str(), 2.0f, [](PoolObject&) {});
    ASSERT_NE(fx, nullptr);
    // Both ends of the stream are set before Start, in this order of calls for each use.
    fx->SetBankMaster(m);
    fx->SetTarget(t);
    fx->Start();
    sound.played = 0;
    bool flowed = false;
    // Twenty frames of 0.05 s make 1 s, half of the effect's life of 2 s. Streams must therefore
    // have arrived on their own; the end of the effect cannot be what removed them.
    for (int frame = 0; frame < 20; ++frame) {
      Frame(0.05f);
      flowed = flowed || fx->particles.GetActiveCount() > 0;
    }
    EXPECT_TRUE(flowed);
    EXPECT_EQ(fx->particles.GetActiveCount(), 0) << "every stream arrived and was removed";
    EXPECT_EQ(sound.played, 1) << use;
    EXPECT_NE(fx->lastSound, 0) << "the first sound never plays";
    // Ends this use early, so the next round starts from an idle pool object.
    pool->FirstActive()->life = 0;
    Frame(0.05f);
  }
  SoundSys = saved;
}

// The arc's top value climbs from 32 to 255 and is held there past 1: at 0.5 it is 32 + 0.5 * 223
// = 143.5, cut to 143. While the swing plays, the effect outlives 1.5 s of frames; its fade begins
// when the action changes.
TEST_F(MoneyKindsTest, BankMasterArcFadesAfterTheSwing) {
  const struct {
    float s;
    unsigned top;
  } tops[] = {{0, 32}, {0.5f, 143}, {1, 255}, {1.6f, 255}};
  for (const auto& t : tops) EXPECT_EQ(cFXBankMasterAttack::ArcTop(t.s), t.top) << t.s;

  ObjPool* pool = Pool(gvFXBankMasterAttackFile.Str(), 89);
  Drive(gvFXBankMasterAttackFile.Str());
  WalkChar* m = Walker("M", "BankMaster");
  m->GetActCtrl()->SetAction("Action", true, 0);
  Call("FXBankMasterAttack", {"M", "arc"}, 0);
  auto* fx = dynamic_cast<cFXBankMasterAttack*>(pool->FirstActive()->effect);
  ASSERT_NE(fx, nullptr);
  for (int i = 0; i < 30; ++i) Frame(0.05f);
  EXPECT_EQ(ActiveCount(pool), 1) << "kept while the swing plays";
  EXPECT_EQ(fx->arc.trailsys->PointBack(0).color, 0x5CFFFF6Au);

  m->GetActCtrl()->SetAction("Relax", true, 0);
  // Two steps of 0.125 s add up to exactly 0.25 s in binary, half of the 0.5 s fade. The lower
  // three bytes are halved and cut, FF to 7F and 6A to 35, while the top byte 5C stays.
  Frame(0.125f);
  Frame(0.125f);
  EXPECT_EQ(fx->arc.trailsys->PointBack(0).color, 0x5C7F7F35u) << "half bright at 0.25 s";
  Frame(0.125f);
  Frame(0.15f);
  EXPECT_FALSE(fx->arc.IsActive());
  EXPECT_FALSE(fx->glow.IsActive());
  for (int i = 0; i < 20; ++i) Frame(0.05f);
  EXPECT_EQ(ActiveCount(pool), 0);
}

// The plain walker has no node DF_Batton. That is logged, and the effect must be gone after two
// frames.
TEST_F(MoneyKindsTest, BankMasterWithoutBatonShowsNoArc) {
  ObjPool* pool = Pool(gvFXBankMasterAttackFile.Str(), 89);
  Drive(gvFXBankMasterAttackFile.Str());
  Walker("H", "Human");
  Call("FXBankMasterAttack", {"H", "arc"}, 0);
  EXPECT_TRUE(log.Contains("DF_Batton"));
  Frame(0.05f);
  Frame(0.05f);
  EXPECT_EQ(ActiveCount(pool), 0);
}

// Drops begin at 0.5 s: 24 frames of 0.02 s reach 0.48 s and show none, six more reach 0.6 s and
// do. The last hundred frames carry the time to 2.6 s, beyond the life of 2 s.
TEST_F(MoneyKindsTest, MercenarySpillsOnlyWhileHeDrinks) {
  ObjPool* pool = Pool(gvFXMercenaryDrinkFile.Str(), 91);
  Drive(gvFXMercenaryDrinkFile.Str());
  WalkChar* m = Walker("Merc", "MercenaryC");
  EXPECT_STREQ(m->GetModel()->GetName(), cFXMercenaryDrink::kLongModel);
  Call("FXMercenaryDrink", {"Merc", "drink"}, 0.1f);
  auto* fx = dynamic_cast<cFXMercenaryDrink*>(pool->FirstActive()->effect);
  ASSERT_NE(fx, nullptr);
  EXPECT_GE(fx->jugNode, 0);
  for (int i = 0; i < 24; ++i) Frame(0.02f);
  EXPECT_EQ(fx->particles.GetActiveCount(), 0) << "nothing before 0.5 s";
  for (int i = 0; i < 6; ++i) Frame(0.02f);
  EXPECT_GT(fx->particles.GetActiveCount(), 0);
  for (int i = 0; i < 100; ++i) Frame(0.02f);
  EXPECT_EQ(ActiveCount(pool), 0) << "two seconds of life";

  // The larger drops need an exact match of the model name, case included; other names and a null
  // name get scale 1.
  const struct {
    const char* name;
    float scale;
  } models[] = {{"MercenaryC.M3D", 1.5f}, {"mercenaryc.m3d", 1}, {"MercenaryB.M3D", 1}, {nullptr, 1}};
  for (const auto& c : models) EXPECT_EQ(cFXMercenaryDrink::DropScale(c.name), c.scale) << (c.name ? c.name : "");

  Call("FXMercenaryDrink", {"Nobody", "drink"}, 0.1f);
  EXPECT_TRUE(log.Contains("FXMercenaryDrink: 'Nobody'"));
  EXPECT_EQ(ActiveCount(pool), 0);
}

// A NaN time is reported like a number missing from the stream, while 0 and negative times are
// refused by value. The log gathers over all cases, so each expected text has to differ from the
// others to prove its own refusal. The valid call at the end turns its 3.5 s into the effect's
// life.
TEST_F(MoneyKindsTest, MaintenanceWorkTakesTheScriptsTimeAndRefusesBadStreams) {
  ObjPool* pool = Pool(gvFXMaintenanceWorkFile.Str(), 75);
  Class("Robot", {"Relax*", "Work*"}, "Lifecycle/Maintenance.M3D");
  Walker("Robot", "Robot");
  Walker("Walker", "Human", 300);
  auto* ship = static_cast<Car*>(g_World->CreateEntity("Ship", 0, 0, -300, "Car"));
  ship->SetModel("S", 1, 1, 1, 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char *robot, *ship;
    float time;
    const char* logged;
  } refused[] = {{"Nobody", "Ship", 3, "'Nobody' names no entity"},
                 {"Robot", "Walker", 3, "'Walker' is no ship"},
                 {"Robot", "Ship", 0, "work time 0"},
                 {"Robot", "Ship", -2, "work time -2"},
                 {"Robot", "Ship", nan, "end before a number"}};
  for (const auto& r : refused) {
    cPy_Function f;
    ASSERT_TRUE(f.SetFunc("!FXMaintenanceWork"));
    f.AddParamString(r.robot);
    f.AddParamString(r.ship);
    f.AddParamFloat(r.time);
    f.Execute();
    EXPECT_TRUE(log.Contains(r.logged)) << r.logged;
    EXPECT_EQ(ActiveCount(pool), 0) << r.logged;
  }
  Call("FXMaintenanceWork", {"Robot", "Ship"}, 3.5f);
  ASSERT_EQ(ActiveCount(pool), 1);
  EXPECT_FLOAT_EQ(pool->FirstActive()->life, 3.5f) << "the laser lasts the work time";
}

TEST_F(MoneyKindsTest, GamblerHeadSwitchNeedsTheGamblersEffect) {
  // The message names the gambler although the first parameter is "Anyone", so the lookup does not
  // depend on that parameter.
  Call("FXCrazyGamblerSetHeadModel", {"Anyone", "MeetGamblerCrazyHead"}, 0.1f);
  EXPECT_TRUE(log.Contains("FXCrazyGamblerSetHeadModel: 'MeetGamblerCrazyGambler'")) << "no gambler";
  // The second check waits for the same text, so the line logged by the first call has to go or it
  // would satisfy that check by itself.
  LogCapture::Lines().clear();
  // A gambler whose model carries no crackle, and a head beside him.
  for (const char* name : {"MeetGamblerCrazyGambler", "MeetGamblerCrazyHead"}) {
    auto* o = static_cast<Obj*>(g_World->CreateEntity(name, 0, 95, 0, "WithLife"));
    o->SetModel("Models/Chars/Walker/Walker.M3D", 1, 1, 1, 1);
  }
  Call("FXCrazyGamblerSetHeadModel", {"MeetGamblerCrazyGambler", "MeetGamblerCrazyHead"}, 0.1f);
  EXPECT_TRUE(log.Contains("FXCrazyGamblerSetHeadModel: 'MeetGamblerCrazyGambler'")) << "no effect";
}

} // namespace
