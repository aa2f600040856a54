// The armed kinds: the gear's shots and its ball's damage, the bishop's ray,
// Berto's flash, the messenger's shot and data pack, Rusty's blow,
// Sebastian's flash and the sentinel's pointing.
#include "character/KindFixture.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/entities/Char/Type/Berto.h"
#include "game/entities/Char/Type/Bishop.h"
#include "game/entities/Char/Type/Flash.h"
#include "game/entities/Char/Type/Messenger.h"
#include "game/entities/Char/Type/Rusty.h"
#include "game/entities/Char/Type/Sebastian.h"
#include "game/entities/Char/Type/Sentinel.h"
#include "game/entities/Char/Type/SpecialAction.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMessenger.h"
#include "game/entities/Game/Item.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/filesys/FileMem.h"
#include "game/logic/Chars/MessengerGame.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Police/GearLogic.h"
#include "game/sound/SoundSystem.h"
#include "game/world/FX/Chars/BertoFlash.h"
#include "game/world/FX/Chars/BishopAttack.h"
#include "game/world/FX/Chars/BishopSellLife.h"
#include "game/world/FX/Chars/CharacterArgs.h"
#include "game/world/FX/Chars/GearMissileFX.h"
#include "game/world/FX/Chars/MessengerAttack.h"
#include "game/world/FX/Chars/MessengerTakeDataPack.h"
#include "game/world/FX/Chars/SebastianFlash.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/WorldGVars.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Saved(const char* name) {
  // A variable that was never written counts as 0, so the differences taken below hold from the
  // first kill on.
  const char* v = SaveVarGet(name);
  return v ? std::atoi(v) : 0;
}

class ShooterKindsTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    if (HasFatalFailure()) return;
    // The balls carry a looping sound.
    SetSoundGameClock([] { return 0.0; });
    // The clock installed just before stands still at 0, so sounds do not depend on real time.
    StartSoundSystem();
    // One list serves the four armed classes; the others get only the actions that their cases
    // play.
    const auto cycle = {"Relax*", "ActionInit", "Action*", "ActionEnd", "FlashedInit", "Flashed*", "CrabClose",
                        "DropDataEnd"};
    Class("Gear", cycle);
    Class("Bishop", cycle, "Bishop/Bishop.M3D");
    Class("Berto", cycle, "Berto/Berto.M3D");
    Class("Messenger", cycle, "Messenger/Messenger.M3D");
    Class("Police", {"Relax*"});
    Class("Sentinel", {"Relax*", "ActionInit", "Action*"});
    Class("Human", {"Relax*", "FlashedInit", "Flashed*"});
    g_World->Alarm().Level = 0;
  }
  void TearDown() override {
    g_World->Alarm().Level = 0;
    g_World->Alarm().On = false;
    KindTest::TearDown();
    // Sound goes last, in reverse of the set-up, because entities that hold a looping sound may
    // live until the base tear-down.
    StopSoundSystem();
  }
  // A ball of the gear's at (x, z) as GearHit finds it.
  static Missile* Ball(const char* owner, float x, float z) {
    auto* m = static_cast<Missile*>(g_World->CreateEntity("Ball", x, 95, z, "Missile"));
    // The shooter is stored by name. GearHit also gets an owner's name in its parameters, and the
    // two may differ, as the ownerless case below uses.
    m->SetParent(owner);
    return m;
  }
  static WalkChar* Living(WalkChar* w, int life) {
    // Both values are set so that the character starts without a difference between its present
    // and previous life.
    w->Life = w->PrevLife = life;
    return w;
  }
  // Level 1 is the ordinary setting for these tests; the easy cases override it with 0 in a
  // narrower scope.
  ScopedGVar<GVarInt, int> skill_{gvGameSkill, 1};
};

