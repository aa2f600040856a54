// The armed kinds' effects: the gear's electric ball, the bishop's ray and
// life sale, Berto's flash, the messenger's lightning and data pack take,
// Sebastian's flash.
#include "effects/EffectFixture.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileEffects.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/FX/Chars/BertoFlash.h"
#include "game/world/FX/Chars/BishopAttack.h"
#include "game/world/FX/Chars/BishopSellLife.h"
#include "game/world/FX/Chars/GearMissileFX.h"
#include "game/world/FX/Chars/MessengerAttack.h"
#include "game/world/FX/Chars/MessengerTakeDataPack.h"
#include "game/world/FX/Chars/SebastianFlash.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A pool is found by its model's path, so the same constant goes to Pool, Drive and StartPooled.
constexpr const char* kRay = "Models/GFX/Bishop/Attack.M3D";
constexpr const char* kBertoFlash = "Models/GFX/Berto/Flash.M3D";
constexpr const char* kBolt = "Models/GFX/Messenger/Attack.M3D";
constexpr const char* kTake = "Models/GFX/Messenger/TakeDataPack.M3D";
constexpr const char* kSebastian = "Models/GFX/Sebastian/Flash.M3D";

// Sets up targets, shooters and figures for the character effects. Most tests start an effect from
// its pool, give it its figures and step it in small frames; the pure curves such as Flash and
// Transparency are checked directly by time.
class ShooterEffectsTest : public EffectTest {
protected:
  void SetUp() override {
    EffectTest::SetUp();
    if (HasFatalFailure()) return;
    g_World->Grid().Init(Vector3{-50000, -50000, -50000}, Vector3{50000, 50000, 50000}, Vector3{10000, 10000, 10000});
  }
  // A body of the ball's mask at z with that life.
  static Car* Body(const char* name, float z, int life) {
    // The life decides the body's part in a test: 0 makes a corpse, anything above it a target.
    auto* body = static_cast<Car*>(g_World->CreateEntity(name, 0, 0, z, "Car"));
    body->Sphere().SetRadius(60);
    body->SetPos(Vector3{0, 0, z});
    body->Life = life;
    return body;
  }
  // The gear's ball flying nowhere from the origin, fired by "Shooter".
  cFXGearMissile* Ball(Missile** missile) {
    // The pool and its driving come first, since StartMissileFX takes the effect's object from
    // that pool. The parent is given by name, so the shooter's body may be made after the ball, as
    // the first test does. A life of 5 s outlasts the frames run.
    ObjPool* pool = Pool(gvFXGearMissileFile.Str(), 71);
    Drive(gvFXGearMissileFile.Str());
    auto* m = static_cast<Missile*>(g_World->CreateEntity("GearMissile", 0, 0, 0, "Missile"));
    m->SetLifeTime(5);
    m->SetParent("Shooter");
    *missile = m;
    StartMissileFX(m, "GearMissile");
    return EffectAs<cFXGearMissile>(pool->FirstActive(), pool);
  }
  static int LiveBolts(const cFXGearMissile* fx) {
    int n = 0;
    // A slot holds a live bolt while its time is above 0; writing -1 frees it.
    for (float t : fx->boltTime) n += t > 0;
    return n;
  }
  ScopedGVar<GVarInt, int> seen_{gvR_SplitScreen, 1};
};

// The shooter stands at z = 150 and the corpse at -150, so the sign of a bolt's z tells which of
// them it goes for. With no other body about, the first bolt has to wait until the shooter is no
// longer spared.
TEST_F(ShooterEffectsTest, BallSparesItsShooterAtFirstAndNeverStrikesTheDead) {
  Missile* m = nullptr;
  cFXGearMissile* fx = Ball(&m);
  ASSERT_NE(fx, nullptr);
  Body("Shooter", 150, 100);
  Body("Corpse", -150, 0);
  float firstBolt = -1;
  // Up to 40 frames of 0.02 s, 0.8 s in all, twice the time for which the shooter is spared. If no
  // bolt comes, firstBolt stays -1 and the check fails.
  for (int i = 0; i < 40 && firstBolt < 0; ++i) {
    Frame(0.02f);
    if (LiveBolts(fx) > 0) firstBolt = fx->clock;
  }
  EXPECT_GT(firstBolt, 0.4f) << "only the shooter is alive, spared for 0.4 s";
  for (int i = 0; i < 40; ++i) {
    Frame(0.02f);
    for (int b = 0; b < cFXGearMissile::kBolts; ++b) {
      // A slot that is not live may hold points of an earlier bolt, so it is left out.
      if (fx->boltTime[b] <= 0) continue;
      EXPECT_GT(fx->control[b][5].z, 0) << "never toward the corpse";
    }
  }
}