TEST_F(ShooterKindsTest, PlayersGearShotRaisesTheAlarmAndEachBallHasItsOwnName) {
  Pool(gvFXGearMissileFile.Str(), 71, 2);
  WalkChar* g = Walker("G", "Gear");
  g->SetUserIndex(0);
  // Sets the price of one shot, which the test then finds in EnergyUsed.
  g->EnergyBarDecr = 0.2f;
  Call("GearShoot", {"G"});
  EXPECT_NEAR(g_World->Alarm().GetLevel(), 0.1f, 1e-6f);
  EXPECT_NEAR(g->EnergyUsed, 0.2f, 1e-6f);
  Call("GearShoot", {"G"});
  Entity* first = g_World->FindEntity("GearMissile");
  ASSERT_NE(first, nullptr);
  Entity* second = nullptr;
  // Looking up the base name yields only the first ball. The second carries another name, so it is
  // found by walking the entity list and comparing types.
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInList())
    if (e != first && e->IsType("Missile")) second = e;
  ASSERT_NE(second, nullptr) << "a second ball";
  EXPECT_STRNE(second->GetName(), first->GetName());
  auto* ball = static_cast<Missile*>(first);
  EXPECT_STREQ(ball->GetParent(), "G");
  EXPECT_FLOAT_EQ(ball->GetLifeTime(), 5.0f);
  ObjPool* pool = g_World->GetObjPool(gvFXGearMissileFile.Str());
  ASSERT_NE(pool->FirstActive(), nullptr);
  EXPECT_NE(EffectAs<cFXGearMissile>(pool->FirstActive(), pool), nullptr) << "the ball's effect rides it";
}

TEST_F(ShooterKindsTest, GearBallDamage) {
  // A direct hit costs 20 and the blast another 20, so a victim at the ball's own place falls from
  // 100 to 60, and one 1000 away only to 80. For a player's gear each of these wounds adds 0.2 to
  // the alarm, and a kill fills it to 1 and counts once in the statistic. A computer's gear moves
  // no alarm, and at skill 0 its hit is halved to 10.
  struct Case {
    const char* what;
    bool player, aiEasy;
    float victimZ;  // the ball stands at z 0
    int life, lifeAfter;
    float alarm;
    int kills;
  } cases[] = {
      {"a wound beyond the blast", true, false, 1000, 100, 80, 0.2f, 0},
      {"hit and blast at the impact point", true, false, 0, 100, 60, 0.4f, 0},
      {"a kill", true, false, 1000, 20, 0, 1.0f, 1},
      {"an easy computer gear", false, true, 1000, 100, 90, 0, 0},
      {"a computer gear", false, false, 1000, 100, 80, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_World->Alarm().Level = 0;
    // The gear stands far from the ball at the origin, which shows that the blast is measured from
    // the ball and not from the shooter.
    WalkChar* g = Walker("G", "Gear", 5000, 5000);
    if (c.player) g->SetUserIndex(0);
    int behaviour[8] = {};
    if (c.aiEasy) {
      g->WalkCharCreateKindAI(true, behaviour);
      ASSERT_NE(g->GetCharAI(), nullptr);
    }
    ScopedGVar<GVarInt, int> skill(gvGameSkill, c.aiEasy ? 0 : 1);
    WalkChar* v = Living(Walker("V", "Human", 0, c.victimZ), c.life);
    Ball("G", 0, 0);
    // The statistic carries over from case to case, so only its growth is compared.
    const int kills = Saved("Stats.Gear");
    Call("GearHit", {"Ball", "G", "V"});
    EXPECT_EQ(v->Life, c.lifeAfter);
    EXPECT_NEAR(g_World->Alarm().GetLevel(), c.alarm, 1e-5f);
    EXPECT_EQ(Saved("Stats.Gear") - kills, c.kills);
    for (const char* name : {"G", "V", "Ball"}) g_World->FindEntity(name)->Delete();
    // An update of zero length lets the deletions take effect without time passing, so the next
    // case can reuse the same names.
    g_World->Update(0);
  }
}

TEST_F(ShooterKindsTest, GearBallSparesItsOwnerAndAnOwnerlessBallStillHurts) {
  WalkChar* g = Living(Walker("G", "Gear"), 100);
  g->SetUserIndex(0);
  Ball("G", 0, 0);
  Call("GearHit", {"Ball", "G", "G"});
  EXPECT_EQ(g->Life, 100) << "neither the direct hit nor the blast";
  // At 1000 from the ball the victim is outside the blast and loses just the 20 of the direct hit.
  WalkChar* v = Living(Walker("V", "Human", 0, 1000), 100);
  // The owner named here does not exist, so no player can be blamed and the alarm stays. The
  // damage is still dealt, and the attacker is taken from the ball's parent, G.
  Call("GearHit", {"Ball", "Nobody", "V"});
  EXPECT_EQ(v->Life, 80);
  EXPECT_FLOAT_EQ(g_World->Alarm().GetLevel(), 0) << "an unknown owner moves no alarm";
  EXPECT_EQ(v->HitQueue().GetAttacker(), g) << "the ball's shooter is the attacker";
}

TEST_F(ShooterKindsTest, BadStreamsAreRefused) {
  Walker("G", "Gear");
  Ball("G", 0, 0);
  // Longer than the natives accept for a name, so it must be refused and not cut short.
  const std::string longName(200, 'x');
  struct Case {
    const char* native;
    std::vector<unsigned char> stream;
  };
  // Builds a parameter stream of names, each closed by a zero byte. With terminated false the last
  // zero is dropped, so the final name runs into the end of the stream.
  auto text = [](std::initializer_list<std::string> parts, bool terminated) {
    std::vector<unsigned char> s;
    for (const std::string& p : parts) {
      s.insert(s.end(), p.begin(), p.end());
      s.push_back(0);
    }
    if (!terminated) s.pop_back();
    return s;
  };
  const Case cases[] = {
      {"GearHit", text({"Ball", "G"}, true)},
      {"GearHit", text({"Ball", "G", longName}, true)},
      {"GearHit", text({"Ball", "G", "V"}, false)},
      {"FXBishopSellLife", text({"G"}, true)},
      {"FXBishopSellLife", text({longName, "G"}, true)},
      {"MessengerTakeDataPack", text({"MessengerDataPack"}, true)},
      {"MessengerTakeDataPack", text({"MessengerDataPack", "G"}, false)},
  };
  for (const Case& c : cases) {
    // Several cases expect the same message, so the log is emptied to keep an earlier one from
    // satisfying the check.
    LogCapture::Lines().clear();
    std::vector<unsigned char> bytes = c.stream;
    cFileMem params(bytes.data(), static_cast<int>(bytes.size()), false);
    params.Open("", FILE_MODE_READ);
    // Call takes whole names, so a damaged stream has to be handed to the native directly.
    FindNativeCallback(c.native)(&params);
    EXPECT_TRUE(log.Contains((std::string(c.native) + ": the parameters hold no name").c_str())) << c.native;
  }
  Call("FXBishopSellLife", {"G", ""});
  EXPECT_TRUE(log.Contains("StartBishopSellLifeFX: no buyer"));
}

TEST_F(ShooterKindsTest, BishopRay) {
  Pool(gvFXBishopAttackFile.Str(), 80);
  // The ray takes 4 from its victim, or 2 from an easy computer bishop. A player's wound to a
  // human adds 0.1 to the alarm, while a kill or any hit on a policeman fills it. A body already
  // at 0 goes down to -4 and fills the alarm too, but is not counted as a second kill.
  struct Case {
    const char* what;
    bool player, aiEasy;
    const char* victimClass;
    int life, lifeAfter;
    float alarm;
    int kills;
  } cases[] = {
      {"a player's wound", true, false, "Human", 100, 96, 0.1f, 0},
      {"a player's kill", true, false, "Human", 4, 0, 1.0f, 1},
      {"a hit on a corpse", true, false, "Human", 0, -4, 1.0f, 0},
      {"a policeman wounded", true, false, "Police", 100, 96, 1.0f, 0},
      {"an easy computer bishop", false, true, "Human", 100, 98, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_World->Alarm().Level = 0;
    WalkChar* b = Walker("B", "Bishop");
    if (c.player) b->SetUserIndex(0);
    int behaviour[8] = {};
    if (c.aiEasy) b->WalkCharCreateKindAI(true, behaviour);
    ScopedGVar<GVarInt, int> skill(gvGameSkill, c.aiEasy ? 0 : 1);
    WalkChar* v = Living(Walker("V", c.victimClass, 0, -300), c.life);
    const int kills = Saved("Stats.Bishop");
    Call("BishopAttack", {"B"});
    EXPECT_EQ(v->Life, c.lifeAfter);
    EXPECT_NEAR(g_World->Alarm().GetLevel(), c.alarm, 1e-5f);
    EXPECT_EQ(Saved("Stats.Bishop") - kills, c.kills);
    for (const char* name : {"B", "V"}) g_World->FindEntity(name)->Delete();
    g_World->Update(0);
  }
  // With no life left the attack must stop before it charges any energy.
  WalkChar* dead = Living(Walker("Dead", "Bishop"), 0);
  Call("BishopAttack", {"Dead"});
  EXPECT_FLOAT_EQ(dead->EnergyUsed, 0) << "a dead bishop pays nothing";
}

TEST_F(ShooterKindsTest, BertoFlashesOneOfTwoFacingHimAndGivesOnFlashBack) {
  Pool(gvFXBertoFlashFile.Str(), 82);
  WalkChar* berto = Walker("Berto", "Berto");
  // Both humans are turned by half a circle, so they look back at Berto at the origin; a yaw of 0
  // would have them look away along -Z.
  WalkChar* near = Walker("Near", "Human", 0, -200, kPi);
  WalkChar* far = Walker("Far", "Human", 50, -250, kPi);
  ASSERT_TRUE(gvOnFlash.value.SetFunc("SampleShooters.Flashed"));
  Call("BertoHitEvent", {"Berto"});
  // Each comparison gives 0 or 1, so a sum of 1 means exactly one was flashed, whichever of the
  // two it was.
  EXPECT_EQ((std::strcmp(Body(near), "FlashedInit") == 0) + (std::strcmp(Body(far), "FlashedInit") == 0), 1);
  EXPECT_STREQ(gvOnFlash.value.GetFunctionName(), "Flashed") << "the script's binding is back";
  EXPECT_FALSE(gvOnFlash.value.IsNative());
  // The binding is global and would otherwise still be set in later tests.
  gvOnFlash.value.Clear();
  ObjPool* pool = g_World->GetObjPool(gvFXBertoFlashFile.Str());
  ASSERT_NE(pool->FirstActive(), nullptr);
  auto* fx = EffectAs<cFXBertoFlash>(pool->FirstActive(), pool);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->berto.Get(), berto);
  EXPECT_FLOAT_EQ(pool->FirstActive()->life, 0.8f);
}

int g_takenCalls = 0;
std::string g_taker;
// A native callback is a plain function with no access to the fixture, so it reports through the
// two globals above. The call is counted even when no name can be read.
void TakenForTest(cAbstractFile* params) {
  char name[128];
  if (char_args::ReadName(params, name, "TakenForTest")) g_taker = name;
  ++g_takenCalls;
}
NativeCallback g_takenForTest{"ShooterKindsTakenForTest", TakenForTest};

// Sets up a handover: the carrier at z -300 holds the pack, the courier stands at the origin, and
// the taken callback is bound to the counting function above.
class DataPackTest : public ShooterKindsTest {
protected:
  void SetUp() override {
    ShooterKindsTest::SetUp();
    if (HasFatalFailure()) return;
    Pool(gvFXMessengerAttackFile.Str(), 84);
    Pool(gvFXMessengerTakeDataPackFile.Str(), 85, 2);
    courier_ = Walker("Courier", "Messenger");
    carrier_ = Walker("Carrier", "Messenger", 0, -300);
    pack_ = static_cast<item*>(g_World->CreateEntity(gvMessengerDataPack.Str(), 0, 95, -300, "item"));
    pack_->SetModel("Models/Misc/DataPack.M3D", 1, 1, 1, 0);
    pack_->ModelLink().Link("Carrier", "DC_DataPack");
    // Must hold before any case runs, otherwise a pack that was never attached would look like one
    // that was dropped.
    ASSERT_EQ(pack_->ModelLink().LinkedTo(), carrier_);
    gvMessengerTakenCallback.value.SetFunc("!ShooterKindsTakenForTest");
    g_takenCalls = 0;
  }
  void TearDown() override {
    // The callback variable is global, so it is cleared here and not left bound for other tests.
    gvMessengerTakenCallback.value.Clear();
    ShooterKindsTest::TearDown();
  }
  WalkChar *courier_ = nullptr, *carrier_ = nullptr;
  item* pack_ = nullptr;
};

TEST_F(DataPackTest, ShotCarrierDropsThePackAndOnlyAHealthyMessengerTakesIt) {
  // One shot has three results: the pack comes loose, its carrier is flashed, and the pack's take
  // callback is armed for the next messenger.
  Call("MessengerAttack", {"Courier"});
  EXPECT_EQ(pack_->ModelLink().LinkedTo(), nullptr) << "dropped";
  EXPECT_STREQ(Body(carrier_), "FlashedInit");
  EXPECT_TRUE(pack_->TakeCallback().IsBoundTo(FindNativeCallback("MessengerTakeDataPack")));
  carrier_->GetActCtrl()->SetAction("Flashed", true, 1.0f);
  Call("MessengerTakeDataPack", {gvMessengerDataPack.Str(), "Carrier"});
  EXPECT_EQ(pack_->ModelLink().LinkedTo(), nullptr) << "a flashed messenger cannot take it";
  Call("MessengerTakeDataPack", {"SomethingElse", "Courier"});
  EXPECT_EQ(pack_->ModelLink().LinkedTo(), nullptr) << "another item";
  EXPECT_EQ(g_takenCalls, 0);
  // Characters look along -Z: the courier at the origin with yaw 0 faces the
  // pack at z -300.
  courier_->SetViewAng(Vector3{0, 0, 0});
  Call("MessengerTakeDataPack", {gvMessengerDataPack.Str(), "Courier"});
  EXPECT_EQ(pack_->ModelLink().LinkedTo(), courier_);
  // Taking the pack also disarms its callback; it was set only while the pack lay free.
  EXPECT_FALSE(pack_->TakeCallback().IsSet());
  EXPECT_STREQ(Body(courier_), "CrabClose") << "facing the pack";
  EXPECT_EQ(g_takenCalls, 1);
  EXPECT_EQ(g_taker, "Courier");
  ObjPool* pool = g_World->GetObjPool(gvFXMessengerTakeDataPackFile.Str());
  ASSERT_NE(pool->FirstActive(), nullptr);
  EXPECT_NE(EffectAs<cFXMessengerTakeDataPack>(pool->FirstActive(), pool), nullptr);

  // At z -500 with yaw 0 the pack (at z -300) is behind it.
  WalkChar* back = Walker("Back", "Messenger", 0, -500, 0);
  Call("MessengerTakeDataPack", {gvMessengerDataPack.Str(), "Back"});
  EXPECT_STREQ(Body(back), "DropDataEnd") << "the pack behind it";
  // Whichever closing action is chosen, CrabClose in front or DropDataEnd behind, is a one-time
  // move, so the messenger must have Relax to return to.
  EXPECT_STREQ(back->GetActCtrl()->GetDefLoop(), "Relax");
}

// The messenger's arcs rest while it plays "Relax" itself, and only then.
TEST_F(ShooterKindsTest, TheMessengersArcsRestWhileItPlaysRelax) {
  const int savedSeen = gvR_SplitScreen.value;
  gvR_SplitScreen.value = 1; // every model counts as seen
  // Relax1 begins with the same letters as Relax, so a test of the prefix alone would wrongly put
  // the arcs to rest.
  Class("ArcMessenger", {"Relax*", "Relax1*"}, "Messenger/Messenger.M3D");
  WalkChar* m = Walker("Arcs", "ArcMessenger");
  m->Life = 100;
  m->SetFX("Messenger.M3D");
  auto* fx = dynamic_cast<EmbeddedFXMessenger*>(m->GetEmbeddedFX());
  ASSERT_NE(fx, nullptr);
  g_World->SetPlayerCamPos(0, Vector3().Add(m->GetPosition(), Vector3{0, 0, 500}));
  // Relax comes twice so that the arcs are also seen to stop after they have been running.
  for (const auto& [action, active] : {std::pair{"Relax", false}, std::pair{"Relax1", true}, std::pair{"Relax", false}}) {
    m->GetActCtrl()->SetAction(action, true, 1.0f);
    fx->Update(0.02f);
    EXPECT_EQ(fx->IsActive(), active) << action;
  }
  gvR_SplitScreen.value = savedSeen;
}

TEST_F(DataPackTest, DeletedPackEndsTheTakeEffect) {
  Call("MessengerTakeDataPack", {gvMessengerDataPack.Str(), "Courier"});
  ObjPool* pool = g_World->GetObjPool(gvFXMessengerTakeDataPackFile.Str());
  Drive(gvFXMessengerTakeDataPackFile.Str());
  PoolObject* o = pool->FirstActive();
  ASSERT_NE(o, nullptr);
  Frame(0.02f);
  // Plenty of life is left here, so the end seen below comes from the deleted pack and not from
  // the effect running out.
  EXPECT_GT(o->life, 0.5f);
  pack_->Delete();
  g_World->Update(0);
  Frame(0.02f);
  // The effect ends itself by giving up its life; the object has left the pool after the following
  // frame.
  EXPECT_LE(o->life, 0);
  Frame(0.06f);
  EXPECT_EQ(pool->FirstActive(), nullptr);
}

TEST_F(ShooterKindsTest, RustysBlowShowsOnlyWhereACameraSeesIt) {
  ObjPool* pool = Pool(gvFXRustyHitFile.Str(), 1, 2);
  CEngCamera camera;  // at the origin, looking along +Z
  // The active camera is a pointer to this local object. It is reset before the first assertion
  // that could leave the test early, so it cannot outlive the camera.
  SetActiveCamera(&camera);
  // Behind the camera, which looks along +Z, so no effect may start; the one at z 500 is in view.
  Walker("Behind", "Human", 0, -5000);
  Call("FXRustyHit", {"Behind"});
  EXPECT_EQ(pool->FirstActive(), nullptr);
  Walker("Near", "Human", 0, 500);
  Call("FXRustyHit", {"Near"});
  SetActiveCamera(nullptr);
  ASSERT_NE(pool->FirstActive(), nullptr);
  EXPECT_GT(EffectAs<cFXParticles>(pool->FirstActive(), pool)->particles.GetActiveCount(), 40);
}

TEST_F(ShooterKindsTest, SebastianFlashNeedsALivingOne) {
  ObjPool* pool = Pool(gvFXSebastianFlashFile.Str(), 86);
  // An unknown name is logged and must not take an object from the pool.
  Call("FXSebastianFlash", {"Nobody"});
  EXPECT_TRUE(log.Contains("FXSebastianFlash: 'Nobody' is no living entity"));
  EXPECT_EQ(pool->FirstActive(), nullptr);
  Walker("Sebastian", "Human");
  Call("FXSebastianFlash", {"Sebastian"});
  ASSERT_NE(pool->FirstActive(), nullptr);
  EXPECT_FLOAT_EQ(pool->FirstActive()->life, 2.0f);
}

// A sentinel whose aim assistance is set by hand.
class AimedSentinel : public WalkChar {
public:
  using WalkChar::WalkChar;
  // The aimed entity is a member of WalkChar that a test cannot set from outside, so this subclass
  // passes it through.
  void Aim(Entity* e) { AutoSelectedEntity.Set(e); }
};

TEST_F(ShooterKindsTest, PlayersSentinelAccuses) {
  auto* s = new AimedSentinel("S", 0, 95, 0);
  s->SetActCtrl("Sentinel");
  s->SetUserIndex(0);
  cIntPoliceLogic& police = g_World->Logic().IntPolice();
  g_World->Update(0); // S becomes player 0
  WalkChar* gear = Walker("G", "Gear", 2000, 0);
  gear->SetEntityList("Gear");
  cBaseLogic* gearLogic = GetCharLogic(gear);
  ASSERT_NE(gearLogic, nullptr);
  // With the alarm off, pointing at a gear or a sentinel fills the alarm and leaves the attacking
  // gear on the player. Pointing at a human leaves the level at 0 and sends the gear after that
  // human. While the alarm is on, a gear can be accused too: the level stays at 0.5 and the
  // attacker turns to it.
  struct Case {
    const char* cls;
    bool alarmOn;
    float alarm;
    bool redirected;
  } cases[] = {{"Gear", false, 1.0f, false}, {"Human", false, 0, true}, {"Sentinel", false, 1.0f, false},
               {"Gear", true, 0.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    g_World->Alarm().Level = c.alarmOn ? 0.5f : 0;
    g_World->Alarm().On = c.alarmOn;
    // The attack is aimed at the player again in every case, because the case before may have
    // turned the gear to a character that is now deleted.
    gearLogic->SetState(GEAR_ATTACK, s);
    s->Control().SetTarget(nullptr);
    WalkChar* b = Walker("B", c.cls, 0, -300);
    s->Aim(b);
    EXPECT_EQ(SentinelGetPointTarget(s), b);
    Call("SentinelPoint", {"S"});
    EXPECT_NEAR(g_World->Alarm().GetLevel(), c.alarm, 1e-6f);
    // The Gear after the player turns to the one he points at.
    EXPECT_EQ(gearLogic->GetTarget() == b, c.redirected);
    // A sentinel that is pointed at never becomes the control target; the other classes do.
    EXPECT_EQ(s->Control().GetTarget(), std::strcmp(c.cls, "Sentinel") == 0 ? nullptr : b);
    b->Delete();
    g_World->Update(0);
  }
  police.sentinelBusy = true;
  g_World->Alarm().On = true;
  EXPECT_EQ(SentinelGetPointTarget(s), nullptr) << "the police forbid pointing";
  police.sentinelBusy = false;
}

TEST_F(ShooterKindsTest, SpecialActionCycleWindsDownAndRepeatsWhileHeld) {
  WalkChar* m = Walker("M", "Messenger");
  m->SetUserIndex(0);
  m->GetActCtrl()->SetAction("Action", true, 1.0f);
  // The button stays held throughout, so whether the action repeats depends on energy alone.
  m->Control().action = true;
  SpecialActionAttack(m, 0.05f);
  EXPECT_STREQ(Body(m), "Action");
  // Each attack takes its cost from the energy: 1 - 0.05 leaves 0.95, enough to stay in the loop.
  EXPECT_NEAR((1 - m->EnergyUsed), 0.95f, 1e-6f);
  // With 0.9 used, one more attack brings it to 0.95 and leaves 0.05, which is below the limit and
  // winds the action down.
  m->EnergyUsed = 0.9f;
  SpecialActionAttack(m, 0.05f);
  EXPECT_STREQ(Body(m), "ActionEnd") << "below GearLowWeaponEnergy";
  EXPECT_FLOAT_EQ((1 - m->EnergyUsed), 0.05f);
  SpecialActionRepeat(m);
  EXPECT_STREQ(Body(m), "ActionEnd") << "too little energy for one more";
  // With full energy the held button starts the whole cycle again from ActionInit, with Action as
  // its loop.
  m->EnergyUsed = 0;
  SpecialActionRepeat(m);
  EXPECT_STREQ(Body(m), "ActionInit");
  EXPECT_STREQ(m->GetActCtrl()->GetDefLoop(), "Action");
}

} // namespace