TEST_F(ShooterEffectsTest, BallBoltsWaitAFifthOfASecondAndStopNearTheEnd) {
  Missile* m = nullptr;
  cFXGearMissile* fx = Ball(&m);
  ASSERT_NE(fx, nullptr);
  Body("Target", 200, 100);
  PoolObject* o = g_World->GetObjPool(gvFXGearMissileFile.Str())->FirstActive();
  // 30 frames make 0.6 s: no bolt may show up to 0.2 s, and at least one must be live at the end.
  for (int i = 0; i < 30; ++i) {
    Frame(0.02f);
    if (fx->clock <= 0.2f) {
      EXPECT_EQ(LiveBolts(fx), 0) << fx->clock;
    }
  }
  EXPECT_GT(LiveBolts(fx), 0);
  Vector3 at;
  unsigned color = 0;
  ASSERT_TRUE(fx->particles.GetParticle(0, &at, nullptr, nullptr, &color, nullptr));
  // The mask drops the top byte, so the check holds whatever the alpha is.
  EXPECT_EQ(color & 0xFFFFFF, 0xA4A4FFu) << "the blue core";

  m->Delete();
  // The deletion is given a world update of zero seconds, and the frame after it lets the ball
  // notice that its missile has gone.
  g_World->Update(0);
  Frame(0.02f);
  EXPECT_LE(o->life, cFXGearMissile::kFadeTime) << "a ball without missile fades at once";
  // The shooter's name must still be readable after the missile was deleted, because the ball goes
  // on by itself.
  EXPECT_STREQ(fx->shooter, "Shooter");
  o->life = 0.25f;
  // All slots are freed first, so any live bolt seen in the next 0.08 s would have to be a new
  // one.
  for (float& t : fx->boltTime) t = -1;
  for (int i = 0; i < 4; ++i) {
    Frame(0.02f);
    EXPECT_EQ(LiveBolts(fx), 0) << "a quarter second left: no new bolt";
  }
}

TEST_F(ShooterEffectsTest, BishopRayFlashesAndDiesWithItsObject) {
  ObjPool* pool = Pool(kRay, 80);
  Drive(kRay);
  auto* bishop = static_cast<Obj*>(g_World->CreateEntity("Bishop", 0, 0, 0, "Obj"));
  bishop->SetModel("Models/Chars/Bishop/Bishop.M3D", 1, 1, 1, 0);
  auto* fx = StartPooled<cFXBishopAttack>(kRay, 0.4f, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  fx->SetBishop(bishop);
  fx->SetShot(Vector3{0, 0, 0}, Vector3{0, 0, -1000});
  const struct {
    float T, u;
  } flash[] = {{0.03f, 0.5f}, {0.06f, 1}, {0.1f, 1}, {0.225f, 0.5f}, {0.35f, 0}, {0.4f, 0}};
  for (const auto& f : flash) EXPECT_NEAR(cFXBishopAttack::Flash(f.T), f.u, 1e-5f) << f.T;
  int frames = 0;
  // The cap of 100 frames ends the loop if the object is never released; the time check then
  // fails.
  while (pool->FirstActive() && frames < 100) {
    Frame(0.01f);
    ++frames;
  }
  EXPECT_NEAR(frames * 0.01f, 0.4f, 0.06f);
}

// A sale needs a buyer but no seller: a null buyer is refused with a log line, a null seller
// leaves just the band around the buyer.
TEST_F(ShooterEffectsTest, LoneLifeSaleShowsOnlyTheBandForTwoSeconds) {
  ObjPool* pool = Pool(gvFXBishopSellLifeFile.Str(), 79);
  Drive(gvFXBishopSellLifeFile.Str());
  auto* buyer = static_cast<Obj*>(g_World->CreateEntity("Buyer", 0, 0, 0, "WithLife"));
  buyer->SetModel("Models/Chars/Walker/Walker.M3D", 1, 1, 1, 0);
  EXPECT_FALSE(StartBishopSellLifeFX(nullptr, nullptr));
  EXPECT_TRUE(log.Contains("StartBishopSellLifeFX: no buyer"));
  ASSERT_TRUE(StartBishopSellLifeFX(nullptr, buyer));
  PoolObject* o = pool->FirstActive();
  ASSERT_NE(o, nullptr);
  EXPECT_FLOAT_EQ(o->life, 2.0f);
  auto* fx = EffectAs<cFXBishopSellLife>(o, pool);
  int most = 0, emissions = 0;
  for (int i = 0; i < 100 && pool->FirstActive(); ++i) {
    Frame(0.02f);
    most = std::max(most, fx->bandPairs);
    // Counts the frames that emitted, so that the upper limit on pairs isn't met merely by
    // emitting nothing.
    emissions += fx->bandPairs > 0;
  }
  EXPECT_GT(emissions, 0);
  EXPECT_LE(most, cFXBishopSellLife::kBandPairs);
}

// A walker-shaped object of that type standing at z.
Obj* Figure(const char* name, float z, const char* type = "WithLife") {
  // The cast is unchecked, so the type must be one derived from Obj.
  auto* o = static_cast<Obj*>(g_World->CreateEntity(name, 0, 0, z, type));
  o->SetModel("Models/Chars/Walker/Walker.M3D", 1, 1, 1, 0);
  return o;
}

// The object is given 0.8 s but the effect ends it early, just past 0.7 s. The transparency runs
// the other way round from brightness: 255 is unseen at the start, 0 is fully shown at 0.2 s.
TEST_F(ShooterEffectsTest, BertoFlashEndsAfterSevenTenthsOfItsEightTenths) {
  ObjPool* pool = Pool(kBertoFlash, 82);
  Drive(kBertoFlash);
  Obj* berto = Figure("Berto", 0);
  Obj* flashed = Figure("Flashed", -300);
  auto* fx = StartPooled<cFXBertoFlash>(kBertoFlash, 0.8f, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  fx->SetBerto(berto);
  fx->SetTarget(flashed);
  // Start comes after both figures are set, as it begins the flash on them.
  fx->Start();
  float ended = -1;
  for (int i = 0; i < 100 && ended < 0; ++i) {
    Frame(0.01f);
    // Reads the clock in the first frame that leaves the life at 0 or below while the object is
    // still in the active list; once released it could no longer be found there.
    if (pool->FirstActive() && pool->FirstActive()->life <= 0) ended = fx->clock;
  }
  EXPECT_NEAR(ended, 0.71f, 0.011f);
  EXPECT_EQ(cFXBertoFlash::Transparency(0), 255);
  EXPECT_EQ(cFXBertoFlash::Transparency(0.2f), 0);
}

// Shorter bolts show fewer points: 30 at 1000 units, 1 at 70 and none at 50. The earlier bolts are
// still alive when the next starts, hence a pool of three.
TEST_F(ShooterEffectsTest, MessengerBoltShowsPointsByItsLength) {
  Pool(kBolt, 84, 3);
  Drive(kBolt);
  Obj* messenger = Figure("Messenger", 0);
  const struct {
    float length;
    int points;
  } cases[] = {{1000, 30}, {70, 1}, {50, 0}};
  for (const auto& c : cases) {
    auto* fx = StartPooled<cFXMessengerAttack>(kBolt, 0.4f, [](PoolObject&) {});
    ASSERT_NE(fx, nullptr);
    fx->SetMessenger(messenger);
    fx->SetShot(Vector3{0, 100, 0}, Vector3{0, 100, -c.length});
    // Branches lie off a curve that does not change once shot.
    Vector3 shape[cFXMessengerAttack::kControls];
    // Copied before the frame, so that the comparison shows whether drawing has altered the curve.
    std::copy(std::begin(fx->control[0]), std::end(fx->control[0]), shape);
    Frame(0.01f);
    EXPECT_EQ(fx->mainPoints, c.points) << c.length;
    for (int k = 0; k < cFXMessengerAttack::kControls; ++k) EXPECT_TRUE(Vector3::Equal(shape[k], fx->control[0][k]));
  }
  EXPECT_EQ(cFXMessengerAttack::VisibleSegments(1000, 31), 31);
  EXPECT_FLOAT_EQ(cFXMessengerAttack::Flash(0.1f), 1);
  EXPECT_FLOAT_EQ(cFXMessengerAttack::Flash(0.38f + 0.001f), 0);
}

// Fades from 0, fully shown, to 255, unseen: at 0.4 s it is 159, about 62 percent gone, and from
// 0.65 s it stays at 255.
TEST_F(ShooterEffectsTest, DataPackTakeFades) {
  const struct {
    float T;
    int a;
  } cases[] = {{0.1f, 0}, {0.4f, 159}, {0.65f, 255}, {0.7f, 255}};
  for (const auto& c : cases) EXPECT_EQ(cFXMessengerTakeDataPack::Transparency(c.T), c.a) << c.T;
  ObjPool* pool = Pool(kTake, 85);
  Drive(kTake);
  Obj* owner = Figure("Owner", 0, "WalkChar");
  Obj* pack = Figure("Pack", -40);
  auto* fx = StartPooled<cFXMessengerTakeDataPack>(kTake, 0.7f, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  // This cast holds because the figure was made with the type WalkChar rather than the default.
  fx->SetOwner(static_cast<WalkChar*>(owner));
  fx->SetItem(pack);
  fx->Start();
  for (int i = 0; i < 5; ++i) {
    Frame(0.02f);
    for (const Vector3& p : fx->control[0]) EXPECT_TRUE(p.IsValid());
  }
  // Five frames are 0.1 s of the 0.7, so the object must still be active.
  EXPECT_NE(pool->FirstActive(), nullptr);
}

// Here -1 is not a transparency but the sign that the flash is over, given from 1.5 s on. The
// object still has about half a second of its 2 s then, so the effect has to end it.
TEST_F(ShooterEffectsTest, SebastianFlashFadesInHoldsAndEndsItself) {
  ObjPool* pool = Pool(kSebastian, 86);
  Drive(kSebastian);
  EXPECT_EQ(cFXSebastianFlash::Transparency(0), 255);
  EXPECT_EQ(cFXSebastianFlash::Transparency(0.1f), 0);
  EXPECT_EQ(cFXSebastianFlash::Transparency(1.5f), -1);
  auto* fx = StartPooled<cFXSebastianFlash>(kSebastian, 2.0f, [](PoolObject&) {});
  ASSERT_NE(fx, nullptr);
  fx->SetSebastian(Figure("Sebastian", 0));
  fx->Start();
  PoolObject* o = pool->FirstActive();
  while (fx->clock < 1.49f) Frame(0.01f);
  EXPECT_GT(o->life, 0);
  // The clock stands at about 1.49 s, and this frame carries it past 1.5 s.
  Frame(0.02f);
  EXPECT_LE(o->life, 0) << "over after 1.5 s of its 2";
}

// The ray is put on a model meant for another effect, which has fewer slots. It must draw what
// fits, and two rays from the same pool must give one report between them.
TEST_F(ShooterEffectsTest, ModelShortOfSlotsIsReportedOnceAndItsSlotsSkipped) {
  // Berto's flash model holds 8 particles; the ray places 23.
  Pool(kBertoFlash, 80, 2);
  Drive(kBertoFlash);
  Obj* bishop = Figure("Bishop", 0);
  for (int k = 0; k < 2; ++k) {
    auto* fx = StartPooled<cFXBishopAttack>(kBertoFlash, 0.4f, [](PoolObject&) {});
    ASSERT_NE(fx, nullptr);
    fx->SetBishop(bishop);
    fx->SetShot(Vector3{0, 0, 0}, Vector3{0, 0, -500});
  }
  Frame(0.02f);
  int reports = 0;
  // Adds 1 for each log line that contains the text, so the sum is the number of reports.
  for (const LogCapture::Line& l : LogCapture::Lines())
    reports += l.text.find("holds 8 particles at Dummy01 where 23 are placed") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

} // namespace
